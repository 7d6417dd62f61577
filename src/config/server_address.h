#pragma once
#include <string>

#include "platform/settings_store.h"

namespace tavrix {

// Default address of the local data service.
inline constexpr const char* kDefaultServer = "http://127.0.0.1:8642";

// The maker's server base address, without a trailing "/": $TAVRIX_SERVER,
// else the key "Server" of section "2.5", else the local data service.
std::string serverBaseAddress(const SettingsStore& settings);

}  // namespace tavrix
