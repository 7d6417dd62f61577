#pragma once
// Address checks shared by the address box, the page events and the link picker.
#include <string_view>

namespace tavrix {

// True exactly when the text begins, ignoring case, with "HTTP://" or
// "HTTPS://" and is not "about:blank".
bool validURLformat(std::string_view lsURL);

// True when the text begins with "ABOUT:", ignoring case.
bool isAboutAddress(std::string_view url);

// An address the address box shows: a web address that is not an "about:" page.
bool showableAddress(std::string_view url);

}  // namespace tavrix
