#pragma once
// The analyzer's file type list, its stored "Viewer" settings and the
// file-name rules of its file browser.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace tavrix {

inline constexpr std::array<std::string_view, 8> kFileTypes{
    "Bitmaps (*.bmp)",
    "GIF (*.gif)",
    "JPEG (*.jpg)",
    "Icons (*.ico)",
    "Matafiles (*.wmf)",
    "DIBs (*.dib)",
    "Graphic (*.gif;*.jpg;*.jpe;*.jpeg;*.ico;*.bmp;*.wmf;*.dib)",
    "All Files (*.*)",
};
inline constexpr int kGraphicFileType = 6;

// The file list's pattern of an entry: the text between the first "(" and the first ")".
std::string filePattern(std::string_view entry);
// The pattern's parts ("*.gif;*.jpg" gives "*.gif", "*.jpg").
std::vector<std::string> patternParts(std::string_view pattern);

inline constexpr const char* kViewerSection = "Viewer";

struct ViewerSettings {
    int pattern = 0;    // position in the file type list
    std::string drive;  // a place of the place list
    std::string dir;    // the folder
};

// Reads "Pattern", "Drive" and "Dir"; defaults: position 0, the program folder and its "Image"
// folder. A stored position that is not one gives the "Graphic" entry.
ViewerSettings readViewerSettings(const SettingsStore& store, const std::string& programFolder);
void writeViewerSettings(SettingsStore& store, const ViewerSettings& settings);

// The part of a path after its last "/" (or "\"); empty when it has none.
std::string fileNamePart(const std::string& path);

// The image format a save name asks for, by its extension in any case.
enum class SaveKind { Bitmap, Jpeg, Unsupported };
SaveKind saveKindOf(const std::string& path);

// The save dialog's filter: the JPEG entry first when the name is a JPEG one.
std::string saveFilter(const std::string& path);

}  // namespace tavrix
