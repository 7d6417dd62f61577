// htmlToCommaText on downloaded pages, in its three modes.
// Input: a line with the mode ("ALLTEXT", "TEXT" or "TABLE"; anything else is
// taken as a selector byte), the keyword, the opening and closing tag lines,
// then the page.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "watchlists/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    std::string_view input = fuzz::asText(data, size);
    static constexpr std::string_view kModes[] = {"ALLTEXT", "TEXT", "TABLE"};
    std::string_view mode = fuzz::takeLine(input);
    if (mode != kModes[0] && mode != kModes[1] && mode != kModes[2])
        mode = kModes[mode.empty() ? 0 : static_cast<unsigned char>(mode.front()) % 3];
    std::string_view keyword = fuzz::takeLine(input);
    std::string_view openTag = fuzz::takeLine(input);
    std::string_view closeTag = fuzz::takeLine(input);
    auto text = htmlToCommaText(input, keyword, openTag, closeTag, mode);
    // The same page through every mode with the common table tags.
    for (std::string_view m : kModes) (void)htmlToCommaText(input, keyword, "<table", "</table>", m);
    (void)text;
    return 0;
}
