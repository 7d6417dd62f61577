#pragma once
// The remote configuration request of the main window's load: the server's
// values, the acknowledgement and the system library list.
#include <string>
#include <vector>

#include "config/remote_config.h"

namespace tavrix {

class Dialogs;
class EventPump;
class PageFetcher;

struct RemoteSession {
    RemoteConfig values;
    bool accepted = false;                        // the acknowledgement was received
    std::vector<std::string> systemLibraryList;   // lines for the link menus
};

// An empty line followed by "--Temporary Offline, Will Be Back Soon".
std::vector<std::string> defaultSystemLibraryList();

// The configuration request URL: base + "/cgi-bin/" + protocol::configurationQuery().
std::string configurationUrl(const std::string& serverBase);
// The system library list URL: base + "/cgi-bin/link.cgi?msft".
std::string systemLibraryUrl(const std::string& serverBase);

// Resets the values that every request starts from, asks the server (up to
// three tries), reads the reply, fetches the system library list when the
// reply was acknowledged or named a start page, warns with "MSE" and "MSG"
// when it was not acknowledged, and sets the fetcher's time-out to 10 seconds
// afterwards. Returns whether the configuration was accepted.
bool requestRemoteConfiguration(RemoteSession& session, PageFetcher& fetcher, EventPump& events, Dialogs& dialogs,
                                const std::string& serverBase);

}  // namespace tavrix
