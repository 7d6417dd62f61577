/*
 * Turns the address box's actions into calls on the hub's current pane and main view. A choice
 * from the list navigates as given. Enter trims the text, adds a scheme when needed and adds new
 * addresses to the list. Escape puts back the pane's own location.
 */
#include "browser/address_box.h"

#include "browser/hub_context.h"
#include "browser/main_view.h"
#include "platform/browser_pane.h"
#include "platform/text_util.h"
#include "browser/url_format.h"

namespace tavrix {

void AddressBox::chosen(const std::string& text) {
    hub_.currentPane().navigate(text);
    hub_.currentPane().setFocus();
}

namespace {

// A typed address without a scheme is a web address ("example.com"); local
// paths and "about:" pages stay as typed.
std::string withScheme(const std::string& typed) {
    // front() needs a non-empty string, and enter only calls this with a trimmed, non-empty one.
    if (typed.find("://") != std::string::npos || typed.front() == '/' || typed.front() == '~' ||
        typed.rfind("about:", 0) == 0 || typed.rfind("file:", 0) == 0)
        return typed;
    return "http://" + typed;
}

}  // namespace

void AddressBox::enter(const std::string& text) {
    const std::string trimmed = text::trim(text);
    if (trimmed.empty()) return;
    const std::string address = withScheme(trimmed);
    hub_.currentPane().navigate(address);
    bool listed = false;
    // The comparison uses the address with its scheme added, so "example.com" typed twice adds one
    // entry.
    for (const std::string& entry : hub_.view().addressEntries()) listed = listed || entry == address;
    if (!listed) hub_.view().addAddressEntry(address);
    hub_.currentPane().setFocus();
}

void AddressBox::escape() {
    const std::string location = hub_.currentPane().locationURL();
    // A location that validURLformat rejects empties the box.
    hub_.view().setAddressText(validURLformat(location) ? location : std::string());
}

}  // namespace tavrix
