#pragma once
// The market map's symbol list: symbols with the day's change and percent
// change, loaded from a watchlist file and kept as "marketmap.wch".
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

inline constexpr const char* kMapListFile = "marketmap.wch";
// The change of an entry for which no quote came back.
inline constexpr float kNoQuote = -999.0f;

// The three arrays of the map, same indices 0..lastIndex().
struct MapList {
    std::vector<std::string> symbols;
    std::vector<float> change;
    std::vector<float> changePct;

    int lastIndex() const { return static_cast<int>(symbols.size()) - 1; }
};

// The lines of a map file as one text: each line after a blank, CR and LF
// removed, upper case, "+" and "," as blanks, and double blanks made single
// twice over.
std::string normaliseMapText(const std::vector<std::string>& lines);

// The text split at single blanks (entry 0 is empty for a text that begins
// with a blank; an empty text gives no entry), every change zero.
MapList splitMapText(const std::string& mapText);

struct LoadedMap {
    std::string mapText;
    MapList list;
    bool saved = false;   // "marketmap.wch" was written
    std::string problem;  // "PATH: REASON" when the file is there but could not be read
};

// Reads the file at path (nothing when it is missing or cannot be read: a
// device, larger than the lists' limit), normalises it, writes the text as the
// one line of "marketmap.wch" in the program folder and splits it.
LoadedMap loadMapFile(const std::string& path, const std::string& folder);

}  // namespace tavrix
