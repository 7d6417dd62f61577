/*
 * Runs the start-up configuration exchange with the server. requestRemoteConfiguration resets the
 * per-request values and fetches and parses the configuration reply within the size and time
 * bounds. If the reply named a start page or was acknowledged, it then fetches the system library
 * list, which replaces the default offline list. sendConfigurationAhead sends the same two
 * requests early on a FetchAhead, chaining the second request onto the first reply through the
 * same test.
 */
#include "browser/remote_configuration.h"

#include "config/remote_config_parse.h"
#include "config/remote_config_protocol.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/fetch_ahead.h"
#include "platform/fetch_habit.h"
#include "platform/page_fetcher.h"

namespace tavrix {

namespace {

// The values as they stand before every request; those the server may leave
// out keep what they had.
RemoteConfig resetForRequest(RemoteConfig values) {
    // A default-constructed RemoteConfig supplies the reset values; fields not listed here, such
    // as PU1-PU7 and UR2, carry over from the previous values.
    const RemoteConfig fresh;
    values.URL = fresh.URL;
    values.MSG = fresh.MSG;
    values.HIS = fresh.HIS;
    values.SHI = fresh.SHI;
    values.SDY = fresh.SDY;
    values.SRC = fresh.SRC;
    values.SRV = fresh.SRV;
    values.SH2 = fresh.SH2;
    values.SH3 = fresh.SH3;
    values.MSE = fresh.MSE;
    values.RT3 = fresh.RT3;
    values.TIP.clear();
    return values;
}

// Lines split at line feeds only; an empty text has none.
std::vector<std::string> splitAtLineFeeds(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    // Example: "a\nb\n" gives "a", "b" and a trailing empty line; a "\r" before a line feed stays
    // part of its line.
    for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The library list follows a reply that named a start page or was acknowledged.
bool replyAsksForLibraryList(const std::string& startPage, bool accepted) { return !startPage.empty() || accepted; }

}  // namespace

std::vector<std::string> defaultSystemLibraryList() { return {"", "--Temporary Offline, Will Be Back Soon"}; }

std::string configurationUrl(const std::string& serverBase) {
    return serverBase + "/cgi-bin/" + protocol::configurationQuery();
}

std::string systemLibraryUrl(const std::string& serverBase) { return serverBase + "/cgi-bin/link.cgi?msft"; }

bool requestRemoteConfiguration(RemoteSession& session, PageFetcher& fetcher, EventPump& events, Dialogs& dialogs,
                                const std::string& serverBase, const Clock* clock) {
    FetchLimits limits;
    limits.total = std::chrono::seconds(kConfigurationSeconds);
    limits.maxBytes = kMaxConfigurationAnswer;
    limits.clock = clock;
    session.systemLibraryList = defaultSystemLibraryList();
    session.accepted = false;
    const RemoteConfig start = resetForRequest(session.values);

    // Only the fetch result's text reaches the parser, which fills in anything the reply omits
    // from start.
    const std::string reply = fetchWithinLimits(fetcher, events, configurationUrl(serverBase), limits).text;
    ParsedRemoteConfiguration parsed = parseRemoteConfiguration(reply, start);
    session.values = std::move(parsed.values);
    session.accepted = parsed.accepted;

    if (replyAsksForLibraryList(session.values.URL, session.accepted)) {
        FetchLimits once = limits;
        // The library list gets a single try within the same bounds.
        once.tries = 1;
        const std::string list = fetchWithinLimits(fetcher, events, systemLibraryUrl(serverBase), once).text;
        // The leading empty line stays first, as in the default list; the fetched lines follow it.
        session.systemLibraryList = {""};
        for (std::string& line : splitAtLineFeeds(list)) session.systemLibraryList.push_back(std::move(line));
    }

    // A "\r" joins MSE and MSG into a single warning.
    if (!session.accepted) dialogs.message(session.values.MSE + "\r" + session.values.MSG, MessageIcon::Warning);
    // Set after both requests, so later fetches use 10 seconds whatever the outcome was.
    fetcher.setTimeout(10);
    return session.accepted;
}

bool replyAsksForLibraryList(const std::string& reply) {
    // The values every request starts from: the start page is then the reply's alone.
    const ParsedRemoteConfiguration parsed = parseRemoteConfiguration(reply, resetForRequest(RemoteConfig{}));
    return replyAsksForLibraryList(parsed.values.URL, parsed.accepted);
}

void sendConfigurationAhead(FetchAhead& fetcher, const std::string& serverBase) {
    fetcher.sendAhead(configurationUrl(serverBase), kConfigurationSeconds, kMaxConfigurationAnswer,
                      [&fetcher, serverBase](const std::string& reply) {
        if (replyAsksForLibraryList(reply))
            fetcher.sendAhead(systemLibraryUrl(serverBase), kConfigurationSeconds, kMaxConfigurationAnswer);
    });
}

}  // namespace tavrix
