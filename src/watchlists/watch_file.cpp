/*
 * Reads and writes watch.dat, the file of two quoted fields per record behind the watch tree, and
 * builds the whole tree at start-up. Saving writes roots depth first, skipping the roots rebuilt
 * at run time, then adds one List record per scan-result list. Loading replays the records in
 * order and keeps the last Group or Subgroup read as the parent of the records after it, so record
 * order carries the tree's shape. buildWatchTree adds the system roots and index lists before
 * loading, because loading attaches records to the index and scan roots it finds.
 */
#include "watchlists/watch_file.h"

#include <algorithm>

#include "platform/files.h"
#include "watchlists/index_table.h"
#include "watchlists/record_line.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

// These roots are not written as Group records; the scan root's lists are written later as List
// records.
bool isUnsavedRoot(const std::string& text) {
    return text == kVolumeLeaderRoot || text == kGainerRoot || text == kLoserRoot || text == kScanRoot;
}

void appendRecord(std::string& out, std::string_view kind, std::string_view text) {
    out += records::quoted(kind);
    out += ',';
    out += records::quoted(text);
    out += "\r\n";
}

void appendWithChildren(std::string& out, const TreeItem* item) {
    appendRecord(out, kindText(item->kind), item->text);
    for (const TreeItem* child : item->children) appendWithChildren(out, child);
}

}  // namespace

files::WriteResult saveWatchFile(const WatchTree& tree, const std::string& path) {
    std::string out;
    // About 24 bytes per item, used only as an allocation hint.
    out.reserve(tree.size() * 24);
    for (const TreeItem* root : tree.roots())
        if (!isUnsavedRoot(root->text)) appendWithChildren(out, root);
    for (const TreeItem* item : tree.treeOrder())
        if (item->isList()) appendRecord(out, kKindListText, listDigits(item->kind));
    return files::writeFileAtomic(path, out, files::Durability::Durable);
}

bool loadWatchFile(WatchTree& tree, const std::string& path, const LinkNameOf& linkName, ReadReport* report) {
    auto lines = records::readRecordLines(path, report);
    if (!lines) return false;
    // Both roots are looked up once; when one is missing, its List records, or the symbols under
    // an index-root Group, are dropped.
    TreeItem* indexRoot = tree.findRoot(kIndexRoot);
    TreeItem* scanRoot = tree.findRoot(kScanRoot);
    TreeItem* parent = nullptr;
    int lineNumber = 0;
    // A record that cannot be read costs only itself.
    auto skip = [&](std::string why) {
        if (report) report->skip(lineNumber, std::move(why));
    };
    for (const std::string& line : *lines) {
        ++lineNumber;
        if (line.empty()) continue;
        std::string why;
        auto fields = records::parseRecord(line, &why);
        if (!fields) {
            skip(why);
            continue;
        }
        // Exactly two fields are needed; e.g. a record with three fields is reported as "it has 3
        // fields instead of 2".
        if (fields->size() != 2) {
            skip("it has " + std::to_string(fields->size()) + (fields->size() == 1 ? " field" : " fields") +
                 " instead of 2");
            continue;
        }
        // Only the longer of the two fields is measured against the limit.
        if (std::string tooLong = records::lengthProblem(std::max((*fields)[0].size(), (*fields)[1].size()));
            !tooLong.empty()) {
            skip(tooLong);
            continue;
        }
        const std::optional<ItemType> type = kindTypeOfText((*fields)[0]);
        std::string& text = (*fields)[1];
        if (type == ItemType::Group) {
            // A Group named as the index root reuses that root, so its symbols join the built
            // index lists; any other Group text adds a new root, even when a root with that text
            // already exists.
            parent = text == kIndexRoot ? indexRoot : tree.addRoot(std::move(text), kKindGroup);
        } else if (!type) {
            // Not one of the kinds this program writes: named, so the file is kept before it is rewritten.
            skip("the record kind \"" + (*fields)[0] + "\" is unknown");
        } else if (type == ItemType::Subgroup) {
            // A Subgroup before any Group is dropped without a report.
            if (!parent) continue;
            // The whole tree is searched in creation order, so an existing item with this text,
            // such as an exchange subgroup from addSystemRoots, is reused and the symbols that
            // follow join it.
            TreeItem* existing = tree.findFirstByText(text);
            parent = existing ? existing : tree.addChild(parent, std::move(text), kKindSubgroup);
        } else if (type == ItemType::Symbol) {
            if (parent) tree.addChild(parent, std::move(text), kKindSymbol);
        } else if (type == ItemType::List) {
            // The range check compares strings: "07" passes and parses to 7, "A1" is above "99"
            // and is dropped without a report.
            if (!scanRoot || text < "00" || text > "99") continue;
            long entry = 0;
            if (!text::parseWholeNumber(text, entry)) {
                skip("the list number is not a whole number");
                continue;
            }
            if (entry > 99) continue;  // "100" sorts between "00" and "99" but names no library entry
            // Without linkName the list gets an empty name.
            std::string name = linkName ? linkName(static_cast<int>(entry)) : std::string();
            tree.addChild(scanRoot, text::showAmpersands(name), listKind(static_cast<int>(entry)));
        }
    }
    return true;
}

std::vector<std::string> buildWatchTree(WatchTree& tree, const std::string& folder, const std::string& serverBase,
                                        const LinkNameOf& linkName, EventPump* pump) {
    tree.clear();
    addSystemRoots(tree);
    loadIndexLists(tree, folder, serverBase, pump);
    ReadReport report(files::programPath(folder, "watch.dat"));
    loadWatchFile(tree, report.path(), linkName, &report);
    // A clean read gives no notice and an empty result.
    std::string notice = keepUnreadable(report);
    if (notice.empty()) return {};
    return {notice};
}

}  // namespace tavrix
