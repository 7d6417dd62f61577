/*
 * Tells whether BMP, JPEG, PNG or GIF bytes are whole. pictureProblem tries kContainers in order,
 * and the first one whose magic bytes start the data decides. BMP goes to bmpProblem, which
 * compares the length with what the header promises; the other kinds must have their end marker
 * somewhere in the last 64 bytes. Bytes of an unknown kind, and whole pictures, give nullopt.
 */
#include "platform/picture_check.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace tavrix {

namespace {

// Reads little-endian values; the caller makes sure that at + 4 (or at + 2 for le16) does not go
// past the end, and bmpProblem does this by requiring 54 bytes first.
std::uint32_t le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::string cutShort(std::size_t have, std::uint64_t need) {
    return "the picture is cut short: " + std::to_string(have) + " of " + std::to_string(need) + " bytes";
}

// The bytes the header promises: the file size it states, and for
// uncompressed pixels the end of the last row.
std::optional<std::string> bmpProblem(std::string_view b) {
    // Every field read here lies within the 54-byte file and info headers: the file size at 2, the
    // pixel offset at 10, the width at 18, the height at 22, the bit count at 28 and the
    // compression at 30.
    constexpr std::size_t kHeaders = 54;
    if (b.size() < kHeaders) return cutShort(b.size(), kHeaders);
    const std::uint64_t stated = le32(b, 2);
    const std::uint64_t offset = le32(b, 10);
    const auto width = static_cast<std::int32_t>(le32(b, 18));
    const auto height = static_cast<std::int32_t>(le32(b, 22));
    const std::uint16_t bits = le16(b, 28);
    const std::uint32_t compression = le32(b, 30);
    std::uint64_t need = stated;
    // For uncompressed pixels each row is padded to 4 bytes. A width of 100 at 24 bits gives (2400
    // + 31) / 32 * 4 = 300 bytes; 50 rows at offset 54 then need 15054 bytes.
    if (compression == 0 && width > 0 && bits > 0) {
        const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
        // A negative height stands for top-down rows, so only the magnitude counts.
        const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(height)));
        need = std::max(need, offset + stride * rows);
    }
    if (need > b.size()) return cutShort(b.size(), need);
    return std::nullopt;
}

// The end marker within the last bytes (some writers pad after it).
bool endsWith(std::string_view b, std::string_view marker, std::size_t within) {
    // Files shorter than the window are searched from their start; with 1000 bytes and a window of
    // 64, the search begins at byte 936.
    const std::size_t from = b.size() > within ? b.size() - within : 0;
    return b.find(marker, from) != std::string_view::npos;
}

struct Container {
    std::string_view magic;
    std::string_view endMarker;  // empty: the header's sizes tell (BMP)
    const char* name;
};
constexpr std::array<Container, 4> kContainers{{
    {"BM", "", "BMP"},
    {std::string_view("\xFF\xD8", 2), std::string_view("\xFF\xD9", 2), "JPEG"},
    {std::string_view("\x89PNG", 4), std::string_view("IEND\xAE\x42\x60\x82", 8), "PNG"},  // with its fixed CRC
    {"GIF8", std::string_view("\x3B", 1), "GIF"},
}};

}  // namespace

std::optional<std::string> pictureProblem(std::string_view bytes) {
    for (const Container& c : kContainers) {
        // Data shorter than the magic gives a shorter view, which never compares equal.
        if (bytes.substr(0, c.magic.size()) != c.magic) continue;
        if (c.endMarker.empty()) return bmpProblem(bytes);
        if (!endsWith(bytes, c.endMarker, 64))
            return std::string("the picture is cut short: its ") + c.name + " end is missing";
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tavrix
