#pragma once
// Reading the remote configuration reply.
#include <string_view>

#include "config/remote_config.h"

namespace tavrix {

inline constexpr std::size_t kMaxTips = 200;

struct ParsedRemoteConfiguration {
    RemoteConfig values;
    bool accepted = false;  // the acknowledgement line was received (and not cancelled by a later "MSE:")
};

// Splits the reply at line feeds (a CR before a line feed stays in the line); a
// line whose first four characters are a key ("URL:", "TIP:", ...) sets that value
// to the rest of the line ("TIP:" appends, at most 200); a line of exactly five
// characters starting with the acknowledgement word accepts the configuration; an
// "MSE:" line after it cancels the acknowledgement. The last line of a key wins.
// `start` holds the values in force before the reply.
ParsedRemoteConfiguration parseRemoteConfiguration(std::string_view reply, RemoteConfig start = {});

}  // namespace tavrix
