#include "chart/html_text.h"

#include <cstdio>

namespace tavrix::chart {

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string imageAddress(std::string_view path) {
    std::string encoded;
    for (char c : path) {
        if (c == '%' || c == '#' || c == '?' || c == ' ' || c == '\t') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            encoded += buf;
        } else {
            encoded += c;
        }
    }
    return htmlEscape(encoded);
}

}  // namespace tavrix::chart
