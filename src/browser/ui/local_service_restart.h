#pragma once
// Asks the local data service to restart (POST /tavrix/restart with the header
// X-Tavrix-Restart: 1) and waits until it answers again: at most `wait`, which
// covers a price fetch the service lets finish first (15 s at most). The
// window's events go on meanwhile.
#include <chrono>
#include <string>

#include "browser/data_setup.h"

namespace tavrix {

ServiceRestart restartLocalService(const std::string& serverBase,
                                   std::chrono::milliseconds wait = std::chrono::seconds(30));

}  // namespace tavrix
