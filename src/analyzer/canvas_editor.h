#pragma once
// The chart analyzer's canvas editing: the object list, the selection, the
// tools, the mouse protocol with its rubber band, the attribute menu's
// actions, copy and paste, the dirty flag and undo. Driven by mouse calls in
// canvas twips; paints on a pixel canvas through the drawing objects.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analyzer/arrow_images.h"
#include "analyzer/attribute_menu.h"
#include "analyzer/draw.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"

namespace tavrix {

enum class Pointer { Arrow, Cross, SizeAll, SizeWE, SizeNS, SizeNWSE, SizeNESW, Busy };
enum class MouseButton { None, Left, Right, Middle };

inline constexpr const char* kAnalyzerCaption = "Chart Analyzer";

// What the window does for the editor.
struct EditorHooks {
    std::function<void(const std::string&)> setCaption;
    std::function<void(Pointer)> setPointer;
    std::function<void()> showAttributeMenu;                   // the popup at the pointer
    std::function<void()> arrangeScrollbars;                   // the canvas size changed
    std::function<void()> changed;                             // the canvas or the scratch picture needs repainting
    std::function<void(const std::string& path)> savePicture;  // the save prompt's Yes
};

// The scratch picture as the window shows it over the canvas.
struct ScratchView {
    std::shared_ptr<const Canvas> picture;
    bool visible = false;
    float x = 0, y = 0;  // twips
};

class CanvasEditor {
public:
    static constexpr std::size_t kUndoSteps = 50;

    CanvasEditor(Canvas& surface, Dialogs& dialogs, Clipboard& clipboard, const ArrowImages& arrows, EditorHooks hooks);

    // ---- picture and canvas ----
    // The background picture (nullptr: white); the canvas keeps its size.
    void setBackground(std::shared_ptr<Canvas> picture) { background_ = std::move(picture); }
    const Canvas* background() const { return background_.get(); }
    // Resizes the canvas (twips) and stores the size.
    void setCanvasSize(float width, float height);
    float canvasWidth() const { return float(surface_.width()) * kTwipsPerPixel; }
    float canvasHeight() const { return float(surface_.height()) * kTwipsPerPixel; }
    void storeCanvasSize();
    float storedWidth() const { return storedW_; }
    float storedHeight() const { return storedH_; }
    // The picture becomes the canvas as rendered now (objects included).
    void flatten();
    // Clears the canvas to its background and paints every object in order.
    void Redraw();
    // Redraw without picture frames or the selection's colour (for saves and region copies).
    void renderPreview();

    // ---- objects ----
    const std::vector<std::shared_ptr<DrawObject>>& objects() const { return objects_; }
    std::shared_ptr<DrawObject> selection() const { return m_SelectedObject; }
    std::shared_ptr<DrawObject> hitTest(float x, float y) const;
    void selectObject(std::shared_ptr<DrawObject> obj);
    // Appends an object (with its canvas) on top.
    void addObject(std::shared_ptr<DrawObject> obj);
    void clearObjects();

    // ---- dirty flag and file ----
    bool dirty() const { return dirty_; }
    void SetDirty();
    void clearDirty() { dirty_ = false; }
    bool confirmDiscard();
    const std::string& currentFile() const { return currentFile_; }
    void setCurrentFile(std::string path) { currentFile_ = std::move(path); }
    void setCaption(const std::string& caption);
    const std::string& caption() const { return caption_; }

    // ---- tools ----
    int tool() const { return tool_; }
    bool drawing() const { return drawing_; }
    const std::string& dragMode() const { return dragMode_; }
    bool preview() const { return m_Preview; }
    // What every toolbar button does first: tool 0, no drawing, arrow pointer.
    void disarm();
    // Tools 1-5 (shapes) and 10 (copy region).
    void armTool(int tool);
    // Starts placing an arrow of kind 6-9 (the blue image of its direction).
    void chooseArrow(int kind);
    // Starts placing the clipboard's picture, or warns when it holds none.
    void paste();
    // The clipboard's picture becomes the scratch picture (when the window opens).
    void takeClipboardPicture();

    // ---- mouse (canvas twips) ----
    void mouseDown(MouseButton button, float x, float y);
    void mouseMove(MouseButton button, float x, float y);
    void mouseUp(MouseButton button, float x, float y);
    // The pointer left the canvas: the scratch picture hides.
    void leaveCanvas();
    ScratchView scratch() const { return {PicTemp, scratchVisible_, scratchX_, scratchY_}; }
    struct Rect {
        float x1, y1, x2, y2;
    };
    Rect workingRect() const { return {x1_, y1_, x2_, y2_}; }

    // ---- attribute menu ----
    bool attributeMenuEnabled() const { return m_SelectedObject != nullptr; }
    std::array<bool, kAttrGroups> attributeGroupsEnabled() const;
    bool attributeChecked(const AttrItem& item) const;
    void chooseAttribute(const AttrItem& item);
    void copySelectedObject();
    void deleteSelectedObject();
    void bringToTop();
    void sendToBack();

    // ---- keys ----
    // Moves the selection by whole pixels.
    void nudge(int dxPixels, int dyPixels);
    // Escape: a tool is disarmed; an object being dragged goes back.
    void escape();
    bool canUndo() const { return !undo_.empty(); }
    void undo();
    // Takes back the last undo; any new change forgets what could be redone.
    bool canRedo() const { return !redo_.empty(); }
    void redo();

private:
    using ObjectList = std::vector<std::shared_ptr<DrawObject>>;
    ObjectList cloneList() const;
    void rememberForUndo();
    void abandonDrag();
    void afterAttributeChange();
    void startBand();
    void drawBand();
    void eraseBand();
    void updateRect(MouseButton button, float x, float y);
    void followWithScratch();
    void placeScratch();
    void finishPlacing(std::shared_ptr<DrawObject> obj);
    bool copyRegion();
    std::shared_ptr<DrawObject> successor();
    void growCanvasToScratch(bool store);
    void pointerForDragMode(const std::string& mode);
    void changed() const {
        if (hooks_.changed) hooks_.changed();
    }

    Canvas& surface_;
    Dialogs& dialogs_;
    Clipboard& clipboard_;
    const ArrowImages& arrows_;
    EditorHooks hooks_;
    RenderState render_;
    bool& m_Preview;

    std::shared_ptr<Canvas> background_;
    ObjectList objects_;
    std::shared_ptr<DrawObject> m_SelectedObject;
    int tool_ = 0;
    bool drawing_ = false;
    bool placing_ = false;  // a picture follows the pointer until a click drops it
    std::string dragMode_;
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    float anchorX_ = 0, anchorY_ = 0;
    std::unique_ptr<DrawObject> remembered_;
    bool bandShown_ = false;
    std::shared_ptr<const Canvas> PicTemp;
    bool scratchVisible_ = false;
    float scratchX_ = 0, scratchY_ = 0;
    bool dirty_ = false;
    std::string currentFile_;
    std::string caption_;
    float storedW_ = 0, storedH_ = 0;
    std::deque<ObjectList> undo_;
    std::deque<ObjectList> redo_;
};

}  // namespace tavrix
