#pragma once
// The maker's-server texts of start-up: the remote configuration reply and
// the system library list. Every address in them points back at `base`.
#include <string>
#include <vector>

#include "dataserver/service_options.h"

namespace tavrix::dataserver {

struct ConfigValue {
    const char* key;  // without the colon
    std::string value;
};

// The keyed values the reply carries (before options leave some out), in reply order.
std::vector<ConfigValue> configValues(const ConfigReplyOptions& options, const std::string& base);

// The tip lines: "$0$-..." introductions, indicator descriptions, "$$$-..." notes.
std::vector<std::string> configTips();

// The whole reply to /cgi-bin/lc.cgi.
std::string configReply(const ConfigReplyOptions& options, const std::string& base);

// The acknowledgement line: the shared word and one more character.
std::string acknowledgementLine();

// The reply to /cgi-bin/link.cgi?msft: menu lines "--Group", "---Caption;{|};URL".
std::string systemLibraryList(const std::string& base);

}  // namespace tavrix::dataserver
