#pragma once
// The address box: an address chosen from its list, typed with Enter, or
// given up with Escape.
#include <string>

namespace tavrix {

class HubContext;

class AddressBox {
public:
    explicit AddressBox(HubContext& hub) : hub_(hub) {}

    void chosen(const std::string& text);
    void enter(const std::string& text);
    void escape();

private:
    HubContext& hub_;
};

}  // namespace tavrix
