// The link library files: settab.dat (tab titles), setsys.dat (the library)
// and setshow.dat (quick links), each read from the same bytes, then every
// quick-link cell resolved and the tables written back and read again.
#include <cstddef>
#include <cstdint>

#include "browser/link_library.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    std::string_view bytes = fuzz::asText(data, size);
    fuzz::writeScratch("settab.dat", bytes);
    fuzz::writeScratch("setsys.dat", bytes);
    fuzz::writeScratch("setshow.dat", bytes);

    // The loaders of the start-up, without keeping copies of damaged files
    // (which would pile up over a fuzzing run).
    LinkTables tables(fuzz::scratchFolder(), "http://127.0.0.1:8642/");
    ReadReport report;
    tables.loadTabTitles("settab.dat", &report);
    tables.loadLinkLibrary("setsys.dat", &report);
    tables.loadQuickLinks("setshow.dat", &report);
    for (int tab = 0; tab < kTabCount; ++tab)
        for (int button = 0; button < kQuickLinkButtons; ++button) (void)tables.quickLinkEntry(tab, button);
    for (int n = -1; n <= kLinkCount; ++n) (void)tables.linkName(n);

    if (tables.saveAll().empty()) {
        LinkTables again(fuzz::scratchFolder(), "http://127.0.0.1:8642/");
        ReadReport written;
        again.loadLinkLibrary("setsys.dat", &written);
        again.loadQuickLinks("setshow.dat", &written);
    }
    return 0;
}
