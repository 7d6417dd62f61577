#pragma once
// The pictures the chart analyzer works on: New, Open, Save (flattening the
// drawing objects into a bitmap or JPEG file) and Delete, and the file list's
// highlight. The window shows the file browser; this is what its buttons do.
#include <string>
#include <utility>

#include "analyzer/canvas_editor.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/shell.h"

namespace tavrix {

// The file browser and viewport as the file operations see them.
class FilesView {
public:
    virtual ~FilesView() = default;
    virtual std::string fileListFolder() const = 0;
    virtual void refreshFileList() = 0;
    // Selects every file list entry with this name (none when empty).
    virtual void selectFileListEntries(const std::string& name) = 0;
    virtual void setBusy(bool busy) = 0;
    // Canvas at (0, 0) and both bars at 0.
    virtual void canvasToOrigin() = 0;
    virtual void arrangeScrollbars() = 0;
    // The viewport area a new picture fills (twips).
    virtual std::pair<float, float> newPictureSize() const = 0;
};

class ChartFiles {
public:
    ChartFiles(CanvasEditor& editor, Canvas& surface, Dialogs& dialogs, Shell& shell, EventPump& events,
               FilesView& view)
        : editor_(editor), surface_(surface), dialogs_(dialogs), shell_(shell), events_(events), view_(view) {}

    // The picture shown when the window opens (the pane capture); false when it cannot be read.
    bool showInitialPicture(const std::string& path);
    void newPicture();
    // A click in the file list.
    void openPicture(const std::string& path);
    // Asks for a name and writes the flattened picture; `fromToolbar` makes it the current file.
    void savePicture(const std::string& path, bool fromToolbar);
    void deletePictureFile();
    void FileList_HighLight(const std::string& path);

private:
    PictureLoad loadPicture(const std::string& path);
    std::string saveFolderFor(const std::string& path) const;

    CanvasEditor& editor_;
    Canvas& surface_;
    Dialogs& dialogs_;
    Shell& shell_;
    EventPump& events_;
    FilesView& view_;
};

}  // namespace tavrix
