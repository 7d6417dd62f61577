/*
 * Turns a watchlist file into the market map's list. loadMapFile reads the file and joins and
 * normalises its lines into one blank-separated text with normaliseMapText. It keeps that text as
 * the one line of the program folder's list file, then splits it with splitMapText into symbols
 * whose changes all start at zero.
 */
#include "marketmap/map_list.h"

#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

std::string normaliseMapText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        // The blank goes before every line, the first included, so a non-empty text begins with a
        // blank and its split list has an empty entry 0.
        text += ' ';
        text += line;
    }
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n') continue;
        cleaned += (c == '+' || c == ',') ? ' ' : text::upperChar(c);
    }
    for (int pass = 0; pass < 2; ++pass) cleaned = text::replaceAll(cleaned, "  ", " ");
    return cleaned;
}

MapList splitMapText(const std::string& mapText) {
    MapList list;
    // The change arrays are sized to the symbols so the three vectors share indices; an empty text
    // gives three empty vectors.
    if (!mapText.empty()) list.symbols = text::split(mapText, ' ');
    list.change.assign(list.symbols.size(), 0.0f);
    list.changePct.assign(list.symbols.size(), 0.0f);
    return list;
}

LoadedMap loadMapFile(const std::string& path, const std::string& folder) {
    LoadedMap loaded;
    const files::ReadResult read = files::readBounded(path, files::FileKind::List);
    // A missing file is not reported; like an unreadable one, it gives an empty map text.
    if (!read.ok() && !read.missing) loaded.problem = read.message();
    loaded.mapText = normaliseMapText(read.ok() ? files::splitLines(*read.bytes) : std::vector<std::string>{});
    // A file that cannot be read shows an empty map, but never empties the kept list.
    const std::string kept = files::programPath(folder, kMapListFile);
    // The kept list is overwritten only after a good read, or created (as the empty text) when
    // there is none yet.
    if (read.ok() || !files::exists(kept)) loaded.saved = files::writeTextLines(kept, {loaded.mapText}).ok();
    loaded.list = splitMapText(loaded.mapText);
    return loaded;
}

}  // namespace tavrix
