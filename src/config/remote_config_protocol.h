#pragma once
// What the program and the maker's server (and the local data service) share
// of the remote configuration protocol.
#include <string>

#include "platform/version.h"

namespace tavrix::protocol {

// The acknowledgement word: a reply line of exactly five characters whose
// first four are this word tells the program the configuration is accepted.
inline constexpr const char* kAcknowledgement = "TVRX";

using tavrix::kVersionMajor;
using tavrix::kVersionMinor;
using tavrix::kVersionRevision;
using tavrix::kVersionText;

// "lc.cgi?a1=QX&a2=" + major.minor + "&a8=" + the version text: the path and
// query after "/cgi-bin/".
inline std::string configurationQuery() {
    return std::string("lc.cgi?a1=QX&a2=") + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
           "&a8=" + kVersionText;
}

// The answer header by which the data service marks prices it generated
// ("X-Tavrix-Prices: sample"), so no one takes them for market data.
inline constexpr const char* kPricesHeader = "X-Tavrix-Prices";
inline constexpr const char* kSamplePrices = "sample";
// ... and prices scaled to the source's adjusted close ("X-Tavrix-Prices: adjusted").
inline constexpr const char* kAdjustedPrices = "adjusted";
// The answer header that says why a symbol has no prices when the data
// service's source gave none ("X-Tavrix-No-Data: rate limited: ..."): one
// line of plain text, for the message the program shows.
inline constexpr const char* kNoDataHeader = "X-Tavrix-No-Data";

}  // namespace tavrix::protocol
