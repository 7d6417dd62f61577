#pragma once
// How the program reads the service's texts, written out for the tests: the
// remote configuration parse, the page-to-cell-text conversion, the index
// component reader and the link-pattern symbol extraction. The service's
// answers must work against exactly these readers.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tavrix::dataserver::test {

inline std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

inline std::string trimBlanks(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The configuration reply as the program reads it: lines split on LF (a CR
// stays part of the line), four-character keys, the acknowledgement line of
// exactly five characters, an MSE after the acknowledgement cancels it.
struct ParsedConfig {
    std::map<std::string, std::string> values;  // key without colon -> value (last wins)
    std::vector<std::string> tips;
    bool acknowledged = false;
};

inline ParsedConfig parseConfig(const std::string& reply, const std::string& word) {
    static const std::set<std::string> keys = {
        "URL:", "UR2:", "YRT:", "HIS:", "SHI:", "SDY:", "SF3:", "SRC:", "SRV:", "RT3:", "SH2:", "SH3:", "MSE:",
        "MSG:", "K95:", "K96:", "K97:", "K98:", "K99:", "PU1:", "PU2:", "PU3:", "PU4:", "PU5:", "PU6:", "PU7:"};
    ParsedConfig parsed;
    for (const auto& line : split(reply, "\n")) {
        std::string key = line.substr(0, 4);
        if (key == "TIP:") {
            if (parsed.tips.size() < 200) parsed.tips.push_back(line.substr(4));
        } else if (keys.count(key)) {
            parsed.values[key.substr(0, 3)] = line.substr(4);
            if (key == "MSE:") parsed.acknowledged = false;
        }
        if (line.size() == 5 && line.substr(0, 4) == word) parsed.acknowledged = true;
    }
    return parsed;
}

// Page or table HTML to upper-case comma-separated cell text; nullopt when the
// table's closing tag is missing.
inline std::optional<std::string> htmlToCommaText(const std::string& html, const std::string& keyword,
                                                  const std::string& openTag, const std::string& closeTag,
                                                  const std::string& mode) {
    std::string u = upper(html);
    std::string w;
    if (mode == "ALLTEXT") {
        w = u;
    } else {
        std::string table;
        std::size_t s = keyword.empty() ? std::string::npos : u.find(upper(keyword));
        std::size_t a = s == std::string::npos ? std::string::npos : u.rfind(openTag, s);
        if (s != std::string::npos && a != std::string::npos) {
            while (true) {
                std::size_t o = u.find(openTag, s);
                std::size_t c = u.find(closeTag, s);
                if (c == std::string::npos) return std::nullopt;
                if (o == std::string::npos || o >= c) {
                    table = html.substr(a, c - a) + closeTag;
                    break;
                }
                s = c + openTag.size();
            }
        }
        if (mode == "TABLE") return table;
        w = upper(table);
    }
    for (const char* entity : {"&GT;", "&LT;", "&NBSP;", ","}) replaceAll(w, entity, "");
    std::string result;
    std::size_t start = 0;
    while (true) {
        std::size_t a = w.find('<', start);
        if (a == std::string::npos) {
            result += w.substr(start);
            break;
        }
        std::size_t g = w.find('>', a);
        if (w.compare(a, 3, "<TR") == 0) {
            result += w.substr(start, a + 3 - start);
        } else {
            result += w.substr(start, a - start);
        }
        result += ",";
        if (g == std::string::npos) break;
        start = g + 1;
    }
    std::string cleaned;
    for (char c : result) {
        if (c != '\r' && c != '\n' && c != '\t') cleaned += c;
    }
    while (cleaned.find("  ") != std::string::npos) replaceAll(cleaned, "  ", " ");
    while (cleaned.find(",,") != std::string::npos) replaceAll(cleaned, ",,", ",");
    return cleaned;
}

// The index component reader: the symbol column found by its "SYMBOL" heading,
// one symbol per row until "TOTALS" or "HOME".
inline std::vector<std::string> readIndexComponents(const std::string& html, const std::string& exchange) {
    std::optional<std::string> text = exchange == "CBOE" ? htmlToCommaText(html, "Price", "<TABLE", "</TABLE>", "TEXT")
                                                         : htmlToCommaText(html, "", "", "", "ALLTEXT");
    std::vector<std::string> symbols;
    if (!text) return symbols;
    auto cells = split(*text, ",");
    int last = static_cast<int>(cells.size()) - 1;
    int s = -1;
    for (int i = 0; i <= last && s < 0; ++i) {
        if (upper(cells[i]) == "SYMBOL") s = i;
    }
    if (s < 0) return symbols;
    int r = s;
    while (r >= 0 && upper(cells[r]) != "<TR") --r;
    if (r < 0) return symbols;
    int b = s - r;
    if (b <= 0) return symbols;
    for (int k = s; k <= last - 3; ++k) {
        int d = k + b;
        if (d > last) break;
        if (cells[d] == "TOTALS" || cells[d] == "HOME") break;
        std::string symbol = trimBlanks(cells[d]);
        if (cells[k] == "<TR" && symbol.find(' ') == std::string::npos) symbols.push_back(symbol);
    }
    return symbols;
}

// The addresses of all links of a page (href values, "&amp;" read as "&"),
// made absolute against base.
inline std::vector<std::string> linkAddresses(const std::string& html, const std::string& base) {
    std::vector<std::string> links;
    static const std::regex href("href=\"([^\"]*)\"", std::regex::icase);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it) {
        std::string link = (*it)[1];
        replaceAll(link, "&amp;", "&");
        if (!link.empty() && link[0] == '/') link = base + link;
        links.push_back(link);
    }
    return links;
}

// The strict link pattern of symbol extraction: the text before "=SYMBOL" and
// after it in the clicked link; every link with both parts gives the text between.
inline std::vector<std::string> symbolsLike(const std::string& clicked, const std::string& symbol,
                                            const std::vector<std::string>& links) {
    std::string u = upper(clicked) + ";";
    std::string s = upper(symbol);
    std::size_t i = u.find("=" + s);
    std::vector<std::string> found;
    if (i == std::string::npos) return found;
    std::string prefix = u.substr(0, i + 1);
    std::string suffix = u.substr(i + 1 + s.size());
    for (const auto& link : links) {
        std::string entry = upper(link) + ";";
        std::size_t p = entry.find(prefix);
        if (p == std::string::npos) continue;
        std::size_t q = entry.find(suffix, p + prefix.size());
        if (q == std::string::npos) continue;
        std::string candidate = entry.substr(p + prefix.size(), q - p - prefix.size());
        if (!candidate.empty() && std::find(found.begin(), found.end(), candidate) == found.end()) {
            found.push_back(candidate);
        }
    }
    return found;
}

}  // namespace tavrix::dataserver::test
