/*
 * Builds the start-up texts the local service sends in place of the maker's server. configValues
 * lists the keyed addresses, all rooted at base. configTips gives fixed tip lines. configReply
 * joins these with options that choose line ends, drop keys, add tips, place "MSE:" before or
 * after the acknowledgement, and append "MSG:" and raw lines. systemLibraryList builds the menu
 * text. The order of lines matters to the parser: a later line of a key wins, and an "MSE:" after
 * the acknowledgement cancels it.
 */
#include "dataserver/config_reply.h"

#include "config/remote_config_protocol.h"
#include "dataserver/quote_formats.h"

namespace tavrix::dataserver {

std::vector<ConfigValue> configValues(const ConfigReplyOptions& options, const std::string& base) {
    // Only src "2" selects the plain intraday path with realTime; any other value selects the
    // exchange path.
    std::string sh3 = options.src == "2"
                          ? base + "/data/intraday/plain?s=(symbol)&i=(interval)&r=(random)&realTime=true"
                          : base + "/data/intraday/exchange?s=(symbol)&i=(interval)&r=(random)";
    // Parenthesised placeholders such as (symbol) or (m1) are left for the program to fill. This
    // order is the order of the reply.
    return {
        {"URL", base + "/start/home.htm"},
        {"UR2", options.ur2},
        {"YRT", base + "/data/quote?s="},
        {"HIS", base + "/data/history?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=(period)"},
        {"SHI", base + "/data/daily?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=d&y=0"},
        {"SDY", base + "/data/sameday?s=(symbol)"},
        {"SF3", kPlainIntradayColumns},
        {"SRC", options.src},
        {"SRV", options.srv},
        {"RT3", options.rt3},
        {"SH2", base + "/data/lookup?s=(symbol)"},
        {"SH3", sh3},
        {"K95", base + "/chart/image?s=MSFT&p=d"},
        {"K96", base + "/chart/image?s=MSFT&p=60"},
        {"K97", base + "/chart/image?s=MSFT&p=w"},
        {"K98", base + "/chart/image?s=MSFT&p=d&z=small"},
        {"K99", base + "/chart/image?s=MSFT&p=w&z=small"},
        {"PU1", base + "/start/pu1.htm"},
        {"PU2", base + "/start/pu2.htm"},
        {"PU3", base + "/start/pu3.htm"},
        {"PU4", base + "/start/pu4.htm"},
        {"PU5", base + "/start/pu5.htm"},
        {"PU6", base + "/start/pu6.htm"},
        {"PU7", base + "/start/pu7.htm"},
    };
}

std::vector<std::string> configTips() {
    // Each tip is a prefix, a dash and a text, and some texts carry HTML font tags. There are 17
    // fixed tips.
    return {
        "$0$-<font size=-1>The report lists the trades of the whole downloaded history, not only of the bars shown "
        "above; past signals do not promise future results.</font>",
        "$0$-<font size=-1>Change the strategy and press Re-Draw to compare rules on the same data.</font>",
        "EMA-Exponential moving average: recent closes weigh more than older ones.",
        "SMA-Simple moving average: the plain average of the last N closes.",
        "BBAND-Bollinger bands: a moving average with bands two standard deviations above and below.",
        "MACD-MACD: the difference of a fast and a slow exponential average, with its signal line.",
        "ROC-Rate of change: the percent change of the close over N bars.",
        "RSI-Relative strength index: average gains against average losses, from 0 to 100.",
        "RSI-Readings above 70 are commonly called overbought, below 30 oversold.",
        "STOC-Stochastic oscillator: where the close lies within the range of the last N bars.",
        "WPR-Williams %R: the stochastic range read from the top, from 0 to -100.",
        "CCI-Commodity channel index: the distance of the typical price from its average.",
        "ADX-Average directional index: the strength of a trend, whatever its direction.",
        "OBV-On balance volume: volume added on up days and subtracted on down days.",
        "ATR-Average true range: the average size of the bars, gaps included.",
        "A/D-Accumulation/distribution: volume weighted by where the close lies in the bar.",
        "$$$-<font size=-1>Data courtesy of the local data service.</font>",
    };
}

// The four-character word plus "0" makes exactly the five characters the parser accepts.
std::string acknowledgementLine() { return std::string(protocol::kAcknowledgement) + "0"; }

std::string configReply(const ConfigReplyOptions& options, const std::string& base) {
    // With CRLF, the parser keeps each CR inside its line, so values end in CR.
    const std::string eol = options.crlf ? "\r\n" : "\n";
    // Keys are named without the colon, such as "URL" or "TIP".
    auto omitted = [&](const std::string& key) { return options.omitKeys.count(key) > 0; };
    std::string reply;
    for (const auto& value : configValues(options, base)) {
        if (!omitted(value.key)) reply += std::string(value.key) + ":" + value.value + eol;
    }
    if (!omitted("TIP")) {
        for (const auto& tip : configTips()) reply += "TIP:" + tip + eol;
        // extraTips 2 adds "TIP:$$$-Note 1" and "TIP:$$$-Note 2"; zero or less adds none. With the
        // 17 fixed tips, the parser keeps no extra note past the 183rd.
        for (int i = 1; i <= options.extraTips; ++i) reply += "TIP:$$$-Note " + std::to_string(i) + eol;
    }
    // The "MSE:" line goes before the acknowledgement here, so acceptance still stands if the
    // acknowledgement follows.
    if (!options.mse.empty() && !options.mseAfterAck) reply += "MSE:" + options.mse + eol;
    if (options.acknowledge) reply += acknowledgementLine() + eol;
    // Placed after the acknowledgement, the "MSE:" line makes the parser clear acceptance.
    if (!options.mse.empty() && options.mseAfterAck) reply += "MSE:" + options.mse + eol;
    if (!options.msg.empty()) reply += "MSG:" + options.msg + eol;
    // Raw lines come last, so a keyed line here overrides the same key given earlier.
    for (const auto& line : options.extraLines) reply += line + eol;
    return reply;
}

std::string systemLibraryList(const std::string& base) {
    struct Item {
        // An empty group continues the group above.
        const char* group;  // non-empty: starts a group
        const char* caption;
        const char* path;
    };
    // clang-format off
    static const Item kItems[] = {
        {"Local Quotes", "Quote", "/q?s=MSFT&d=t"},
        {"", "Symbol Look-up", "/data/lookup?s=MSFT"},
        {"", "Daily Chart Image", "/chart/image?s=MSFT&p=d"},
        {"", "Weekly Chart Image", "/chart/image?s=MSFT&p=w"},
        {"", "60 Minute Chart Image", "/chart/image?s=MSFT&p=60"},
        {"Local Market Activity", "NASDAQ Volume Leaders", "/mnvl?e=O"},
        {"", "AMEX Volume Leaders", "/mnvl?e=AQ"},
        {"", "NYSE Volume Leaders", "/mnvl?e=NQ"},
        {"", "NASDAQ % Gainers", "/mnpg?e=O"},
        {"", "NASDAQ % Losers", "/mnpl?e=O"},
        {"Local Help && Education", "Help", "/help.htm"},
        {"", "More Links", "/morelinks.htm"},
    };
    // clang-format on
    std::string list;
    for (const auto& item : kItems) {
        if (*item.group) list += std::string("--") + item.group + "\n";
        list += std::string("---") + item.caption + ";{|};" + base + item.path + "\n";
    }
    return list;
}

}  // namespace tavrix::dataserver
