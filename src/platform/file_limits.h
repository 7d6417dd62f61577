#pragma once
// How large a file of each kind may be before the program refuses to read it.
// Every whole-file read names its kind, so a device, an endless stream or a
// sparse file of many gigabytes costs a message, never the memory of the
// machine. One row per kind; nothing else holds these sizes.
#include <cstddef>
#include <string>

namespace tavrix::files {

enum class FileKind {
    Settings,  // kelvane.ini
    Keys,      // the data key, update-keys.pem, PEM keys given on a command line
    List,      // watch.dat, the link tables, Index.dat, watchlists (.wch), market map lists
    Favorite,  // an Internet shortcut (.URL) of the favourites
    Strategy,  // a strategy file (.SIG)
    Page,      // a saved web page
    Prices,    // a price or historical quote file
    Image,     // a picture (BMP, JPEG, PNG, GIF) of the chart analyzer or the signal chart
    Program,   // the program's own executable and a downloaded upgrade of it
};

struct FileLimit {
    FileKind kind;
    std::size_t maxBytes;
};

inline constexpr std::size_t kKB = std::size_t(1) << 10;
inline constexpr std::size_t kMB = std::size_t(1) << 20;

// clang-format off
inline constexpr FileLimit kFileLimits[] = {
    {FileKind::Settings, 16 * kMB},
    {FileKind::Keys, 64 * kKB},
    {FileKind::List, 16 * kMB},
    {FileKind::Favorite, 1 * kMB},
    {FileKind::Strategy, 64 * kKB},
    {FileKind::Page, 64 * kMB},
    {FileKind::Prices, 256 * kMB},
    {FileKind::Image, 256 * kMB},
    {FileKind::Program, 512 * kMB},
};
// clang-format on

// The largest file of a kind that is read.
constexpr std::size_t sizeLimit(FileKind kind) {
    for (const FileLimit& limit : kFileLimits)
        if (limit.kind == kind) return limit.maxBytes;
    return 0;
}

// "16 MB", "64 KB", or "1000 bytes" for a size that is neither.
std::string sizeText(std::size_t bytes);
// The refusal of a file over its kind's limit: "larger than 16 MB; not read".
std::string tooLarge(FileKind kind);

}  // namespace tavrix::files
