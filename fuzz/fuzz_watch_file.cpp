// The watchlist files: watch.dat (loadWatchFile into a tree with the system
// roots), Index.dat (readIndexFile) and a ".wch" list (readWatchFile), all
// from the same bytes. A tree that was read is saved and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "watchlists/index_table.h"
#include "watchlists/watch_file.h"
#include "watchlists/watch_files.h"
#include "watchlists/watch_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    std::string_view bytes = fuzz::asText(data, size);
    const LinkNameOf linkName = [](int entry) { return "Link && " + std::to_string(entry); };

    const std::string watchPath = fuzz::writeScratch("watch.dat", bytes);
    WatchTree tree;
    addSystemRoots(tree);
    ReadReport report(watchPath);
    if (loadWatchFile(tree, watchPath, linkName, &report)) {
        const std::string copyPath = fuzz::scratchFolder() + "watch-copy.dat";
        if (saveWatchFile(tree, copyPath)) {
            WatchTree again;
            addSystemRoots(again);
            (void)loadWatchFile(again, copyPath, linkName);
        }
    }

    (void)readIndexFile(fuzz::writeScratch("Index.dat", bytes));
    fuzz::writeScratch("list.wch", bytes);
    (void)readWatchFile(fuzz::scratchFolder(), "list");
    return 0;
}
