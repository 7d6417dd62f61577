/*
 * Makes a file path usable as an image address: each %, #, ?, space or tab becomes %XX in
 * uppercase hex (a space gives %20), then the whole is HTML-escaped.
 */
#include "chart/html_text.h"

#include <cstdio>

#include "platform/html_escape.h"

namespace tavrix::chart {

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
