#include "analyzer/chart_files.h"

#include <filesystem>

#include "analyzer/file_types.h"
#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {
std::string framed(const std::string& what) { return std::string(kAnalyzerCaption) + " [" + what + "]"; }
}  // namespace

// Loads a file as the canvas's picture, sized to it; false (nothing changed) when unreadable.
PictureLoad ChartFiles::loadPicture(const std::string& path) {
    std::shared_ptr<Canvas> picture = surface_.newPicture(1, 1);
    if (!picture) return {};
    PictureLoad loaded = picture->load(path);
    if (!loaded) return loaded;
    editor_.setBackground(picture);
    editor_.setCanvasSize(float(picture->width()) * kTwipsPerPixel, float(picture->height()) * kTwipsPerPixel);
    return loaded;
}

bool ChartFiles::showInitialPicture(const std::string& path) {
    editor_.clearObjects();
    editor_.setCurrentFile({});
    const bool loaded = static_cast<bool>(loadPicture(path));
    if (!loaded) {
        const auto [w, h] = view_.newPictureSize();
        editor_.setBackground(nullptr);
        editor_.setCanvasSize(w, h);
    }
    view_.canvasToOrigin();
    view_.arrangeScrollbars();
    editor_.setCaption(kAnalyzerCaption);
    editor_.Redraw();
    return loaded;
}

void ChartFiles::newPicture() {
    if (!editor_.confirmDiscard()) return;
    editor_.setCurrentFile({});
    view_.refreshFileList();
    const auto [w, h] = view_.newPictureSize();
    editor_.setBackground(nullptr);
    editor_.setCanvasSize(w, h);
    view_.canvasToOrigin();
    editor_.clearObjects();
    editor_.clearDirty();
    editor_.setCaption(framed("New File"));
    view_.arrangeScrollbars();
    editor_.Redraw();
}

void ChartFiles::openPicture(const std::string& path) {
    if (path == editor_.currentFile() || !editor_.confirmDiscard()) return;
    editor_.setCurrentFile(path);
    FileList_HighLight(path);
    editor_.setCaption("Loading ... ");
    editor_.disarm();
    editor_.clearObjects();
    view_.setBusy(true);
    const PictureLoad loaded = loadPicture(path);
    view_.setBusy(false);
    if (!loaded) {
        shell_.beep();
        editor_.setCaption(framed("Invalid picture"));
        editor_.Redraw();
        // A file that was not read at all (a device, too large) is named with the reason.
        if (!loaded.fileProblem.empty()) dialogs_.message(loaded.fileProblem, MessageIcon::Warning);
        return;
    }
    view_.canvasToOrigin();
    view_.arrangeScrollbars();
    editor_.setCaption(framed(path));
    editor_.Redraw();
}

// The save dialog starts where the picture being edited lives; a new picture
// (or one whose folder is gone) starts in the folder the list shows.
std::string ChartFiles::saveFolderFor(const std::string& path) const {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!path.empty() && !folder.empty() && std::filesystem::is_directory(folder, ec)) {
        std::string shown = folder.string();
        if (shown.back() != '/') shown += '/';
        return shown;
    }
    return view_.fileListFolder();
}

void ChartFiles::savePicture(const std::string& path, bool fromToolbar) {
    editor_.renderPreview();
    const auto chosen = dialogs_.saveFile("Save Picture As", saveFilter(path), saveFolderFor(path),
                                          path.empty() ? std::string() : fileNamePart(path));
    if (!chosen) {
        editor_.Redraw();
        return;
    }
    const std::string& file = *chosen;
    const SaveKind kind = saveKindOf(file);
    // The extension is checked before the objects are flattened, so a refused
    // save leaves the picture as it was.
    if (kind == SaveKind::Unsupported) {
        dialogs_.message("Image not saved. Please make sure the file extension is bmp, jpg, jpe or jpeg",
                         MessageIcon::Error, file);
        editor_.Redraw();
        return;
    }
    editor_.flatten();
    editor_.setCaption("Saving ...");
    // The user's own image: written durably; on failure the earlier file is kept.
    const bool written =
        surface_
            .save(file, kind == SaveKind::Jpeg ? ImageFormat::Jpeg : ImageFormat::Bmp, 98, files::Durability::Durable)
            .ok();
    if (!written) {
        if (kind == SaveKind::Jpeg)
            dialogs_.message("Failed to save the picture to the file: '" + file + "'", MessageIcon::Error);
        else dialogs_.message("Image not saved", MessageIcon::Error, file);
        editor_.setCaption(editor_.currentFile().empty() ? framed("* New File") : framed("* " + editor_.currentFile()));
        editor_.Redraw();
        return;
    }
    // The picture is what the file holds now (a JPEG's loss included).
    if (std::shared_ptr<Canvas> reloaded = surface_.newPicture(1, 1); reloaded && reloaded->load(file))
        editor_.setBackground(reloaded);
    editor_.clearDirty();
    editor_.setCaption(framed(file));
    if (fromToolbar) {
        editor_.setCurrentFile(file);
        FileList_HighLight(file);
    }
    editor_.Redraw();
}

void ChartFiles::deletePictureFile() {
    const std::string path = editor_.currentFile();
    if (path.empty()) {
        dialogs_.message("Please select a file, then click [delete] button to delete it", MessageIcon::Warning);
        return;
    }
    if (!dialogs_.question(text::upper(path) + "\r", "Delete following files?")) return;
    files::removeFile(path);
    events_.processEvents();
    view_.refreshFileList();
    newPicture();
}

void ChartFiles::FileList_HighLight(const std::string& path) {
    events_.processEvents();
    view_.refreshFileList();
    view_.selectFileListEntries(fileNamePart(path));
}

}  // namespace tavrix
