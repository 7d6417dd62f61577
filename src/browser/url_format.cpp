#include "browser/url_format.h"

#include "browser/text_case.h"

namespace tavrix {

bool validURLformat(std::string_view lsURL) {
    if (equalsIgnoreCase(lsURL, "ABOUT:BLANK")) return false;
    return startsWithIgnoreCase(lsURL, "HTTP://") || startsWithIgnoreCase(lsURL, "HTTPS://");
}

bool isAboutAddress(std::string_view url) { return startsWithIgnoreCase(url, "ABOUT:"); }

bool showableAddress(std::string_view url) { return validURLformat(url) && !isAboutAddress(url); }

}  // namespace tavrix
