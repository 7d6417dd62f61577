/*
 * Parses entries of the file type list into glob parts. Reads and writes the viewer's pattern
 * position, place and folder through a settings store. Picks the image format and the save dialog
 * filter from a file name's extension.
 */
#include "analyzer/file_types.h"

#include "platform/text_util.h"

namespace tavrix {

std::string filePattern(std::string_view entry) {
    const auto open = entry.find('(');
    const auto close = entry.find(')');
    // Missing brackets, or a ')' before the '(', give an empty pattern. For example, "All Files
    // (*.*)" gives "*.*".
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    return std::string(entry.substr(open + 1, close - open - 1));
}

std::vector<std::string> patternParts(std::string_view pattern) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts, from ";;" or a trailing ";", are dropped. An empty pattern gives no parts.
    while (start <= pattern.size()) {
        const auto end = pattern.find(';', start);
        const std::string_view part = pattern.substr(start, end == std::string_view::npos ? pattern.npos : end - start);
        if (!part.empty()) parts.emplace_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

ViewerSettings readViewerSettings(const SettingsStore& store, const std::string& programFolder) {
    ViewerSettings s;
    // A missing key reads as "0", which gives position 0.
    const std::string stored = store.get(kViewerSection, "Pattern", "0");
    s.pattern = kGraphicFileType;
    // The stored text counts only if all of it is an integer within the list. So "3x", "-1" or "8"
    // all keep the Graphic entry, and a non-number's exception is swallowed.
    try {
        std::size_t used = 0;
        const int p = std::stoi(stored, &used);
        if (used == stored.size() && p >= 0 && p < int(kFileTypes.size())) s.pattern = p;
    } catch (const std::exception&) {
    }
    s.drive = store.get(kViewerSection, "Drive", programFolder);
    // The Image folder is appended straight to programFolder, so programFolder needs its trailing
    // separator.
    s.dir = store.get(kViewerSection, "Dir", programFolder + "Image");
    return s;
}

void writeViewerSettings(SettingsStore& store, const ViewerSettings& s) {
    store.set(kViewerSection, "Pattern", std::to_string(s.pattern));
    store.set(kViewerSection, "Drive", s.drive);
    store.set(kViewerSection, "Dir", s.dir);
}

std::string fileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    // A bare name with no separator gives an empty string, not the name.
    if (slash == std::string::npos) return {};
    return path.substr(slash + 1);
}

SaveKind saveKindOf(const std::string& path) {
    // Comparing on the upper-cased path lets ".Jpeg" or ".bmp" match.
    const std::string upper = text::upper(path);
    auto endsWith = [&](std::string_view ext) {
        return upper.size() >= ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (endsWith(".BMP")) return SaveKind::Bitmap;
    if (endsWith(".JPG") || endsWith(".JPE") || endsWith(".JPEG")) return SaveKind::Jpeg;
    return SaveKind::Unsupported;
}

std::string saveFilter(const std::string& path) {
    const std::string jpeg = "JPEG Files (*.jpg *.jpe *.jpeg)";
    const std::string bitmap = "Bitmaps (*.bmp)";
    // The entries are joined with ";;", the Qt file dialog's filter separator.
    return saveKindOf(path) == SaveKind::Jpeg ? jpeg + ";;" + bitmap : bitmap + ";;" + jpeg;
}

}  // namespace tavrix
