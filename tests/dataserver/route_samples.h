/*
 * Pairs each row of the data service's route table with one request target that reaches it, so a
 * test can send a well-formed request to each route and check where it lands. routeSamples builds
 * the list once, as a function-local static, and returns a reference, so all callers share the
 * same vector.
 */
#pragma once
// One well-formed request for each row of the data service's route table,
// and the route path it reaches (a prefix row's path ends in "/").
#include <string>
#include <vector>

namespace tavrix::test {

// route is the table row's path, and target is the path with its query as a client sends it. For a
// prefix row such as "/start/", the target carries a longer path, "/start/pu2.htm", that falls
// under that prefix.
struct RouteSample {
    const char* route;
    const char* target;
};

// The static is built on the first call, and C++11 makes that first initialisation thread-safe.
// Every entry is a string literal, so the const char pointers stay valid for the whole run.
inline const std::vector<RouteSample>& routeSamples() {
    // clang-format off
    static const std::vector<RouteSample> samples = {
        {"/cgi-bin/lc.cgi", "/cgi-bin/lc.cgi?a1=QX&a2=T1&a8=K"},
        {"/cgi-bin/link.cgi", "/cgi-bin/link.cgi?msft"},
        {"/cgi-bin/banner2.cgi", "/cgi-bin/banner2.cgi?aagl12345"},
        {"/download/marothversion.htm", "/download/marothversion.htm"},
        {"/download/maroth2", "/download/maroth2"},
        {"/download/maroth2.sig", "/download/maroth2.sig"},
        {"/", "/"},
        {"/help.htm", "/help.htm"},
        {"/start/", "/start/pu2.htm"},
        {"/data/daily", "/data/daily?s=MSFT&y=0&z=20"},
        {"/data/history", "/data/history?s=MSFT&g=w&a=0&b=1&c=2023"},
        {"/data/sameday", "/data/sameday?s=IBM"},
        {"/data/quote", "/data/quote?s=IBM+MSFT+XOM"},
        {"/data/intraday/plain", "/data/intraday/plain?s=MSFT&i=5"},
        {"/data/intraday/exchange", "/data/intraday/exchange?s=NASDAQ:MSFT&i=15"},
        {"/data/lookup", "/data/lookup?s=MSFT"},
        {"/q", "/q?s=GE&d=t"},
        {"/q/bc", "/q/bc?s=GE"},
        {"/chart/image", "/chart/image?s=IBM&p=w&z=small"},
        {"/othProd/prodInf/OpPiIndComp.jsp", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XAL"},
        {"/Common/PageViewer.asp", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-gold.doc"},
        {"/products/sectors/", "/products/sectors/soxcomp.htm"},
        {"/mnvl", "/mnvl?e=O"},
        {"/mnpg", "/mnpg?e=AQ"},
        {"/mnpl", "/mnpl?e=NQ"},
    };
    // clang-format on
    return samples;
}

}  // namespace tavrix::test
