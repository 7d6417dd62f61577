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

    LinkTables tables(fuzz::scratchFolder(), "http://127.0.0.1:8642/");
    tables.loadAtStartUp();
    for (int tab = 0; tab < kTabCount; ++tab)
        for (int button = 0; button < kQuickLinkButtons; ++button) (void)tables.quickLinkEntry(tab, button);
    for (int n = -1; n <= kLinkCount; ++n) (void)tables.linkName(n);

    if (tables.saveAll()) {
        LinkTables again(fuzz::scratchFolder(), "http://127.0.0.1:8642/");
        again.loadAtStartUp();
    }
    return 0;
}
