// Symbol entry and URL substitution on typed text: the index form, the symbol
// a link wants, the placeholder rule, the URL check and the current-symbol
// rule over a tree holding the typed symbols.
//   line 1   the symbol box text
//   line 2   a link's attributes ("image|prefix|suffix")
//   line 3   a URL template
//   the rest symbols for the tree, one a line (a "*" in front checks it)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "browser/symbol_entry.h"
#include "browser/url_format.h"
#include "fuzz_support.h"
#include "watchlists/watch_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    std::string_view input = fuzz::asText(data, size);
    const std::string_view box = fuzz::takeLine(input);
    const std::string_view attributes = fuzz::takeLine(input);
    const std::string_view urlTemplate = fuzz::takeLine(input);

    const IndexForm form = indexFormOf(box);
    if (form.base.size() > form.symbol.size()) std::abort();
    const std::string linked = symbolForLink(box, attributes);
    (void)isImageLink(attributes);
    const std::string url = substituteSymbol(urlTemplate, linked);
    (void)validURLformat(url);
    (void)validURLformat(box);

    WatchTree tree;
    addSystemRoots(tree);
    TreeItem* list = tree.addRoot("Typed", kKindGroup);
    int count = 0;
    while (!input.empty() && count++ < 64) {
        std::string_view line = fuzz::takeLine(input);
        const bool checked = !line.empty() && line.front() == '*';
        if (checked) line.remove_prefix(1);
        TreeItem* item = tree.addChild(list, std::string(line), kKindSymbol);
        if (checked) nodeCheck(tree, item, true);
        else tree.select(item);
    }
    const std::string current = currentSymbol(box, tree);
    (void)substituteSymbol(urlTemplate, current);
    return 0;
}
