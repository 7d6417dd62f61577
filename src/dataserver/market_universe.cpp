/*
 * Holds fixed lookup tables: the stocks listed per exchange, and the member lists of the index
 * component pages. Each table is built once as a function-local static and returned by reference.
 * exchangeListings picks a table by exchange name, findIndexComponents scans the index table by
 * style and key, and companyName searches the three exchange tables in turn for a symbol, falling
 * back to a made-up name.
 */
#include "dataserver/market_universe.h"

#include "dataserver/symbols.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {

// Returns a reference to a static vector that lives for the whole program, so callers may keep it.
// An unknown exchange gets the shared empty vector, not an error.
const std::vector<Listing>& exchangeListings(const std::string& exchange) {
    // clang-format off
    static const std::vector<Listing> nasdaq = {
        {"MSFT", "Microsoft Corp"}, {"INTC", "Intel Corp"},        {"CSCO", "Cisco Systems"},
        {"ORCL", "Oracle Corp"},    {"AAPL", "Apple Inc"},         {"AMZN", "Amazon.com Inc"},
        {"QCOM", "Qualcomm Inc"},   {"DELL", "Dell Inc"},          {"AMGN", "Amgen Inc"},
        {"EBAY", "eBay Inc"},       {"SUNW", "Sun Microsystems"},  {"JDSU", "JDS Uniphase"},
        {"AMAT", "Applied Materials"}, {"CMCSA", "Comcast Corp"},  {"GILD", "Gilead Sciences"},
        {"YHOO", "Yahoo Inc"},      {"ADBE", "Adobe Systems"},     {"NVDA", "NVIDIA Corp"},
        {"SIRI", "Sirius Satellite"}, {"CIEN", "Ciena Corp"},      {"BRCM", "Broadcom Corp"},
        {"KLAC", "KLA-Tencor"},     {"XLNX", "Xilinx Inc"},        {"ALTR", "Altera Corp"},
        {"SBUX", "Starbucks Corp"},
    };
    // clang-format on
    // clang-format off
    static const std::vector<Listing> amex = {
        {"SPY", "SPDR Trust"},       {"QQQ", "Nasdaq-100 Trust"}, {"DIA", "Diamonds Trust"},
        {"IWM", "iShares Russell 2000"}, {"XLF", "Financial Select SPDR"}, {"XLE", "Energy Select SPDR"},
        {"SMH", "Semiconductor HOLDRs"}, {"BBH", "Biotech HOLDRs"}, {"EWJ", "iShares Japan"},
        {"GLD", "Gold Trust"},       {"IVV", "iShares S&P 500"},  {"MDY", "MidCap SPDR"},
        {"NG", "NovaGold Resources"}, {"IMO", "Imperial Oil"},    {"HOV", "Hovnanian Enterprises"},
        {"BHO", "Bema Gold"},        {"ELN", "Elan Corp"},        {"GSS", "Golden Star Resources"},
        {"NBR", "Nabors Industries"}, {"IVX", "IVAX Corp"},       {"XLK", "Technology Select SPDR"},
        {"XLU", "Utilities Select SPDR"}, {"OIH", "Oil Service HOLDRs"}, {"RTH", "Retail HOLDRs"},
        {"TTH", "Telecom HOLDRs"},
    };
    // clang-format on
    // clang-format off
    static const std::vector<Listing> nyse = {
        {"IBM", "Intl Bus Machines"}, {"GE", "General Electric"}, {"XOM", "Exxon Mobil"},
        {"C", "Citigroup Inc"},       {"PFE", "Pfizer Inc"},      {"WMT", "Wal-Mart Stores"},
        {"T", "AT&T Corp"},           {"KO", "Coca-Cola Co"},     {"MRK", "Merck & Co"},
        {"JNJ", "Johnson & Johnson"}, {"HPQ", "Hewlett-Packard"}, {"TXN", "Texas Instruments"},
        {"MOT", "Motorola Inc"},      {"LU", "Lucent Technologies"}, {"NT", "Nortel Networks"},
        {"BAC", "Bank of America"},   {"JPM", "JP Morgan Chase"}, {"MO", "Altria Group"},
        {"VZ", "Verizon Communications"}, {"DIS", "Walt Disney Co"}, {"HD", "Home Depot"},
        {"MCD", "McDonald's Corp"},   {"AMR", "AMR Corp"},        {"DAL", "Delta Air Lines"},
        {"GM", "General Motors"},
    };
    // clang-format on
    static const std::vector<Listing> none;
    // The name is compared after text::upper, so "nasdaq" selects the same table as "NASDAQ".
    std::string name = text::upper(exchange);
    if (name == "NASDAQ") return nasdaq;
    if (name == "AMEX") return amex;
    if (name == "NYSE") return nyse;
    return none;
}

// Entries of one style are told apart by key alone, and findIndexComponents returns the first
// match, so a key repeated within a style would hide the later entry. In the Amex rows key and
// index hold the same text, while Cboe and Phlx rows are found by file or page name, not by index
// symbol.
const std::vector<IndexComponents>& indexComponentTable() {
    using S = ComponentStyle;
    // clang-format off
    static const std::vector<IndexComponents> table = {
        {"XAL", "XAL", "Airline Index", S::Amex, {"ALK", "AMR", "CAL", "DAL", "JBLU", "LUV", "NWAC", "UAUA", "AAI", "MESA"}},
        {"BTK", "BTK", "Biotechnology Index", S::Amex, {"AMGN", "BIIB", "CELG", "CHIR", "GENZ", "GILD", "IDPH", "MEDI", "MLNM", "SEPR"}},
        {"XCI", "XCI", "Computer Technology Index", S::Amex, {"AAPL", "CSCO", "DELL", "EMC", "HPQ", "IBM", "INTC", "MSFT", "ORCL", "SUNW"}},
        {"DFI", "DFI", "Defense Index", S::Amex, {"BA", "GD", "LLL", "LMT", "NOC", "RTN", "ATK", "GR", "HON", "ITT"}},
        {"XNG", "XNG", "Natural Gas Index", S::Amex, {"APA", "BR", "DVN", "EOG", "KMI", "NFG", "OKE", "SWN", "WMB", "XTO"}},
        {"XOI", "XOI", "Oil Index", S::Amex, {"AHC", "BP", "COP", "CVX", "MRO", "OXY", "RD", "SUN", "TOT", "XOM"}},
        {"DRG", "DRG", "Pharmaceutical Index", S::Amex, {"ABT", "AZN", "BMY", "GSK", "JNJ", "LLY", "MRK", "NVS", "PFE", "WYE"}},
        {"XBD", "XBD", "Securities Broker/Dealer Index", S::Amex, {"AGE", "BSC", "ETFC", "GS", "JEF", "LEH", "MER", "MS", "RJF", "SCH"}},
        {"CMR", "CMR", "Consumer Index", S::Amex, {"CL", "G", "K", "KMB", "KO", "MO", "PEP", "PG", "SLE", "WAG"}},
        {"CYC", "CYC", "Cyclical Index", S::Amex, {"AA", "CAT", "DD", "DE", "DOW", "F", "GM", "GT", "IP", "WY"}},
        {"c-gold.doc", "GOX", "Gold Index", S::Cboe, {"ABX", "AEM", "AU", "GFI", "GG", "HMY", "KGC", "NEM", "PDG", "RGLD"}},
        {"c-int.doc", "INX", "Internet Index", S::Cboe, {"AMZN", "CNET", "EBAY", "ELNK", "INSP", "RNWK", "VRSN", "YHOO", "AKAM", "CHKP"}},
        {"c-oil.doc", "OIX", "Oil Index", S::Cboe, {"AHC", "APC", "BP", "COP", "CVX", "KMG", "MRO", "OXY", "SUN", "XOM"}},
        {"c-tech.doc", "TXX", "Technology Index", S::Cboe, {"AAPL", "ADBE", "AMAT", "CSCO", "DELL", "EMC", "IBM", "INTC", "MSFT", "TXN"}},
        {"gstihrd.doc", "GHA", "GSTI Hardware Index", S::Cboe, {"AAPL", "DELL", "EMC", "HPQ", "IBM", "LXK", "NTAP", "SUNW", "XRX", "GTW"}},
        {"gstiint.doc", "GIN", "GSTI Internet Index", S::Cboe, {"AMZN", "EBAY", "YHOO", "VRSN", "CNET", "EXPE", "IACI", "MONS", "RNWK", "UNTD"}},
        {"gstimult.doc", "GIP", "GSTI Networking Index", S::Cboe, {"CSCO", "JNPR", "FDRY", "EXTR", "NOVL", "ADCT", "CIEN", "JDSU", "LU", "NT"}},
        {"gstisemi.doc", "GSM", "GSTI Semiconductor Index", S::Cboe, {"ALTR", "AMAT", "AMD", "BRCM", "INTC", "KLAC", "LLTC", "MXIM", "TXN", "XLNX"}},
        {"gstisoft.doc", "GSO", "GSTI Software Index", S::Cboe, {"ADBE", "ADSK", "BMC", "CA", "CTXS", "INTU", "MSFT", "ORCL", "SAP", "SYMC"}},
        {"gstiserv.doc", "GSV", "GSTI Services Index", S::Cboe, {"ACN", "ADP", "CSC", "EDS", "FDC", "FISV", "PAYX", "SDS", "TSS", "UIS"}},
        {"bkxcomp.htm", "BKX", "Bank Index", S::Phlx, {"BAC", "BBT", "BK", "C", "JPM", "KEY", "MEL", "NCC", "USB", "WFC"}},
        {"soxcomp.htm", "SOX", "Semiconductor Index", S::Phlx, {"ALTR", "AMAT", "AMD", "BRCM", "INTC", "KLAC", "LLTC", "MU", "TXN", "XLNX"}},
        {"dotcomp.htm", "DOT", "TheStreet.com Internet Index", S::Phlx, {"AMZN", "EBAY", "YHOO", "CNET", "ELNK", "RNWK", "VRSN", "AKAM", "DCLK", "INSP"}},
        {"dfxcomp.htm", "DFX", "Defense Sector Index", S::Phlx, {"BA", "GD", "LMT", "NOC", "RTN", "ATK", "LLL", "GR", "EDO", "ESL"}},
        {"osxcomp.htm", "OSX", "Oil Service Index", S::Phlx, {"BHI", "BJS", "CAM", "DO", "GLBL", "HAL", "NBR", "RIG", "SLB", "WFT"}},
        {"xaucomp.htm", "XAU", "Gold and Silver Index", S::Phlx, {"ABX", "AEM", "AU", "FCX", "GG", "GOLD", "HMY", "KGC", "NEM", "PAAS"}},
        {"utycomp.htm", "UTY", "Utility Index", S::Phlx, {"AEP", "CNP", "D", "DUK", "ED", "EIX", "EXC", "FPL", "SO", "TXU"}},
        {"mwxcomp.htm", "MWX", "MarketWatch 75 Index", S::Phlx, {"AAPL", "AMZN", "CSCO", "DELL", "EBAY", "GOOG", "INTC", "MSFT", "QCOM", "YHOO"}},
    };
    // clang-format on
    return table;
}

// A linear scan over the 28 entries that upper-cases each entry's key on every call. For example,
// (Cboe, "C-GOLD.DOC") finds the Gold Index row, but (Amex, "c-gold.doc") finds nothing, because
// the style must match too. The pointer returned points into the static table.
const IndexComponents* findIndexComponents(ComponentStyle style, const std::string& key) {
    std::string wanted = text::upper(key);
    for (const auto& entry : indexComponentTable()) {
        if (entry.style == style && text::upper(entry.key) == wanted) return &entry;
    }
    return nullptr;
}

}  // namespace tavrix::dataserver

namespace tavrix::dataserver {
// Searches NASDAQ, then NYSE, then AMEX, so the first table holding the symbol supplies the name.
// The input is only upper-cased, so an exchange-qualified form such as "NYSE:ZZZ" matches no
// listing. An unlisted symbol gets its upper-cased form plus " Inc": "zzz" gives "ZZZ Inc".
std::string companyName(const std::string& symbol) {
    std::string key = text::upper(symbol);
    for (const char* exchange : {"NASDAQ", "NYSE", "AMEX"}) {
        for (const auto& listing : exchangeListings(exchange)) {
            if (key == listing.symbol) return listing.company;
        }
    }
    return key + " Inc";
}
}  // namespace tavrix::dataserver
