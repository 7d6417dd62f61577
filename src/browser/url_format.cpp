#include "browser/url_format.h"

#include "platform/text_util.h"

namespace tavrix {

bool validURLformat(std::string_view lsURL) {
    if (text::equalsNoCase(lsURL, "ABOUT:BLANK")) return false;
    return text::startsWithNoCase(lsURL, "HTTP://") || text::startsWithNoCase(lsURL, "HTTPS://");
}

bool isAboutAddress(std::string_view url) { return text::startsWithNoCase(url, "ABOUT:"); }

bool showableAddress(std::string_view url) { return validURLformat(url) && !isAboutAddress(url); }

}  // namespace tavrix
