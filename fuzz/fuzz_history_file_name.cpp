// The file names `history` writes: a symbol (from a list, a watch file or the
// command line: any bytes) mapped to a file name inside the --out folder.
//
// Input: a first byte for the period letter, a line with the extension (as the
// layout settings give it), then the symbol (all remaining bytes).
//
// Properties: the name holds no '/', '\', NUL or other control byte, does not
// begin with '.', and its path lies directly inside the folder; the symbol as a
// message shows it is printable ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "histqt/history_download.h"
#include "platform/files.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    std::string_view input = fuzz::asText(data, size);
    const char period = input.empty() ? 'd' : input.front();
    if (!input.empty()) input.remove_prefix(1);
    const std::string_view extension = fuzz::takeLine(input);
    const std::string_view symbol = input;

    const std::string name = historyFileName(symbol, period, extension);
    require(!name.empty() && name.front() != '.');
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        require(c != '/' && c != '\\' && u >= 0x20 && u != 0x7f);
    }
    for (const char* folder : {"/tmp/tavrix-out", "/tmp/tavrix-out/", "out", "./out/sub"}) {
        const std::string path = files::programPath(folder, name);
        require(insideFolder(path, folder));
    }
    // The check itself: the folder and its parent are never inside it.
    require(!insideFolder("/tmp/tavrix-out/.", "/tmp/tavrix-out") &&
            !insideFolder("/tmp/tavrix-out/..", "/tmp/tavrix-out"));

    for (const char c : shownSymbol(symbol)) {
        const auto u = static_cast<unsigned char>(c);
        require(u >= 0x20 && u < 0x7f);
    }
    (void)historySymbolProblem(symbol);
    return 0;
}
