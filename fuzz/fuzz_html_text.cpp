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
    struct NamedMode {
        std::string_view text;
        CommaTextMode mode;
    };
    static constexpr NamedMode kModes[] = {
        {"ALLTEXT", CommaTextMode::AllText}, {"TEXT", CommaTextMode::Text}, {"TABLE", CommaTextMode::Table}};
    const std::string_view named = fuzz::takeLine(input);
    CommaTextMode mode = kModes[named.empty() ? 0 : static_cast<unsigned char>(named.front()) % 3].mode;
    for (const NamedMode& m : kModes)
        if (named == m.text) mode = m.mode;
    std::string_view keyword = fuzz::takeLine(input);
    std::string_view openTag = fuzz::takeLine(input);
    std::string_view closeTag = fuzz::takeLine(input);
    auto text = htmlToCommaText(input, keyword, openTag, closeTag, mode);
    // The same page through every mode with the common table tags.
    for (const NamedMode& m : kModes) (void)htmlToCommaText(input, keyword, "<table", "</table>", m.mode);
    (void)text;
    return 0;
}
