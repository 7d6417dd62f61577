/*
 * Works out the symbol text that links and URLs receive. indexFormOf strips an index marker so
 * that symbolForLink can rebuild an index symbol with a link's own prefix and suffix, and
 * substituteSymbol places the result in a URL template. currentSymbol applies the fallback order:
 * box, checked tree items, selected item, then the default. plausibleSymbolText and
 * notASymbolMessage screen typed text before any of this is used.
 */
#include "browser/symbol_entry.h"

#include <algorithm>
#include <cctype>

#include "platform/text_util.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

IndexForm indexFormOf(std::string_view symbol) {
    IndexForm form;
    form.symbol = text::upper(symbol);
    std::string_view base = form.symbol;
    // Only one leading "$" or "^" is removed, then one trailing ".X". For example, "^spx.x" gives
    // symbol "^SPX.X" and base "SPX".
    if (!base.empty() && (base.front() == '$' || base.front() == '^')) base.remove_prefix(1);
    if (base.size() >= 2 && base.substr(base.size() - 2) == ".X") base.remove_suffix(2);
    // base is a view into form.symbol, so it is copied into its own string before form is
    // returned.
    form.base = std::string(base);
    return form;
}

std::string symbolForLink(std::string_view symbol, std::string_view attributes) {
    IndexForm form = indexFormOf(symbol);
    if (!form.isIndex()) return form.symbol;
    std::string fields(attributes);
    // The two extra bars let all three finds succeed when attributes has fewer fields. For
    // example, "$SPX" with "0|^|" gives fields "0|^|||", prefix "^" and an empty suffix, so the
    // result is "^SPX".
    fields += "||";
    // Spaces are removed throughout, so a blank prefix or suffix counts as empty.
    fields.erase(std::remove(fields.begin(), fields.end(), ' '), fields.end());
    std::size_t first = fields.find('|');
    std::size_t second = fields.find('|', first + 1);
    std::size_t third = fields.find('|', second + 1);
    std::string prefix = fields.substr(first + 1, second - first - 1);
    std::string suffix = fields.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    if (prefix.empty() && suffix.empty()) return form.symbol;
    return prefix + form.base + suffix;
}

bool isImageLink(std::string_view attributes) { return !attributes.empty() && attributes.front() == '1'; }

std::string substituteSymbol(std::string_view urlTemplate, std::string_view symbol) {
    return text::replaceAll(text::replaceAll(std::string(urlTemplate), "MSFT", symbol), "msft", symbol);
}

int selectedQuickLink(const std::array<bool, 8>& buttonSet) {
    // Scanning downward makes the highest set button win; element 0 is never read.
    for (int b = 7; b >= 1; --b)
        if (buttonSet[static_cast<std::size_t>(b)]) return b;
    return 0;
}

std::string currentSymbol(std::string_view boxText, const WatchTree& tree) {
    std::string typed = text::trim(boxText);
    if (!typed.empty()) return typed;
    std::string joined;
    for (const TreeItem* item : tree.treeOrder()) {
        if (!item->checked) continue;
        if (item->is(kKindSymbol)) {
            // Each checked item adds its own "+", so the joined result starts with one, as in
            // "+AAPL+$SPX".
            joined += "+" + item->text;
        } else if (item->is(kKindSubgroup)) {
            // A checked subgroup with no index symbol adds nothing.
            std::string index = indexSymbol(item->text);
            if (!index.empty()) joined += "+" + index;
        }
    }
    if (!joined.empty()) return joined;
    if (const TreeItem* selected = tree.selected(); selected && selected->is(kKindSymbol)) return selected->text;
    return kDefaultSymbol;
}

namespace {

bool tickerChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view(".^$=_/-:").find(c) != std::string_view::npos;
}

bool plausibleSymbol(std::string_view symbol) {
    // Besides the length limit and the "..", a symbol needs at least one letter or digit, so "^"
    // or "$." alone is refused.
    if (symbol.empty() || symbol.size() > kSymbolLimit || symbol.find("..") != std::string_view::npos) return false;
    bool alnum = false;
    for (char c : symbol) {
        if (!tickerChar(c)) return false;
        alnum = alnum || std::isalnum(static_cast<unsigned char>(c));
    }
    return alnum;
}

}  // namespace

bool plausibleSymbolText(std::string_view text) {
    bool any = false;
    std::size_t at = 0;
    while (at < text.size()) {
        // A run of separators yields empty pieces, which are skipped, so "MSFT++IBM" passes just
        // like "MSFT+IBM".
        const std::size_t end = std::min(text.find_first_of("+, \t", at), text.size());
        if (end > at) {
            if (!plausibleSymbol(text.substr(at, end - at))) return false;
            any = true;
        }
        // When end equals the text's size, at moves past it and the loop stops.
        at = end + 1;
    }
    // Empty text, or text made only of separators, passes so that the current-symbol rule can
    // decide.
    return any || text.find_first_not_of("+, \t") == std::string_view::npos;
}

std::string notASymbolMessage(std::string_view text) {
    constexpr std::size_t kShown = 60;
    // At most 60 characters are quoted, and "..." marks the cut.
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    return "\"" + shown +
           "\" is not a stock symbol. Please enter a symbol such as MSFT, or several separated by \"+\".";
}

}  // namespace tavrix
