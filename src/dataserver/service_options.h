#pragma once
// What the data service can be told: the shape of its configuration reply,
// where its prices come from, and the limits of its connections.
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/remote_config_protocol.h"
#include "quotes/price_date.h"

namespace tavrix::dataserver {

using Date = std::chrono::year_month_day;

// One trading day. Prices as numbers; decimals is how many the answers write.
struct DailyBar {
    Date date;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;  // shares
};

// The remote configuration reply (/cgi-bin/lc.cgi).
struct ConfigReplyOptions {
    bool acknowledge = true;              // send the acknowledgement line ("TVRX" + one character)
    std::set<std::string> omitKeys;       // keys without colon to leave out: "URL", "SHI", "TIP", ...
    std::string msg;                      // non-empty: send an "MSG:" line
    std::string mse;                      // non-empty: send an "MSE:" line
    bool mseAfterAck = false;             // put the "MSE:" line after the acknowledgement (cancels it)
    bool crlf = false;                    // end lines with CR LF instead of LF
    std::string src = "1";                // SRC: "1" exchange intraday, "2" plain intraday
    std::string srv = "1";                // SRV: intraday service marker
    std::string rt3 = "0";                // RT3: lowest frequency position with real-time merge
    std::string ur2;                      // UR2: "GOHOME" opens the user's home page
    int extraTips = 0;                    // this many more "TIP:" lines ("$$$-Note n")
    std::vector<std::string> extraLines;  // appended as they are (after everything else)
};

// An upstream source of daily histories for symbols the service has no file for.
struct UpstreamOptions {
    std::string source;                              // a preset name or an address template; empty: generated prices
    std::string cacheDir;                            // where the fetched SYMBOL.csv files are kept
    std::string columns;                             // column map "Date=timestamp,Close=adj_close"; empty: the preset's
    std::chrono::milliseconds fetchDeadline{15000};  // one fetch, redirects included
    std::chrono::milliseconds retryAfterFailure{60000};  // a symbol whose fetch failed is not asked again sooner
    int fetchThreads = 16;  // read, check and write the answers; the fetches themselves hold no thread
    // Requests at the source at once; more wait their turn. Each ends by
    // fetchDeadline, so a stalled source delays the others by that at most.
    int fetchesAtOnce = 64;
    // Symbols whose fetch state (day checked, last failure) is kept; the least
    // recently asked beyond it are forgotten (their files stay and are served).
    std::size_t trackedSymbols = 10000;
    std::function<void(const std::string&)> log;  // the service's log; empty: standard error
    // Replaces the scheme and host of the source's addresses ("http://127.0.0.1:PORT"):
    // a stand-in of the source on loopback.
    std::string origin;
    DateOrder dateOrder = DateOrder::Auto;  // numeric dates of the answers
    bool raw = false;                       // raw prices where the answer has an adjusted close too
    bool premium = false;                   // the key is a paid one: the source's whole history may be asked for
    // The key when it is not taken from the source's environment variable
    // (the user's key file); never written to the log.
    std::string apiKey;
    // Set when a source was chosen but cannot be used (its key is missing):
    // symbols without a file then have no prices, not generated ones, and
    // their answers give this as the reason.
    std::string unusable;
};

struct DataServerOptions {
    std::string dataDir;  // one SYMBOL.csv per symbol; empty: generated prices only
    ConfigReplyOptions config;
    std::string versionText = protocol::kVersionText;
    std::string upgradeBytes = "#!/bin/sh\necho \"tavrix upgrade stand-in\"\n";
    // PEM text of the Ed25519 private key that signs upgradeBytes; empty: no signature is served.
    std::string updateKeyPem;
    std::optional<Date> today;          // nullopt: the machine's local date
    bool historyIncludesToday = false;  // daily/historical tables end before today by default
    int plainIntradayBars = 600;        // lines of a plain intraday answer
    int exchangeIntradayBars = 500;     // data lines of an exchange intraday answer
    // Headers and body of a request must arrive within this time, however
    // slowly the bytes come; an idle keep-alive connection ends after it too.
    std::chrono::milliseconds requestDeadline{10000};
    // Connections held at once; past it the oldest idle keep-alive connections
    // are closed to make room. The descriptor limit may lower it.
    std::size_t maxConnections = 10000;
    UpstreamOptions upstream;
};

}  // namespace tavrix::dataserver
