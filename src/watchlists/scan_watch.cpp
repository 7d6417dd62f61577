/*
 * Turns link library entries into the rows of the scan-link picker, reads an entry number back
 * from a chosen row, and adds the list that entry defines to the tree at a place chosen from the
 * current selection.
 */
#include "watchlists/scan_watch.h"

#include "platform/text_util.h"

namespace tavrix {

std::vector<std::string> scanWatchRows(const std::vector<ScanLink>& library) {
    std::vector<std::string> rows;
    // Only the first 100 entries are looked at. Blank entries are skipped, so the row numbers can
    // have gaps.
    for (std::size_t n = 0; n < library.size() && n < 100; ++n) {
        const ScanLink& link = library[n];
        if (text::trim(link.group).empty() && text::trim(link.name).empty()) continue;
        std::string group = text::showAmpersands(link.group);
        // The width counts the shown text: "A&&B" becomes "A&B", three characters, then 15 blanks.
        group.resize(kGroupWidth, ' ');
        // Entry 7 gives "07:", entry 42 gives "42:".
        std::string row = n < 10 ? "0" + std::to_string(n) : std::to_string(n);
        rows.push_back(row + ":" + group + " - " + text::showAmpersands(link.name));
    }
    return rows;
}

int scanWatchEntryOfRow(std::string_view row) {
    if (row.size() < 2) return -1;
    long n = 0;
    // "07:Tech..." gives 7. A row whose first two characters are not a number gives -1.
    if (!text::parseWholeNumber(row.substr(0, 2), n) || n < 0 || n > 99) return -1;
    return static_cast<int>(n);
}

TreeItem* addScanWatchlist(WatchTree& tree, int entry, const std::string& storedName) {
    if (entry < 0 || entry > 99) return nullptr;
    const std::string text = text::showAmpersands(storedName);
    TreeItem* selected = tree.selected();
    TreeItem* item = nullptr;
    // When nothing fitting is selected and there is no scan root, nothing is added and null is
    // returned.
    if (selected && selected->is(kKindGroup)) item = tree.addChild(selected, text, listKind(entry));
    else if (selected && selected->isList()) item = tree.insertAfter(selected, text, listKind(entry));
    else if (TreeItem* root = tree.findRoot(kScanRoot)) item = tree.addChild(root, text, listKind(entry));
    if (item) tree.select(item);
    return item;
}

}  // namespace tavrix
