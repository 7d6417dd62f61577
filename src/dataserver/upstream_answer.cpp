#include "dataserver/upstream_answer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/text_util.h"

namespace tavrix::dataserver {
namespace {

bool looksLikeHtml(const std::string& body) {
    const std::string start = text::upper(text::trim(body.substr(0, 512)));
    return start.rfind("<!DOCTYPE", 0) == 0 || start.rfind("<HTML", 0) == 0 || start.rfind("<?XML", 0) == 0 ||
           start.find("<HTML") != std::string::npos || start.find("<BODY") != std::string::npos;
}

bool isWebPage(const HttpAnswer& answer) {
    return text::lower(answer.contentType).find("text/html") != std::string::npos || looksLikeHtml(answer.body);
}

// A source's own words, fit for one log line: printable, short, without the key.
std::string quoted(std::string said, const std::string& apiKey) {
    if (!apiKey.empty()) said = text::replaceAll(said, apiKey, "***");
    std::string out;
    for (char c : said) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    out = text::trim(out);
    constexpr std::size_t kLongest = 200;
    if (out.size() > kLongest) out = out.substr(0, kLongest) + "...";
    return "\"" + out + "\"";
}

// The JSON members sources put their refusals in, and what each means when
// its text names nothing more telling.
struct MessageMember {
    const char* name;
    const char* meaning;
};
constexpr std::array<MessageMember, 5> kMessageMembers{{
    {"Note", "rate limited"},                             // Alpha Vantage, older
    {"Information", "the source refused the request"},    // Alpha Vantage
    {"Error Message", "the source refused the request"},  // Alpha Vantage
    {"detail", "the source refused the request"},         // Tiingo
    {"message", "the source refused the request"},
}};

// Words in a message that tell the reason better than the member it came in,
// the first found wins: a daily limit's text names the premium plans too.
struct Telling {
    const char* word;  // lower case
    const char* meaning;
};
constexpr std::array<Telling, 8> kTelling{{
    {"rate limit", "rate limited"},
    {"requests per day", "rate limited"},
    {"requests per minute", "rate limited"},
    {"call frequency", "rate limited"},
    {"premium", "premium only"},
    {"api key", "the key was refused"},
    {"apikey", "the key was refused"},
    {"token", "the key was refused"},
}};

std::optional<std::string> jsonProblem(const HttpAnswer& answer, const std::string& apiKey) {
    const std::string body = text::trim(answer.body, " \t\r\n");
    if (body.empty() || (body.front() != '{' && body.front() != '[')) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) return std::nullopt;  // not JSON after all: the price reader says why
    if (!json.is_object()) return std::string("the source answered JSON, not a price table");
    for (const MessageMember& member : kMessageMembers) {
        const auto it = json.find(member.name);
        if (it == json.end() || !it->is_string()) continue;
        const std::string said = it->get<std::string>();
        const std::string lower = text::lower(said);
        std::string meaning = member.meaning;
        for (const Telling& t : kTelling)
            if (lower.find(t.word) != std::string::npos) {
                meaning = t.meaning;
                break;
            }
        return meaning + ": " + quoted(said, apiKey);
    }
    return std::string("the source answered JSON, not a price table");
}

// Statuses with a meaning of their own; the rest are named by number.
struct StatusMeaning {
    int status;
    const char* reason;
};
constexpr std::array<StatusMeaning, 4> kStatuses{{
    {401, "the key was refused (401)"},
    {403, "the source refuses this client or key (403)"},
    {404, "the upstream knows no such symbol (404)"},
    {429, "the upstream refuses: too many requests (429)"},
}};

}  // namespace

std::optional<std::string> answerProblem(const HttpAnswer& answer, const std::string& apiKey) {
    if (!answer.reached) return "the upstream cannot be reached: " + answer.error;
    if (isWebPage(answer)) return std::string(kWebPageAnswer);
    if (auto json = jsonProblem(answer, apiKey)) {
        if (answer.status == 200) return json;
        return *json + " (" + std::to_string(answer.status) + ")";
    }
    for (const StatusMeaning& s : kStatuses)
        if (answer.status == s.status) return std::string(s.reason);
    if (answer.status != 200) return "the upstream answered status " + std::to_string(answer.status);
    return std::nullopt;
}

}  // namespace tavrix::dataserver
