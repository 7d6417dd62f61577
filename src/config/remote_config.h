#pragma once
// The remote configuration values, named after the keys of the server's reply
// without the colon. Default values are those in force before any reply.
#include <string>
#include <vector>

namespace tavrix {

struct RemoteConfig {
    std::string URL;               // start page of the first pane
    std::vector<std::string> TIP;  // tips for the signal chart report (at most 200)
    std::string UR2;               // "GOHOME": first pane opens the home page
    std::string YRT;               // real-time quote URL prefix
    std::string HIS;               // historical quote URL template
    std::string SHI;               // daily history URL template
    std::string SDY;               // same-day quote URL template
    std::string SF3;               // column names of the plain intraday source
    std::string SRC;               // intraday loader: "1" exchange, "2" plain
    std::string SRV;               // intraday service marker
    std::string RT3 = "99";        // lowest frequency position with real-time updates
    std::string SH2;               // exchange look-up URL template
    std::string SH3;               // intraday URL template
    std::string MSE = "Cannot connect to server, please check your connection to the internet, or try again later";
    std::string MSG;  // server message shown once
    std::string K95, K96, K97, K98, K99;
    std::string PU1, PU2, PU3, PU4, PU5, PU6, PU7;
};

}  // namespace tavrix
