#pragma once
// The few words that say why a fetch gave nothing, for messages that name a
// symbol and the server's reason instead of a guess.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavrix {

// An HTTP error answer: "the server answered 400 Bad Request: malformed symbol".
// The body's first line is used only when it is short plain text (not a web
// page); control and non-ASCII bytes are left out.
std::string httpFailureText(int status, std::string_view reasonPhrase, std::string_view body);

// No answer at all: "the server could not be reached: Connection refused".
std::string unreachableText(std::string_view networkError);

// A whole request cut off by its deadline.
std::string outOfTimeText(int seconds);

// An answer refused for its size.
std::string tooLargeText(std::size_t maxBytes);

// A success answer without a body.
inline constexpr std::string_view kEmptyAnswerText = "the server sent an empty answer";

}  // namespace tavrix
