/*
 * Picks the server base address: $TAVRIX_SERVER, else the stored setting, else the default; the
 * first non-empty wins and trailing slashes are stripped.
 */
#include "config/server_address.h"

#include <cstdlib>

namespace tavrix {

std::string serverBaseAddress(const SettingsStore& settings) {
    std::string base;
    if (const char* env = std::getenv("TAVRIX_SERVER"); env && *env) base = env;
    if (base.empty()) base = settings.get("2.5", "Server", "");
    if (base.empty()) base = kDefaultServer;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace tavrix
