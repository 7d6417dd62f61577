#pragma once
// The remote configuration request of the main window's load: the server's
// values, the acknowledgement and the system library list.
#include <cstddef>
#include <string>
#include <vector>

#include "config/remote_config.h"

namespace tavrix {

class Clock;
class Dialogs;
class EventPump;
class FetchAhead;
class PageFetcher;

struct RemoteSession {
    RemoteConfig values;
    bool accepted = false;                       // the acknowledgement was received
    std::vector<std::string> systemLibraryList;  // lines for the link menus
};

// An empty line followed by "--Temporary Offline, Will Be Back Soon".
std::vector<std::string> defaultSystemLibraryList();

// The configuration request URL: base + "/cgi-bin/" + protocol::configurationQuery().
std::string configurationUrl(const std::string& serverBase);
// The system library list URL: base + "/cgi-bin/link.cgi?msft".
std::string systemLibraryUrl(const std::string& serverBase);

// A configuration or library list answer longer than this is refused unread.
inline constexpr std::size_t kMaxConfigurationAnswer = 64 * 1024;
// All tries of one request together take at most this long.
inline constexpr int kConfigurationSeconds = 10;

// Resets the values that every request starts from, asks the server (up to
// three tries within 10 seconds in all; an answer over 64 KB counts as none),
// reads the reply, fetches the system library list when the reply was
// acknowledged or named a start page, warns with "MSE" and "MSG" when it was
// not acknowledged, and sets the fetcher's time-out to 10 seconds afterwards.
// Returns whether the configuration was accepted. clock: null for the system's.
bool requestRemoteConfiguration(RemoteSession& session, PageFetcher& fetcher, EventPump& events, Dialogs& dialogs,
                                const std::string& serverBase, const Clock* clock = nullptr);

// Whether a configuration reply is followed by the system library list
// request: it names a start page or carries the acknowledgement.
bool replyAsksForLibraryList(const std::string& reply);

// The request's first try sent ahead on the fetcher that will make the request,
// and the system library list as soon as the reply asks for it; the request
// takes their answers. The bounds are the request's own.
void sendConfigurationAhead(FetchAhead& fetcher, const std::string& serverBase);

}  // namespace tavrix
