/*
 * Builds the short reasons given when a fetch yields nothing. Every piece taken from outside,
 * whether the reason phrase, the body's first line or a network error, is cut to 120 bytes and
 * then kept to printable ASCII.
 */
#include "platform/fetch_failure.h"

#include "platform/text_util.h"

namespace tavrix {

namespace {

// The cap is applied before filtering, so fewer than 120 characters may remain.
constexpr std::size_t kMaxSaid = 120;

// The first line of a short plain-text body, printable ASCII only; empty for
// a web page or anything longer than a message can carry.
std::string plainFirstLine(std::string_view body) {
    // Only the text before the first CR or LF counts, and any '<' is taken as markup, which drops
    // the line.
    const std::string_view line = text::trimView(body.substr(0, body.find_first_of("\r\n")));
    if (line.find('<') != std::string_view::npos) return {};
    std::string said;
    for (char c : line.substr(0, kMaxSaid))
        if (c >= ' ' && c <= '~') said += c;
    return said;
}

}  // namespace

std::string httpFailureText(int status, std::string_view reasonPhrase, std::string_view body) {
    std::string phrase;
    for (char c : reasonPhrase.substr(0, kMaxSaid))
        if (c >= ' ' && c <= '~') phrase += c;
    const std::string code = std::to_string(status);
    const std::string head = phrase.empty() ? code : code + " " + phrase;
    const std::string said = plainFirstLine(body);
    // Status 404, phrase "Not Found" and body "Not Found" give "the server answered 404 Not
    // Found".
    if (said.empty() || said == phrase) return "the server answered " + head;
    // A body "Not Found: abc" gives "404 Not Found: abc", so the phrase is not said twice.
    if (!phrase.empty() && text::startsWith(said, phrase)) return "the server answered " + code + " " + said;
    return "the server answered " + head + ": " + said;
}

std::string unreachableText(std::string_view networkError) {
    std::string said;
    for (char c : networkError.substr(0, kMaxSaid))
        if (c >= ' ' && c <= '~') said += c;
    return said.empty() ? "the server could not be reached" : "the server could not be reached: " + said;
}

std::string outOfTimeText(int seconds) { return "the server did not answer within " + std::to_string(seconds) + " s"; }

std::string tooLargeText(std::size_t maxBytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    // The division drops the remainder: 1.5 MiB reads "1 MB", and a limit under 1024 bytes reads
    // "0 KB".
    if (maxBytes >= kMiB) return "the answer was larger than " + std::to_string(maxBytes / kMiB) + " MB";
    return "the answer was larger than " + std::to_string(maxBytes / 1024) + " KB";
}

}  // namespace tavrix
