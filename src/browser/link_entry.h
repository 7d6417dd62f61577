#pragma once
// One entry of the link library and the sizes of the link tables.
#include <string>

namespace tavrix {

inline constexpr int kLinkCount = 100;
inline constexpr int kTabCount = 7;
inline constexpr int kQuickLinkButtons = 8;
inline constexpr const char* kDefaultAttributes = "0||";
inline constexpr const char* kChartLinkAttributes = "1|$|";  // entries 95-99
inline constexpr int kFirstChartLink = 95;

struct LinkEntry {
    std::string group;                            // empty: the entry is unused; "&&" for "&"
    std::string name;                             // "&&" for "&"
    std::string attributes = kDefaultAttributes;  // image flag | index prefix | index suffix
    std::string url;                              // "MSFT" stands for the symbol

    bool used() const { return !group.empty(); }
    bool operator==(const LinkEntry&) const = default;
};

}  // namespace tavrix
