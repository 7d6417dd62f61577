#pragma once
// What an upstream source's answer says when it is not a price table: the
// reason, in words a user can act on, for the log and for the program's
// message page. Sources answer refusals in several ways: a status, a web page
// (a sign-in or browser check, often with status 200) or a JSON object whose
// text says "rate limit" or "premium" (again with status 200).
#include <optional>
#include <string>

#include "dataserver/http_fetch.h"

namespace tavrix::dataserver {

// The exact reason given for any web-page answer.
inline constexpr const char* kWebPageAnswer =
    "the source answered with a web page; it may need an API key or a browser check";

// The reason the answer holds no prices, or nullopt when it may be a price
// table (status 200, neither a web page nor a JSON message). `apiKey` is
// blotted out of any text quoted from the source.
std::optional<std::string> answerProblem(const HttpAnswer& answer, const std::string& apiKey);

}  // namespace tavrix::dataserver
