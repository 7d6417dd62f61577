/*
 * Turns a fixed list of index component pages into the program's index lists. builtInIndexTable
 * prefixes each page path with the given server base. loadIndexLists writes that table to
 * Index.dat in the program folder as three lines per entry (address, name, exchange), reads the
 * file back, and adds one subgroup node per entry name under the index root of the watch tree. The
 * returned entries are the ones read from the file, not the built-in ones, so the tree and the
 * returned list both follow the file's contents.
 */
#include "watchlists/index_table.h"

#include "platform/event_pump.h"
#include "platform/files.h"

namespace tavrix {

namespace {

// One built-in page: its list name, its exchange and the page path without the server base.
struct BuiltIn {
    const char* name;
    const char* exchange;
    const char* path;
};
// clang-format off
constexpr BuiltIn kBuiltIn[] = {
    {"AM Airline (XAL)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XAL"},
    {"AM Biotech (BTK)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=BTK"},
    {"AM Computer Tech (XCI)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XCI"},
    {"AM Defense (DFI)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=DFI"},
    {"AM Natural Gas (XNG)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XNG"},
    {"AM Oil (XOI)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XOI"},
    {"AM Pharm (DRG)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=DRG"},
    {"AM Broker/Dealer (XBD)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XBD"},
    {"MS Consumer (CMR)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=CMR"},
    {"MS Cyclical (CYC)", "AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=CYC"},
    {"CB Gold (GOX)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-gold.doc"},
    {"CB Internet (INX)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-int.doc"},
    {"CB Oil (OIX)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-oil.doc"},
    {"CB Technology (TXX)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-tech.doc"},
    {"GS Hardware (GHA)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=gstihrd.doc"},
    {"GS Internet (GIN)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=gstiint.doc"},
    {"GS Networking (GIP)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=gstimult.doc"},
    {"GS Semiconductor (GSM)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=gstisemi.doc"},
    {"GS Software (GSO)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=gstisoft.doc"},
    {"GS Services (GSV)", "CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=gstiserv.doc"},
    {"PH Bank (BKX)", "PHLX", "/products/sectors/bkxcomp.htm"},
    {"PH Semi (SOX)", "PHLX", "/products/sectors/soxcomp.htm"},
    {"PH Street (DOT)", "PHLX", "/products/sectors/dotcomp.htm"},
    {"PH Defence (DFX)", "PHLX", "/products/sectors/dfxcomp.htm"},
    {"PH Oil Service (OSX)", "PHLX", "/products/sectors/osxcomp.htm"},
    {"PH Gold/Silver (XAU)", "PHLX", "/products/sectors/xaucomp.htm"},
    {"PH Utility (UTY)", "PHLX", "/products/sectors/utycomp.htm"},
    {"MarketWatch 75 (MWX)", "PHLX", "/products/sectors/mwxcomp.htm"},
};
// clang-format on

}  // namespace

// Entries come in table order; each address is serverBase followed directly by the path, with no
// separator added.
std::vector<IndexEntry> builtInIndexTable(const std::string& serverBase) {
    std::vector<IndexEntry> table;
    for (const auto& b : kBuiltIn) table.push_back({serverBase + b.path, b.name, b.exchange});
    return table;
}

// Writes address, name and exchange in that order for each entry, the order readIndexFile expects.
// Returns whether the write succeeded.
bool writeIndexFile(const std::string& path, const std::string& serverBase) {
    std::vector<std::string> lines;
    for (const auto& e : builtInIndexTable(serverBase)) {
        lines.push_back(e.address);
        lines.push_back(e.name);
        lines.push_back(e.exchange);
    }
    return files::writeTextLines(path, lines).ok();
}

std::vector<IndexEntry> readIndexFile(const std::string& path) {
    std::vector<IndexEntry> entries;
    auto lines = files::readTextLinesAnyEnd(path, files::FileKind::List);
    // A file that cannot be read gives no entries.
    if (!lines) return entries;
    // Only complete groups of three lines make entries. Seven lines give two entries (i = 0 and
    // 3), and the seventh line is dropped.
    for (std::size_t i = 0; i + 2 < lines->size(); i += 3)
        entries.push_back({(*lines)[i], (*lines)[i + 1], (*lines)[i + 2]});
    return entries;
}

std::vector<IndexEntry> loadIndexLists(WatchTree& tree, const std::string& folder, const std::string& serverBase,
                                       EventPump* pump) {
    const std::string path = files::programPath(folder, "Index.dat");
    // A file that cannot be written is read with its old contents.
    [[maybe_unused]] const bool rewritten = writeIndexFile(path, serverBase);
    // When a pump is given, pending events run between the write and the read.
    if (pump) pump->processEvents();
    std::vector<IndexEntry> entries = readIndexFile(path);
    // Without an index root nothing is added, but the entries are still returned.
    if (TreeItem* root = tree.findRoot(kIndexRoot)) {
        for (const auto& e : entries) {
            // The first entry with an empty name ends the adding; later entries still stay in the
            // returned list.
            if (e.name.empty()) break;
            tree.addChild(root, e.name, kKindSubgroup);
        }
    }
    return entries;
}

}  // namespace tavrix
