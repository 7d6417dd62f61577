#pragma once
// Symbols from the links of a web page. From one clicked stock link (its
// address and the symbol it stands for) the pattern shared by all stock links
// of the page is derived: the part of the address before the symbol and the
// part after it. Every link of the page that follows the pattern gives the
// text between the two parts as a symbol.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/browser_pane.h"

namespace tavrix {

// ReadWeb's options.
struct ExtractOptions {
    bool notInclude = true;              // chknotinclude
    std::string notIncludeSet = ".$";    // txtnotinclude
    bool stripTrailing = false;          // chkstriptailing: "NT.TO" -> "NT"
    bool addTrailing = false;            // chkaddtrailing
    std::string addTrailingText = ".L";  // txtAddTrailing
};

// The symbols collected so far, each once, in the order found.
class SymbolCollector {
public:
    // False when the symbol was already there.
    bool add(const std::string& symbol);
    const std::vector<std::string>& symbols() const { return symbols_; }
    // The symbols box text: one leading blank, then the symbols separated by
    // blanks; empty when there are none.
    std::string shown() const;

private:
    std::vector<std::string> symbols_;
    std::unordered_set<std::string> seen_;
};

// The longest symbol taken from a page, as the symbol box takes it.
inline constexpr std::size_t kMaxPageSymbol = 32;

// Strips and adds the trailing suffix as the options say, then adds the
// candidate unless it is empty, longer than kMaxPageSymbol, holds a comma, a
// blank or "+", or starts with a character of the not-include set while that
// option is on.
// Returns whether it was added (a repeat is not added).
bool acceptSymbol(std::string candidate, const ExtractOptions& options, SymbolCollector& list);

// What extractSymbols shows in the window.
struct Extraction {
    std::string symbolBox;      // the symbol as typed; the symbol read when found as a key's value or after a separator
    std::string notIncludeBox;  // the not-include set, trimmed and upper-cased
    std::vector<std::string> symbols;
    std::string symbolsBox;  // the symbols as the symbols box shows them (" A B")
    bool strict = false;     // found by the whole pattern (else by the loose one, or nothing)
};

// The symbols of every link list entry (entry 0, the page's own address, is
// not scanned; empty entries are skipped) that follows the pattern of the
// clicked link. The symbol is located in the link after "=" or ":", else as
// the value of the first symbol key ("S=", "SYM=", "SYMB=", "SYMBO=",
// "SYMBOL="), else after one of the characters - + ? ' " =. The strict
// pattern needs the text before and after the symbol; when it finds nothing,
// the loose pattern needs only the text before and cuts at the character
// that followed the symbol (it yields nothing when the symbol was found only
// after a separator character).
Extraction extractSymbols(std::string_view link, std::string_view symbol, const std::vector<std::string>& linkList,
                          const ExtractOptions& options);

// The link list of a page: entry 0 the pane's address upper-cased; then for
// the document and each of its first six frames the address of every link
// upper-cased with ";" appended, each document's links followed by an empty entry.
std::vector<std::string> pageLinkList(const std::string& paneAddress, const DomDocument& document);
// The same for plain lists of link addresses (document first, then frames).
std::vector<std::string> pageLinkList(const std::string& paneAddress,
                                      const std::vector<std::vector<std::string>>& documents);

// The symbol of a link for ReadWeb's step 2 when only its address is known:
// the value of the first symbol key, else empty.
std::string symbolKeyValue(std::string_view link);

}  // namespace tavrix
