/*
 * Edits the analyzer picture's drawing objects on one surface canvas. It holds the object list
 * (drawn in list order, so the last one is on top), the selection, the armed tool, a rubber band
 * and bounded undo/redo stacks of cloned lists. mouseDown either starts a new shape or lifts the
 * hit object out of the list. mouseMove erases and redraws an inverted band. mouseUp turns the
 * final rectangle into an object through successor. Pasted, copied and arrow pictures instead
 * follow the mouse as a scratch picture and are placed on a left click. Coordinates are in twips
 * and become pixels only at the surface.
 */
#include "analyzer/canvas_editor.h"

#include <algorithm>
#include <cmath>

#include "analyzer/draw_kinds.h"

namespace tavrix {

namespace {

// Rounds to the nearest whole pixel, so a length under half a pixel becomes 0.
int pixels(float twips) { return int(std::lround(twips / kTwipsPerPixel)); }

}  // namespace

CanvasEditor::CanvasEditor(Canvas& surface, Dialogs& dialogs, Clipboard& clipboard, const ArrowImages& arrows,
                           EditorHooks hooks)
    : surface_(surface),
      dialogs_(dialogs),
      clipboard_(clipboard),
      arrows_(arrows),
      hooks_(std::move(hooks)),
      m_Preview(render_.preview) {
    // Every object reaches render_ through addObject, and arrow objects find their images through
    // it.
    render_.arrows = &arrows_;
    storeCanvasSize();
}

// ---------------------------------------------------------------- picture

void CanvasEditor::setCanvasSize(float width, float height) {
    // The surface keeps at least one pixel each way. It is reset only when the pixel size really
    // changes, so an unchanged size keeps the current drawing.
    const int w = std::max(1, pixels(width));
    const int h = std::max(1, pixels(height));
    if (w != surface_.width() || h != surface_.height()) surface_.reset(w, h);
    storeCanvasSize();
}

void CanvasEditor::storeCanvasSize() {
    // The stored size is the canvas size before a picture drag grows it. growCanvasToScratch
    // measures against it, so the canvas can shrink back while the picture moves.
    storedW_ = canvasWidth();
    storedH_ = canvasHeight();
}

// Copies the surface as it is now into background_. Later Redraws paint that copy under the
// objects, so whatever is drawn at that moment becomes background. If no picture can be made, the
// old background stays.
void CanvasEditor::flatten() {
    auto picture = surface_.newPicture(surface_.width(), surface_.height());
    if (!picture) return;
    picture->copyFrom(surface_, 0, 0, surface_.width(), surface_.height(), 0, 0);
    background_ = std::move(picture);
}

void CanvasEditor::Redraw() {
    // A full repaint covers the scratch picture and the band, so both flags are cleared, and
    // invert mode is switched off so objects paint normally.
    scratchVisible_ = false;
    surface_.setInvert(false);
    const int w = surface_.width(), h = surface_.height();
    // The background covers the whole canvas when the sizes match; otherwise white shows around it.
    if (!background_ || background_->width() != w || background_->height() != h) surface_.reset(w, h);
    if (background_)
        surface_.copyFrom(*background_, 0, 0, std::min(w, background_->width()), std::min(h, background_->height()), 0,
                          0);
    for (const auto& o : objects_) o->Draw();
    bandShown_ = false;
    changed();
}

// The selection's red is an editing mark, not part of the picture: a save or a
// region copy paints the selected object in its own colours.
void CanvasEditor::renderPreview() {
    // Each object's Selected flag is what paints it red. It is cleared just for this repaint and
    // then restored, so the editor still shows the selection afterwards.
    m_Preview = true;
    if (m_SelectedObject) m_SelectedObject->Selected = false;
    Redraw();
    if (m_SelectedObject) m_SelectedObject->Selected = true;
    m_Preview = false;
}

// ---------------------------------------------------------------- objects

std::shared_ptr<DrawObject> CanvasEditor::hitTest(float x, float y) const {
    // Searches from the end of the list, so the object drawn last (the topmost) wins an overlap.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if ((*it)->IsAt(x, y)) return *it;
    return nullptr;
}

void CanvasEditor::selectObject(std::shared_ptr<DrawObject> obj) {
    // Redraw follows, so the red mark moves at once. Passing nullptr only clears the selection.
    if (m_SelectedObject) m_SelectedObject->Selected = false;
    m_SelectedObject = std::move(obj);
    if (m_SelectedObject) m_SelectedObject->Selected = true;
    Redraw();
}

void CanvasEditor::addObject(std::shared_ptr<DrawObject> obj) {
    // Objects draw onto this editor's surface and share its render state, so every object enters
    // the list through here.
    obj->picCanvas = &surface_;
    obj->render = &render_;
    objects_.push_back(std::move(obj));
}

void CanvasEditor::clearObjects() {
    objects_.clear();
    if (m_SelectedObject) m_SelectedObject->Selected = false;
    m_SelectedObject.reset();
    // The snapshots hold the cleared objects, so both stacks are emptied with them.
    undo_.clear();
    redo_.clear();
}

// ---------------------------------------------------------------- dirty flag

void CanvasEditor::setCaption(const std::string& caption) {
    caption_ = caption;
    if (hooks_.setCaption) hooks_.setCaption(caption);
}

void CanvasEditor::SetDirty() {
    // The caption changes only on the first change after a clean state. For example, with
    // currentFile_ "a.pic" the caption becomes the analyzer caption plus " [* a.pic]".
    if (dirty_) return;
    dirty_ = true;
    setCaption(currentFile_.empty() ? std::string(kAnalyzerCaption) + " [* New File]"
                                    : std::string(kAnalyzerCaption) + " [* " + currentFile_ + "]");
}

bool CanvasEditor::confirmDiscard() {
    if (!dirty_) return true;
    switch (dialogs_.askYesNoCancel("The picture has been changed. Do you want to save it?", currentFile_)) {
        case Answer::Yes:
            // The save hook is expected to clear dirty_. If it does not, or no hook is set, false
            // keeps the picture.
            if (hooks_.savePicture) hooks_.savePicture(currentFile_);
            return !dirty_;
        case Answer::No:
            dirty_ = false;
            return true;
        case Answer::Cancel:
            return false;
    }
    return false;
}

// ---------------------------------------------------------------- tools

void CanvasEditor::disarm() {
    // abandonDrag needs drawing_ still true, so it must run before the flags below are reset.
    abandonDrag();
    tool_ = 0;
    drawing_ = false;
    placing_ = false;
    surface_.setInvert(false);
    if (scratchVisible_) {
        scratchVisible_ = false;
        changed();
    }
    if (hooks_.setPointer) hooks_.setPointer(Pointer::Arrow);
}

void CanvasEditor::armTool(int tool) {
    disarm();
    tool_ = tool;
    if (hooks_.setPointer) hooks_.setPointer(Pointer::Cross);
}

void CanvasEditor::chooseArrow(int kind) {
    disarm();
    static constexpr struct {
        int kind;
        ArrowDirection direction;
    } directions[] = {{kKindUpArrow, ArrowDirection::Up},
                      {kKindDownArrow, ArrowDirection::Down},
                      {kKindLeftArrow, ArrowDirection::Left},
                      {kKindRightArrow, ArrowDirection::Right}};
    for (const auto& d : directions)
        if (d.kind == kind) PicTemp = arrows_.image(arrowImageNumber(d.direction, kBlueColorNumber));
    if (!PicTemp) return;
    tool_ = kind;
    storeCanvasSize();
    if (hooks_.setPointer) hooks_.setPointer(Pointer::Cross);
    drawing_ = true;
    placing_ = true;
    dragMode_.clear();
    selectObject(nullptr);
}

void CanvasEditor::takeClipboardPicture() {
    if (clipboard_.hasImage())
        if (auto picture = clipboard_.image(surface_)) PicTemp = std::move(picture);
}

void CanvasEditor::paste() {
    disarm();
    // Pasting puts the editor in placing mode: the clipboard picture follows the mouse until a
    // left click places it.
    std::shared_ptr<Canvas> picture = clipboard_.hasImage() ? clipboard_.image(surface_) : nullptr;
    if (!picture) {
        dialogs_.message("No image on clipboard. Please COPY something to clipboard before PASTE",
                         MessageIcon::Warning);
        tool_ = 0;
        return;
    }
    tool_ = kKindPicture;
    PicTemp = std::move(picture);
    storeCanvasSize();
    if (hooks_.setPointer) hooks_.setPointer(Pointer::Cross);
    drawing_ = true;
    placing_ = true;
    dragMode_.clear();
    selectObject(nullptr);
}

// ---------------------------------------------------------------- rubber band

void CanvasEditor::startBand() {
    surface_.setInvert(true);
    surface_.setPen({{0, 0, 0}, 1, DashStyle::Solid});
    // bandShown_ starts false, and drawBand flips it to true. Drawing the same band again in
    // invert mode takes it off.
    bandShown_ = false;
    drawBand();
}

// Draws the band for the tool in the reversible mode; pictures show the scratch picture instead.
void CanvasEditor::drawBand() {
    // Picture kinds show the scratch picture rather than an outline and never toggle bandShown_.
    if (isPictureKind(tool_)) {
        followWithScratch();
        return;
    }
    surface_.setInvert(true);
    surface_.setPen({{0, 0, 0}, 1, DashStyle::Solid});
    switch (tool_) {
        case kKindLine:
            surface_.line(px(x1_), px(y1_), px(x2_), px(y2_));
            break;
        case kKindEllipse:
            drawEllipseInBox(surface_, x1_, y1_, x2_, y2_, false, {});
            break;
        case kKindFibo:
            drawFibonacci(surface_, x1_, y1_, x2_, y2_, false, {});
            break;
        default:
            surface_.box(px(x1_), px(y1_), px(x2_), px(y2_), false, {});
            break;  // text, box, copy
    }
    // Each call either shows or removes the band, so the flag tracks which one happened.
    bandShown_ = !bandShown_;
    changed();
}

void CanvasEditor::eraseBand() {
    if (bandShown_ && !isPictureKind(tool_)) drawBand();
}

void CanvasEditor::followWithScratch() {
    if (!PicTemp) return;
    // The far corner comes from the picture's pixel size. For example, a 21-pixel arrow gives x2_
    // = x1_ + 21 * kTwipsPerPixel.
    x2_ = x1_ + float(PicTemp->width()) * kTwipsPerPixel;
    y2_ = y1_ + float(PicTemp->height()) * kTwipsPerPixel;
    scratchX_ = x1_;
    scratchY_ = y1_;
    scratchVisible_ = true;
    growCanvasToScratch(false);
    changed();
}

// The canvas reaches the scratch picture's right and bottom edges when they lie past the stored size.
void CanvasEditor::growCanvasToScratch(bool store) {
    // Suppose the stored width is 100 px and the picture's right edge reaches 130 px: the canvas
    // becomes 130 px wide. Moving the picture back to 90 px returns it to 100 px. setCanvasSize
    // overwrites the stored size and Redraw clears scratchVisible_, so both are put back
    // afterwards. Only store = true makes the growth permanent.
    const float w = std::max(storedW_, x2_);
    const float h = std::max(storedH_, y2_);
    if (pixels(w) != surface_.width() || pixels(h) != surface_.height()) {
        const float keepW = storedW_, keepH = storedH_;
        const bool keepVisible = scratchVisible_;
        setCanvasSize(w, h);
        storedW_ = keepW, storedH_ = keepH;
        Redraw();
        scratchVisible_ = keepVisible;
        if (hooks_.arrangeScrollbars) hooks_.arrangeScrollbars();
    }
    if (store) storeCanvasSize();
}

void CanvasEditor::updateRect(MouseButton button, float x, float y) {
    // While no button is held, a picture's top-left corner follows the mouse, and
    // followWithScratch derives the other corner.
    if (isPictureKind(tool_) && button == MouseButton::None) {
        x1_ = x;
        y1_ = y;
        return;
    }
    // OBJ shifts the whole rectangle by the mouse's offset from the anchor. L, R, U and D move one
    // edge. Every other mode moves (x2_, y2_), which mouseDown set to the grabbed corner.
    if (dragMode_ == "OBJ" && m_SelectedObject) {
        const DrawObject& o = *m_SelectedObject;
        x1_ = o.m_X1 + (x - anchorX_);
        y1_ = o.m_Y1 + (y - anchorY_);
        x2_ = o.m_X2 + (x - anchorX_);
        y2_ = o.m_Y2 + (y - anchorY_);
    } else if (dragMode_ == "L") {
        x1_ = x;
    } else if (dragMode_ == "R") {
        x2_ = x;
    } else if (dragMode_ == "U") {
        y1_ = y;
    } else if (dragMode_ == "D") {
        y2_ = y;
    } else {
        x2_ = x;
        y2_ = y;
    }
}

void CanvasEditor::pointerForDragMode(const std::string& mode) {
    static const struct {
        const char* mode;
        Pointer pointer;
    } table[] = {{"OBJ", Pointer::SizeAll}, {"L", Pointer::SizeWE},    {"R", Pointer::SizeWE},
                 {"U", Pointer::SizeNS},    {"D", Pointer::SizeNS},    {"LU", Pointer::SizeNWSE},
                 {"RD", Pointer::SizeNWSE}, {"LD", Pointer::SizeNESW}, {"RU", Pointer::SizeNESW}};
    // Modes not in the table, the empty mode included, keep the plain arrow pointer.
    Pointer p = Pointer::Arrow;
    for (const auto& row : table)
        if (mode == row.mode) p = row.pointer;
    if (hooks_.setPointer) hooks_.setPointer(p);
}

// ---------------------------------------------------------------- mouse

void CanvasEditor::mouseDown(MouseButton button, float x, float y) {
    // In placing mode only a left click acts: it places the picture at the click. Other buttons
    // are ignored.
    if (placing_) {
        if (button == MouseButton::Left) {
            x1_ = x;
            y1_ = y;
            followWithScratch();
            placeScratch();
        }
        return;
    }
    dragMode_.clear();
    if (m_Preview) {
        m_Preview = false;
        Redraw();
    }
    anchorX_ = x;
    anchorY_ = y;
    if (tool_ != kKindPicture) storeCanvasSize();
    // With no tool armed, a press selects the object under the mouse. A right press opens the
    // attribute menu, and a left press starts moving or resizing it.
    if (tool_ == 0) {
        selectObject(hitTest(x, y));
        if (!m_SelectedObject) return;
        if (button == MouseButton::Right) {
            if (hooks_.showAttributeMenu) hooks_.showAttributeMenu();
            return;
        }
        DrawObject& o = *m_SelectedObject;
        // The snapshot is taken before the object is lifted, so both undo and abandonDrag can put
        // it back.
        rememberForUndo();
        tool_ = o.mObjType;
        // The clone keeps the object's attributes for mouseUp, which builds a new object from the
        // dragged rectangle.
        remembered_ = o.clone();
        PicTemp = o.Picture0;
        drawing_ = true;
        dragMode_ = o.GetDragMode(x, y);
        // The grabbed corner is the one that moves with the mouse.
        if (dragMode_ == "LU") {
            // For example, grabbing the left-upper corner sets x2_ = m_X1 and y2_ = m_Y1, so the
            // mouse moves that corner while the opposite one stays fixed.
            x1_ = o.m_X2, y1_ = o.m_Y2, x2_ = o.m_X1, y2_ = o.m_Y1;
        } else if (dragMode_ == "LD") {
            x1_ = o.m_X2, y1_ = o.m_Y1, x2_ = o.m_X1, y2_ = o.m_Y2;
        } else if (dragMode_ == "RU") {
            x1_ = o.m_X1, y1_ = o.m_Y2, x2_ = o.m_X2, y2_ = o.m_Y1;
        } else {
            x1_ = o.m_X1, y1_ = o.m_Y1, x2_ = o.m_X2, y2_ = o.m_Y2;
        }
        // The object is taken out of the list so Redraw paints it without it; during the drag only
        // the band shows it.
        objects_.erase(std::remove(objects_.begin(), objects_.end(), m_SelectedObject), objects_.end());
        Redraw();
        startBand();
        return;
    }
    if (button != MouseButton::Left) return;
    drawing_ = true;
    x1_ = x2_ = x;
    y1_ = y2_ = y;
    startBand();
}

void CanvasEditor::mouseMove(MouseButton button, float x, float y) {
    if (!drawing_) {
        // Hover selection and drag pointers happen only with no button held, no tool armed and a
        // changed picture.
        if (button != MouseButton::None || tool_ != 0 || !dirty_) return;
        auto hit = hitTest(x, y);
        if (hit != m_SelectedObject) selectObject(hit);
        if (m_SelectedObject) {
            dragMode_ = m_SelectedObject->GetDragMode(x, y);
            pointerForDragMode(dragMode_);
        } else if (hooks_.setPointer) {
            hooks_.setPointer(Pointer::Arrow);
        }
        return;
    }
    // While placing, moves with a button held are ignored; only plain moves carry the picture.
    if (placing_ && button != MouseButton::None) return;
    eraseBand();
    updateRect(button, x, y);
    drawBand();
}

void CanvasEditor::mouseUp(MouseButton, float, float) {
    if (!drawing_ || placing_) return;
    eraseBand();
    // An empty copy region, or one whose picture cannot be made, cancels the tool without adding
    // an object.
    if (tool_ == kKindCopyRegion && !copyRegion()) {
        disarm();
        Redraw();
        return;
    }
    // A non-empty drag mode means an existing object was moved. Its snapshot was taken in
    // mouseDown, so only new objects take one here.
    const bool moved = !dragMode_.empty();
    if (!moved) rememberForUndo();
    auto obj = successor();
    if (isPictureKind(tool_)) growCanvasToScratch(true);
    if (moved) {
        // The new object from successor gets the lifted object's colours, text and other
        // attributes, and its picture is kept.
        copyAttributes(*remembered_, *obj);
        obj->Picture0 = PicTemp;
    }
    obj->Selected = true;
    addObject(obj);
    selectObject(obj);
    SetDirty();
    drawing_ = false;
    tool_ = 0;
    remembered_.reset();
    if (hooks_.setPointer) hooks_.setPointer(Pointer::Arrow);
    surface_.setInvert(false);
    Redraw();
}

// The object the finished drag makes: a box kind from the rectangle's corners,
// a line as drawn, a picture over the working rectangle.
std::shared_ptr<DrawObject> CanvasEditor::successor() {
    std::shared_ptr<DrawObject> obj = makeDrawObject(tool_, PicTemp);
    // Lines keep their drawn direction and pictures their working rectangle. Box kinds go through
    // SetCoordinates.
    if (tool_ == kKindLine || isPictureKind(tool_)) {
        obj->m_X1 = x1_, obj->m_Y1 = y1_, obj->m_X2 = x2_, obj->m_Y2 = y2_;
        obj->mObjType = tool_;
    } else {
        obj->SetCoordinates(x1_, y1_, x2_, y2_);
    }
    return obj;
}

// The copy region becomes the scratch picture and the clipboard's picture, and
// the tool turns to a picture lying exactly over the copied area.
bool CanvasEditor::copyRegion() {
    // The corners are put in order. For example, x1_ = 300 and x2_ = 100 give left = 100 and w =
    // 200.
    const float left = std::min(x1_, x2_), top = std::min(y1_, y2_);
    const float w = std::fabs(x2_ - x1_), h = std::fabs(y2_ - y1_);
    const int wp = pixels(w), hp = pixels(h);
    if (wp < 1 || hp < 1) return false;  // nothing to copy
    x1_ = left, y1_ = top, x2_ = left + w, y2_ = top + h;
    // The region is copied from a repaint without the selection's red, so the copy shows the
    // object's own colours.
    renderPreview();
    std::shared_ptr<Canvas> picture = surface_.newPicture(wp, hp);
    if (!picture) return false;
    picture->copyFrom(surface_, pixels(left), pixels(top), wp, hp, 0, 0);
    PicTemp = picture;
    clipboard_.setImage(*picture);
    tool_ = kKindPicture;
    return true;
}

void CanvasEditor::placeScratch() {
    rememberForUndo();
    // A placed picture takes the scratch rectangle that followWithScratch last computed.
    std::shared_ptr<DrawObject> obj = makeDrawObject(tool_, PicTemp);
    obj->m_X1 = x1_, obj->m_Y1 = y1_, obj->m_X2 = x2_, obj->m_Y2 = y2_;
    obj->mObjType = tool_;
    finishPlacing(std::move(obj));
}

void CanvasEditor::finishPlacing(std::shared_ptr<DrawObject> obj) {
    obj->Selected = true;
    addObject(obj);
    SetDirty();
    drawing_ = false;
    placing_ = false;
    tool_ = 0;
    if (hooks_.setPointer) hooks_.setPointer(Pointer::Arrow);
    surface_.setInvert(false);
    // The canvas keeps any growth the placed picture needs, and that size becomes the new stored
    // size.
    growCanvasToScratch(true);
    selectObject(obj);
    if (hooks_.arrangeScrollbars) hooks_.arrangeScrollbars();
    Redraw();
}

void CanvasEditor::leaveCanvas() {
    if (!scratchVisible_) return;
    scratchVisible_ = false;
    changed();
}

// ---------------------------------------------------------------- attribute menu

std::array<bool, kAttrGroups> CanvasEditor::attributeGroupsEnabled() const {
    // With nothing selected, every group is disabled.
    if (!m_SelectedObject) return {};
    return groupsEnabledFor(m_SelectedObject->mObjType);
}

bool CanvasEditor::attributeChecked(const AttrItem& item) const {
    return m_SelectedObject && isChecked(*m_SelectedObject, item);
}

void CanvasEditor::afterAttributeChange() {
    SetDirty();
    Redraw();
}

void CanvasEditor::chooseAttribute(const AttrItem& item) {
    if (!m_SelectedObject) return;
    rememberForUndo();
    if (item.group == AttrGroup::EnterText) {
        // A cancelled or empty answer keeps the old text.
        if (auto text = dialogs_.input("Please enter text", {}, m_SelectedObject->PrintText); text && !text->empty())
            m_SelectedObject->PrintText = *text;
    } else {
        applyAttribute(*m_SelectedObject, item);
    }
    afterAttributeChange();
}

void CanvasEditor::copySelectedObject() {
    if (!m_SelectedObject) return;
    rememberForUndo();
    // The copy lies exactly over the original and is unselected, so the original stays selected.
    std::shared_ptr<DrawObject> copy = m_SelectedObject->clone();
    copy->Selected = false;
    addObject(std::move(copy));
    dialogs_.message("Copy Sucessfully. The new object is overlay on the old one, you can drag it to other position",
                     MessageIcon::Information);
    afterAttributeChange();
}

void CanvasEditor::deleteSelectedObject() {
    if (!m_SelectedObject) return;
    if (dialogs_.question("Delete selected object?")) {
        rememberForUndo();
        objects_.erase(std::remove(objects_.begin(), objects_.end(), m_SelectedObject), objects_.end());
        selectObject(nullptr);
    }
    afterAttributeChange();
}

void CanvasEditor::bringToTop() {
    if (!m_SelectedObject) return;
    rememberForUndo();
    objects_.erase(std::remove(objects_.begin(), objects_.end(), m_SelectedObject), objects_.end());
    // The end of the list is drawn last and hit-tested first.
    objects_.push_back(m_SelectedObject);
    afterAttributeChange();
}

void CanvasEditor::sendToBack() {
    if (!m_SelectedObject) return;
    rememberForUndo();
    objects_.erase(std::remove(objects_.begin(), objects_.end(), m_SelectedObject), objects_.end());
    objects_.insert(objects_.begin(), m_SelectedObject);
    afterAttributeChange();
}

// ---------------------------------------------------------------- keys and undo

void CanvasEditor::nudge(int dxPixels, int dyPixels) {
    if (!m_SelectedObject || drawing_) return;
    rememberForUndo();
    // Pixel steps are converted to twips before moving both corners.
    const float dx = float(dxPixels) * kTwipsPerPixel, dy = float(dyPixels) * kTwipsPerPixel;
    DrawObject& o = *m_SelectedObject;
    o.m_X1 += dx, o.m_X2 += dx, o.m_Y1 += dy, o.m_Y2 += dy;
    afterAttributeChange();
}

// An object being dragged goes back into the list where it was.
void CanvasEditor::abandonDrag() {
    // This acts only while an existing object is being dragged. It restores the snapshot taken in
    // mouseDown, which still holds the lifted object, and pops it so undo does not repeat it.
    if (!drawing_ || dragMode_.empty() || !m_SelectedObject || undo_.empty()) return;
    eraseBand();
    objects_ = undo_.back();
    undo_.pop_back();
    m_SelectedObject->Selected = false;
    m_SelectedObject.reset();
    dragMode_.clear();
    remembered_.reset();
    drawing_ = false;
    Redraw();
}

void CanvasEditor::escape() {
    disarm();
    Redraw();
}

CanvasEditor::ObjectList CanvasEditor::cloneList() const {
    ObjectList copy;
    for (const auto& o : objects_) {
        // Snapshots hold clones, so later edits to live objects cannot change them. Selected is
        // cleared in each clone so a restored list shows no red.
        std::shared_ptr<DrawObject> c = o->clone();
        c->Selected = false;
        copy.push_back(std::move(c));
    }
    return copy;
}

void CanvasEditor::rememberForUndo() {
    undo_.push_back(cloneList());
    // The oldest snapshot is dropped past kUndoSteps. Any new edit empties the redo stack.
    if (undo_.size() > kUndoSteps) undo_.pop_front();
    redo_.clear();
}

void CanvasEditor::undo() {
    if (undo_.empty() || drawing_) return;
    // The current list goes to redo before the snapshot replaces it. The selection is dropped
    // because the old selected pointer is not in the restored list.
    redo_.push_back(cloneList());
    objects_ = undo_.back();
    undo_.pop_back();
    if (m_SelectedObject) m_SelectedObject->Selected = false;
    m_SelectedObject.reset();
    SetDirty();
    Redraw();
}

void CanvasEditor::redo() {
    if (redo_.empty() || drawing_) return;
    undo_.push_back(cloneList());
    // This mirrors undo, with the same kUndoSteps bound on the undo stack.
    if (undo_.size() > kUndoSteps) undo_.pop_front();
    objects_ = redo_.back();
    redo_.pop_back();
    if (m_SelectedObject) m_SelectedObject->Selected = false;
    m_SelectedObject.reset();
    SetDirty();
    Redraw();
}

}  // namespace tavrix
