#include "browser/address_box.h"

#include "browser/research_browser.h"
#include "platform/text_util.h"
#include "browser/url_format.h"

namespace tavrix {

void AddressBox::chosen(const std::string& text) {
    hub_.currentPane().navigate(text);
    hub_.currentPane().setFocus();
}

void AddressBox::enter(const std::string& text) {
    const std::string address = text::trim(text);
    if (address.empty()) return;
    hub_.currentPane().navigate(address);
    bool listed = false;
    for (const std::string& entry : hub_.view().addressEntries()) listed = listed || entry == address;
    if (!listed) hub_.view().addAddressEntry(address);
    hub_.currentPane().setFocus();
}

void AddressBox::escape() {
    const std::string location = hub_.currentPane().locationURL();
    hub_.view().setAddressText(validURLformat(location) ? location : std::string());
}

}  // namespace tavrix
