#pragma once
// The stocks the market activity pages choose from, per exchange, and the
// member lists of the index component pages.
#include <string>
#include <vector>

namespace tavrix::dataserver {

struct Listing {
    const char* symbol;
    const char* company;
};

// "NASDAQ", "AMEX" or "NYSE"; empty for any other name.
const std::vector<Listing>& exchangeListings(const std::string& exchange);

enum class ComponentStyle { Amex, Cboe, Phlx };

struct IndexComponents {
    const char* key;    // Product_Symbol (AMEX), FILE (CBOE) or page name (PHLX)
    const char* index;  // index symbol, e.g. "XAL"
    const char* title;  // e.g. "Airline Index"
    ComponentStyle style;
    std::vector<const char*> members;
};

const std::vector<IndexComponents>& indexComponentTable();
// Finds an entry by style and key (case-insensitive); nullptr when unknown.
const IndexComponents* findIndexComponents(ComponentStyle style, const std::string& key);

}  // namespace tavrix::dataserver

namespace tavrix::dataserver {
// The company name of a listed symbol; "SYMBOL Inc" for symbols not listed.
std::string companyName(const std::string& symbol);
}  // namespace tavrix::dataserver
