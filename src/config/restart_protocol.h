#pragma once
// How the desktop program asks the local data service to restart itself (and
// so read the data source of Setup › Data again): a POST of kRestartPath from
// loopback carrying the header kRestartHeader. A web page cannot send such a
// header to another origin without a preflight the service never grants, so
// no page shown in a browser can restart it.
namespace tavrix::protocol {

inline constexpr const char* kRestartPath = "/tavrix/restart";
inline constexpr const char* kRestartHeader = "X-Tavrix-Restart";
inline constexpr const char* kRestartHeaderValue = "1";
// The restart's answer (202) says where the restarted service takes its data
// source from: the user's choice in Setup, or its own command line.
inline constexpr const char* kDataSourceHeader = "X-Tavrix-Data-Source";
inline constexpr const char* kDataSourceFromSetup = "setup";
inline constexpr const char* kDataSourceFromCommandLine = "command line";

}  // namespace tavrix::protocol
