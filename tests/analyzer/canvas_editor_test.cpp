// The canvas editor driven by mouse calls on the recording canvas.
#include <gtest/gtest.h>

#include "analyzer/canvas_editor.h"
#include "analyzer/draw_kinds.h"
#include "fakes.h"

namespace tavrix {
namespace {

using test::RecordingCanvas;
using Op = RecordingCanvas::Op;
// Shorthands for the buttons passed to the editor's mouse calls; None is a move with no button
// held, as used for hovering and for placing a pasted picture or an arrow.
constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;
constexpr auto None = MouseButton::None;

// Builds one editor over a recording canvas with scripted dialogs and an in-memory clipboard. The
// hook lambdas record captions, pointer shapes, menu openings, scroll-bar arrangements and save
// paths, so each test can check what the editor asked of its window.
class EditorTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, and the editor is declared last, so the surface,
    // fakes and recording fields exist before hooks() hands the editor lambdas that capture this.
    // arrows is built from the surface and must come after it.
    EditorTest() : surface(make()), arrows(surface), editor(surface, dialogs, clipboard, arrows, hooks()) {}

    static RecordingCanvas make() {
        RecordingCanvas c;
        // 200 by 150 pixels. At the 15 twips per pixel these tests rely on, that is the 3000 by
        // 2250 twip canvas named in the paste test; every mouse coordinate below is in twips.
        c.reset(200, 150);
        return c;
    }
    EditorHooks hooks() {
        EditorHooks h;
        h.setCaption = [this](const std::string& c) { captions.push_back(c); };
        h.setPointer = [this](Pointer p) { pointer = p; };
        h.showAttributeMenu = [this] { ++menus; };
        h.arrangeScrollbars = [this] { ++arranged; };
        // Records the path and marks the editor clean only when saveSucceeds is set, so
        // confirmDiscard can be driven through a failing save.
        h.savePicture = [this](const std::string& path) {
            saves.push_back(path);
            if (saveSucceeds) editor.clearDirty();
        };
        return h;
    }
    // A drag with the left button from one point to another.
    void drag(float x1, float y1, float x2, float y2) {
        // A drag is a press, a move to the midpoint, a move to the end and a release, so the
        // editor sees two moves between press and release.
        editor.mouseDown(L, x1, y1);
        editor.mouseMove(L, (x1 + x2) / 2, (y1 + y2) / 2);
        editor.mouseMove(L, x2, y2);
        editor.mouseUp(L, x2, y2);
    }
    void draw(int tool, float x1, float y1, float x2, float y2) {
        // Arms a drawing tool and drags it out. The tool disarms after one object, so each object
        // needs its own call.
        editor.armTool(tool);
        drag(x1, y1, x2, y2);
    }
    // Compares exactly, since every coordinate in these tests is a whole number of twips.
    static void expectCorners(const DrawObject& o, float x1, float y1, float x2, float y2) {
        EXPECT_EQ(o.m_X1, x1);
        EXPECT_EQ(o.m_Y1, y1);
        EXPECT_EQ(o.m_X2, x2);
        EXPECT_EQ(o.m_Y2, y2);
    }

    RecordingCanvas surface;
    test::ScriptedDialogs dialogs;
    test::MemoryClipboard clipboard;
    ArrowImages arrows;
    std::vector<std::string> captions, saves;
    Pointer pointer = Pointer::Arrow;
    int menus = 0, arranged = 0;
    bool saveSucceeds = true;
    CanvasEditor editor;
};

// Rectangles are normalised so x1,y1 is the top-left corner, whichever way the drag went. Each new
// object becomes the selection, and the previous one loses its Selected flag.
TEST_F(EditorTest, ABoxDrawnEitherWayIsTheSameObject) {
    draw(kKindRectangle, 150, 300, 1500, 900);
    draw(kKindRectangle, 1500, 900, 150, 300);
    ASSERT_EQ(editor.objects().size(), 2u);
    for (const auto& o : editor.objects()) {
        EXPECT_EQ(o->mObjType, kKindRectangle);
        expectCorners(*o, 150, 300, 1500, 900);
    }
    EXPECT_EQ(editor.tool(), 0);  // the tool disarms after one object
    EXPECT_FALSE(editor.drawing());
    EXPECT_TRUE(editor.dirty());
    EXPECT_EQ(editor.selection(), editor.objects().back());
    EXPECT_TRUE(editor.objects().back()->Selected);
    EXPECT_FALSE(editor.objects().front()->Selected);
}

// Lines are not normalised: a drag from top-right to bottom-left keeps x1 = 1500 and x2 = 150.
TEST_F(EditorTest, ALineKeepsItsDirection) {
    draw(kKindLine, 1500, 300, 150, 900);
    ASSERT_EQ(editor.objects().size(), 1u);
    expectCorners(*editor.objects()[0], 1500, 300, 150, 900);
}

TEST_F(EditorTest, TheRubberBandIsDrawnReversiblyAndErased) {
    editor.armTool(kKindEllipse);
    // Clearing the recorded calls leaves only the rubber-band calls and the final drawing calls to
    // count.
    surface.calls.clear();
    editor.mouseDown(L, 150, 150);
    editor.mouseMove(L, 900, 600);
    editor.mouseMove(L, 1200, 750);
    // Between press and release the canvas stays in inverting mode, so drawing the same band twice
    // restores the pixels under it.
    EXPECT_TRUE(surface.inverting());
    auto bands = surface.of(Op::Ellipse);
    // The first band (zero size) draws nothing; then drawn, erased, drawn again.
    ASSERT_EQ(bands.size(), 3u);
    for (const auto& b : bands) EXPECT_TRUE(b.invert);
    EXPECT_DOUBLE_EQ(bands[0].x2, bands[1].x2);  // the erase repeats the band
    // The third band ends at the latest point: 1200 twips / 15 = 80, so band coordinates are
    // recorded in pixels.
    EXPECT_DOUBLE_EQ(bands[2].x2, 80);
    editor.mouseUp(L, 1200, 750);
    // Releasing the button leaves inverting mode before the object is drawn for real.
    EXPECT_FALSE(surface.inverting());
    auto all = surface.of(Op::Ellipse);
    EXPECT_FALSE(all.back().invert);      // the object itself, in copy mode
    EXPECT_EQ(all.size(), 4u + 1u + 1u);  // the last band erased, then select and final redraw
}

TEST_F(EditorTest, DraggingAHandleMovesThatEdgeAndNormalises) {
    struct Case {
        float grabX, grabY, toX, toY;
        float x1, y1, x2, y2;
    };
    // clang-format off
    const Case cases[] = {
        {30, 500, 1500, 400, 1000, 0, 1500, 1000},   // left edge past the right edge
        {970, 500, 1200, 0, 0, 0, 1200, 1000},       // right edge
        {500, 30, 0, 1300, 0, 1000, 1000, 1300},     // top edge past the bottom
        {30, 30, 1200, 1300, 1000, 1000, 1200, 1300},  // the top-left corner past the other
        {970, 30, 1100, -200, 0, -200, 1100, 1000},  // top-right corner
        {30, 970, 200, 1100, 200, 0, 1000, 1100},    // bottom-left corner
        {500, 500, 700, 600, 200, 100, 1200, 1100},  // the whole box
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case starts from a fresh box, so earlier edits don't carry over.
        editor.clearObjects();
        draw(kKindRectangle, 0, 0, 1000, 1000);
        // A colour set on the original must survive the edit, which shows the edited object keeps
        // its attributes.
        editor.objects()[0]->ForeColor = 255;
        drag(c.grabX, c.grabY, c.toX, c.toY);
        ASSERT_EQ(editor.objects().size(), 1u);
        SCOPED_TRACE(std::to_string(c.grabX) + "," + std::to_string(c.grabY));
        expectCorners(*editor.objects()[0], c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(editor.objects()[0]->ForeColor, 255);  // attributes follow
    }
}

// The click at 200,200 lies inside the rectangle only, since the ellipse starts at 500,500. The
// rectangle moves to the end of the list, where it is drawn topmost, as a new object with the same
// corners and FillStyle.
TEST_F(EditorTest, AClickBringsAnObjectToTheTop) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    editor.objects()[0]->FillStyle = 0;
    draw(kKindEllipse, 500, 500, 1500, 1500);
    // Kept to show that the object on top afterwards is a different allocation.
    const DrawObject* first = editor.objects()[0].get();
    editor.mouseDown(L, 200, 200);
    editor.mouseUp(L, 200, 200);
    ASSERT_EQ(editor.objects().size(), 2u);
    EXPECT_EQ(editor.objects()[0]->mObjType, kKindEllipse);
    const DrawObject& top = *editor.objects()[1];
    EXPECT_EQ(top.mObjType, kKindRectangle);
    EXPECT_NE(&top, first);  // a successor re-created on top
    expectCorners(top, 0, 0, 1000, 1000);
    EXPECT_EQ(top.FillStyle, 0);
}

TEST_F(EditorTest, ARightClickOpensTheMenuWithoutDragging) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    // A click on empty canvas clears the selection, and the attribute menu is disabled with it.
    editor.mouseDown(L, 2000, 2000);  // nothing there: no selection
    editor.mouseUp(L, 2000, 2000);
    EXPECT_EQ(editor.selection(), nullptr);
    EXPECT_FALSE(editor.attributeMenuEnabled());
    // A right press over the box opens the attribute menu through the hook and enables it. It
    // starts no drag and no drawing.
    editor.mouseDown(R, 500, 500);
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(editor.drawing());
    EXPECT_TRUE(editor.attributeMenuEnabled());
    EXPECT_EQ(editor.objects().size(), 1u);
}

// Copying puts the duplicate on top of the original, so the drag at 500,500 grabs the copy. The
// copy moves by 2000,100 to 2000..3000 by 100..1100, and the original stays at 0..1000.
TEST_F(EditorTest, CopySelectedObjectThenDragLeavesTheOriginal) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    editor.copySelectedObject();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Copy Sucessfully. The new object is overlay on the old one, you can drag it to other position");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    ASSERT_EQ(editor.objects().size(), 2u);
    drag(500, 500, 2500, 600);
    ASSERT_EQ(editor.objects().size(), 2u);
    expectCorners(*editor.objects()[0], 0, 0, 1000, 1000);
    expectCorners(*editor.objects()[1], 2000, 100, 3000, 1100);
    // Changing the copy's colour leaves the first object alone.
    editor.chooseAttribute({AttrGroup::BorderColor, "Red", 3});
    EXPECT_EQ(editor.objects()[1]->ForeColor, 255);
    EXPECT_EQ(editor.objects()[0]->ForeColor, kBlue);
}

TEST_F(EditorTest, StackingOrder) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    // Sending back the only object leaves both the list and the selection as they were.
    editor.sendToBack();
    ASSERT_EQ(editor.objects().size(), 1u);  // the only object stays the only object
    EXPECT_EQ(editor.objects()[0], editor.selection());
    draw(kKindLine, 0, 0, 900, 900);
    draw(kKindEllipse, 0, 0, 800, 800);
    // The ellipse, drawn last and so selected, moves from index 2 to index 0; bringToTop then
    // returns it to the end.
    editor.sendToBack();
    EXPECT_EQ(editor.objects()[0]->mObjType, kKindEllipse);
    editor.bringToTop();
    EXPECT_EQ(editor.objects()[2]->mObjType, kKindEllipse);
    EXPECT_EQ(editor.objects().size(), 3u);
}

// The copy-region tool cuts the dragged area out of the canvas as a Picture object laid exactly
// over it. Here the drag runs bottom-right to top-left and is normalised to 300,150..1500,1200
// twips. Its picture is (1500-300)/15 = 80 by (1200-150)/15 = 70 pixels, taken from pixel 20,10 of
// the surface, and it is put on the clipboard once.
TEST_F(EditorTest, ARegionCopyLiesExactlyOverTheCopiedArea) {
    draw(kKindRectangle, 0, 0, 600, 600);
    editor.armTool(kKindCopyRegion);
    surface.calls.clear();
    drag(1500, 1200, 300, 150);  // bottom-right to top-left
    ASSERT_EQ(editor.objects().size(), 2u);
    const DrawObject& piece = *editor.objects()[1];
    EXPECT_EQ(piece.mObjType, kKindPicture);
    expectCorners(piece, 300, 150, 1500, 1200);
    ASSERT_NE(piece.Picture0, nullptr);
    EXPECT_EQ(piece.Picture0->width(), 80);
    EXPECT_EQ(piece.Picture0->height(), 70);
    EXPECT_EQ(editor.selection().get(), &piece);
    ASSERT_NE(clipboard.picture, nullptr);
    EXPECT_EQ(clipboard.picture->width(), 80);
    EXPECT_EQ(clipboard.puts, 1);
    // The copied pixels come from the canvas at the area's top-left.
    const auto* copy = static_cast<const RecordingCanvas*>(piece.Picture0.get());
    auto taken = copy->of(Op::Copy);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].source, &surface);
    EXPECT_DOUBLE_EQ(taken[0].x1, 20);
    EXPECT_DOUBLE_EQ(taken[0].y1, 10);
    EXPECT_EQ(editor.tool(), 0);
    // A click without a drag copies nothing.
    editor.armTool(kKindCopyRegion);
    editor.mouseDown(L, 100, 100);
    editor.mouseUp(L, 100, 100);
    EXPECT_EQ(editor.objects().size(), 2u);
    EXPECT_EQ(clipboard.puts, 1);
}

// Paste with an empty clipboard shows a warning and arms no tool, so a following click draws
// nothing.
TEST_F(EditorTest, PasteWithoutAPictureWarnsAndArmsNothing) {
    editor.paste();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "No image on clipboard. Please COPY something to clipboard before PASTE");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(editor.tool(), 0);
    EXPECT_FALSE(editor.drawing());
    editor.mouseDown(L, 100, 100);
    editor.mouseUp(L, 100, 100);
    EXPECT_TRUE(editor.objects().empty());
}

// Paste arms the Picture tool and clears the selection. Moves with no button show the picture as a
// scratch image at the pointer, leaving the canvas hides it, and a click places it. The 40 by 30
// pixel picture takes 600 by 450 twips; placed at 2700,1950 it ends at 3300,2400, past the 3000 by
// 2250 canvas. The surface therefore grows to 3300/15 = 220 by 2400/15 = 160 pixels, and the
// scroll bars are rearranged.
TEST_F(EditorTest, PastedPictureFollowsThePointerUntilAClick) {
    auto picture = std::make_shared<RecordingCanvas>();
    picture->reset(40, 30);
    clipboard.picture = picture;
    draw(kKindRectangle, 0, 0, 600, 600);
    editor.paste();
    EXPECT_EQ(editor.tool(), kKindPicture);
    EXPECT_EQ(editor.selection(), nullptr);
    EXPECT_FALSE(editor.objects()[0]->Selected);
    editor.mouseMove(None, 450, 300);
    ScratchView s = editor.scratch();
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.x, 450);
    EXPECT_EQ(s.picture->width(), 40);
    editor.leaveCanvas();
    EXPECT_FALSE(editor.scratch().visible);
    editor.mouseMove(None, 2700, 1950);  // past the canvas (3000 x 2250 twips) on both sides
    editor.mouseDown(L, 2700, 1950);
    editor.mouseUp(L, 2700, 1950);
    ASSERT_EQ(editor.objects().size(), 2u);
    const DrawObject& placed = *editor.objects()[1];
    EXPECT_EQ(placed.mObjType, kKindPicture);
    expectCorners(placed, 2700, 1950, 2700 + 600, 1950 + 450);
    EXPECT_TRUE(placed.Selected);
    EXPECT_EQ(editor.tool(), 0);
    // The canvas grew to hold it, and the size is kept.
    EXPECT_EQ(surface.width(), 220);
    EXPECT_EQ(surface.height(), 160);
    EXPECT_EQ(editor.storedWidth(), 3300);
    EXPECT_GT(arranged, 0);
}

// chooseArrow shows the arrow's image as the scratch picture and clears the selection. A press
// alone places the arrow, with no release needed, and its box spans 21 pixels (21 * 15 = 315
// twips) from the press point. Only the first attribute group stays enabled for an arrow.
TEST_F(EditorTest, AnArrowIsPlacedWithTheBlueImageOfItsDirection) {
    draw(kKindRectangle, 0, 0, 600, 600);
    editor.chooseArrow(kKindDownArrow);
    EXPECT_EQ(editor.scratch().picture, arrows.image(13));
    EXPECT_EQ(editor.selection(), nullptr);
    editor.mouseMove(None, 900, 900);
    editor.mouseDown(L, 900, 900);
    ASSERT_EQ(editor.objects().size(), 2u);
    const DrawObject& arrow = *editor.objects()[1];
    EXPECT_EQ(arrow.mObjType, kKindDownArrow);
    expectCorners(arrow, 900, 900, 900 + 21 * 15, 900 + 21 * 15);
    EXPECT_EQ(editor.attributeGroupsEnabled(),
              (std::array<bool, kAttrGroups>{true, false, false, false, false, false, false}));
}

// While there are no unsaved changes, hovering neither selects nor changes the pointer. A drag
// still works and makes the picture dirty again. After that, hovering picks the pointer shape from
// the position on the box, now at 100..1100 by 0..1000: inside gives SizeAll, near the left edge
// SizeWE, near the top SizeNS, the top-left corner SizeNWSE, the bottom-left corner SizeNESW, and
// off the box Arrow.
TEST_F(EditorTest, HoverSelectsOnlyWhileThereAreUnsavedChanges) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    editor.clearDirty();  // as after a save
    editor.selectObject(nullptr);
    editor.mouseMove(None, 500, 500);
    EXPECT_EQ(editor.selection(), nullptr);
    EXPECT_EQ(pointer, Pointer::Arrow);
    // A click still selects and drags.
    drag(500, 500, 600, 500);
    // The drag moved the box 100 twips to the right.
    expectCorners(*editor.objects()[0], 100, 0, 1100, 1000);
    ASSERT_TRUE(editor.dirty());
    editor.selectObject(nullptr);
    struct Case {
        float x, y;
        Pointer pointer;
    } cases[] = {{600, 500, Pointer::SizeAll}, {130, 500, Pointer::SizeWE},   {600, 30, Pointer::SizeNS},
                 {130, 30, Pointer::SizeNWSE}, {130, 970, Pointer::SizeNESW}, {3000, 500, Pointer::Arrow}};
    for (const auto& c : cases) {
        editor.mouseMove(None, c.x, c.y);
        EXPECT_EQ(pointer, c.pointer) << c.x << "," << c.y;
    }
    EXPECT_EQ(editor.selection(), nullptr);  // off the box again
    editor.mouseMove(None, 600, 500);
    // While dirty, hovering back over the box selects it.
    EXPECT_EQ(editor.selection(), editor.objects()[0]);
}

// A Text object enables all seven attribute groups. Each group's check marks follow the
// selection's current values, starting from the defaults checked below.
TEST_F(EditorTest, AttributeMenuEnablesAndChecks) {
    draw(kKindText, 0, 0, 1000, 1000);
    EXPECT_EQ(editor.attributeGroupsEnabled(),
              (std::array<bool, kAttrGroups>{true, true, true, true, true, true, true}));
    auto checked = [&](AttrGroup g) {
        std::vector<std::string> out;
        for (const AttrItem& item : attributeItems())
            if (item.group == g && editor.attributeChecked(item)) out.push_back(item.caption);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(checked(AttrGroup::FillColor), V{"Cyan"});
    EXPECT_EQ(checked(AttrGroup::BorderColor), V{"Blue"});
    EXPECT_EQ(checked(AttrGroup::LineWidth), V{"1"});
    EXPECT_EQ(checked(AttrGroup::LineStyle), V{"Solid"});
    EXPECT_EQ(checked(AttrGroup::FontStyle), V{"Regular"});
    EXPECT_EQ(checked(AttrGroup::FontSize), V{"8"});
    editor.chooseAttribute({AttrGroup::FontStyle, "Bold", 1});
    editor.chooseAttribute({AttrGroup::FontStyle, "Italic", 2});
    // Font styles combine: Bold and then Italic leaves both checked, while the colour, width, line
    // style and size groups each check a single item.
    EXPECT_EQ(checked(AttrGroup::FontStyle), (V{"Bold", "Italic"}));
    editor.chooseAttribute({AttrGroup::FillColor, "Transparent", kTransparent});
    EXPECT_EQ(checked(AttrGroup::FillColor), V{"Transparent"});
    editor.chooseAttribute({AttrGroup::FillColor, "Yellow", 6});
    // Choosing a colour after Transparent sets FillStyle back to 0 together with the new colour
    // value.
    EXPECT_EQ(editor.selection()->FillColor, 65535);
    EXPECT_EQ(editor.selection()->FillStyle, 0);
    editor.chooseAttribute({AttrGroup::LineWidth, "7", 7});
    editor.chooseAttribute({AttrGroup::LineStyle, "Dot", 2});
    editor.chooseAttribute({AttrGroup::FontSize, "14", 14});
    EXPECT_EQ(editor.selection()->DrawWidth, 7);
    EXPECT_EQ(editor.selection()->DrawStyle, 2);
    EXPECT_EQ(editor.selection()->FontSize, 14);
    // Set directly rather than through the menu; since no FontSize item has the value 11, nothing
    // in that group shows as checked.
    editor.selection()->FontSize = 11;  // a size no item has: nothing checked
    EXPECT_TRUE(checked(AttrGroup::FontSize).empty());
    // Regular clears both bold and italic.
    editor.chooseAttribute({AttrGroup::FontStyle, "Regular", 0});
    EXPECT_EQ(editor.selection()->Fontbold, 0);
    EXPECT_EQ(editor.selection()->FontItalic, 0);
    // Enter Text: a non-empty answer replaces the text; the current text is the default.
    dialogs.inputAnswers = {std::string("Support at 42"), std::string("")};
    editor.chooseAttribute({AttrGroup::EnterText, "Enter Text", 0});
    EXPECT_EQ(dialogs.inputDefaults.back(), "Use Right Mouse Menu to Enter Text");
    EXPECT_EQ(editor.selection()->PrintText, "Support at 42");
    editor.chooseAttribute({AttrGroup::EnterText, "Enter Text", 0});
    EXPECT_EQ(editor.selection()->PrintText, "Support at 42");

    // groupsEnabledFor by kind: Line, Rectangle and Ellipse get the first four groups, and Fibo
    // also gets the last two but not the fifth. Picture's value-initialised array means no groups
    // at all.
    struct Kind {
        int kind;
        std::array<bool, kAttrGroups> groups;
    } kinds[] = {{kKindLine, {true, true, true, true, false, false, false}},
                 {kKindRectangle, {true, true, true, true, false, false, false}},
                 {kKindEllipse, {true, true, true, true, false, false, false}},
                 {kKindFibo, {true, true, true, true, false, true, true}},
                 {kKindPicture, {}}};
    for (const Kind& k : kinds) EXPECT_EQ(groupsEnabledFor(k.kind), k.groups) << k.kind;
}

// Each delete asks first. The first answer, false, keeps the object; the second deletes it and
// clears the selection.
TEST_F(EditorTest, DeleteAsksFirst) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    dialogs.questionAnswers = {false, true};
    editor.deleteSelectedObject();
    EXPECT_EQ(editor.objects().size(), 1u);
    editor.deleteSelectedObject();
    EXPECT_TRUE(editor.objects().empty());
    EXPECT_EQ(editor.selection(), nullptr);
    EXPECT_EQ(dialogs.questions, (std::vector<std::string>{"Delete selected object?", "Delete selected object?"}));
}

// The caption is "Chart Analyzer [", then "* " while dirty, then the file path, or "New File" when
// there is no file. It only changes when the dirty state or the file changes, so a second drawing
// while already dirty adds no caption.
TEST_F(EditorTest, DirtyCaptionsAndTheSavePrompt) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    EXPECT_EQ(captions, std::vector<std::string>{"Chart Analyzer [* New File]"});
    draw(kKindRectangle, 0, 0, 500, 500);
    EXPECT_EQ(captions.size(), 1u);  // already dirty: no change
    editor.clearDirty();
    editor.setCurrentFile("/data/Signal/MSFT.bmp");
    // A nudge counts as a change, so it sets dirty again and the caption gains the star before the
    // current path.
    editor.nudge(1, 0);
    EXPECT_EQ(captions.back(), "Chart Analyzer [* /data/Signal/MSFT.bmp]");

    // When dirty, confirmDiscard asks Yes/No/Cancel with the file path as the title. Yes saves to
    // the current file through the hook and goes on only if that save cleared dirty. No goes on
    // and leaves the editor clean without saving. Cancel stops and keeps the editor dirty.
    struct Case {
        Answer answer;
        bool saveSucceeds;
        bool goOn, dirtyAfter, saved;
    } cases[] = {{Answer::Yes, true, true, false, true},
                 {Answer::Yes, false, false, true, true},
                 {Answer::No, true, true, false, false},
                 {Answer::Cancel, true, false, true, false}};
    for (const Case& c : cases) {
        // Each case starts dirty, with the save log cleared and one scripted answer.
        editor.SetDirty();
        saves.clear();
        saveSucceeds = c.saveSucceeds;
        dialogs.threeWayAnswers = {c.answer};
        EXPECT_EQ(editor.confirmDiscard(), c.goOn);
        EXPECT_EQ(editor.dirty(), c.dirtyAfter);
        EXPECT_EQ(saves.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(saves[0], "/data/Signal/MSFT.bmp");
        }
        EXPECT_EQ(dialogs.questions.back(), "The picture has been changed. Do you want to save it?");
        EXPECT_EQ(dialogs.questionTitles.back(), "/data/Signal/MSFT.bmp");
    }
    editor.clearDirty();
    const std::size_t asked = dialogs.questions.size();
    EXPECT_TRUE(editor.confirmDiscard());  // nothing to lose: no question
    EXPECT_EQ(dialogs.questions.size(), asked);
}

// Twenty-five boxes, each 600 wide, are placed 60 twips apart. The press at 1800,300 lies inside
// the last five boxes and takes the topmost, which moves 600 down. One undo restores the move, and
// twenty-five more remove every box, so at least 26 steps are kept. Afterwards canUndo is false
// and nothing is selected.
TEST_F(EditorTest, UndoTakesBackEachChange) {
    for (int i = 0; i < 25; ++i) draw(kKindRectangle, float(i) * 60, 0, float(i) * 60 + 600, 600);
    ASSERT_EQ(editor.objects().size(), 25u);
    drag(1800, 300, 1800, 900);  // moves the top box down
    EXPECT_EQ(editor.objects().back()->m_Y1, 600);
    editor.undo();
    EXPECT_EQ(editor.objects().back()->m_Y1, 0);
    EXPECT_EQ(editor.objects().size(), 25u);
    for (int i = 0; i < 25; ++i) editor.undo();
    EXPECT_TRUE(editor.objects().empty());
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.selection(), nullptr);
}

// Three small boxes are drawn at x 0, 600 and 1200. Two undos leave the first box, and redos bring
// the others back in order, the last with x1 = 1200. A redo with nothing left changes nothing. A
// new drawing after an undo empties the redo list, so the following redo leaves the ellipse on
// top.
TEST_F(EditorTest, RedoTakesBackUndosUntilANewChange) {
    for (int i = 0; i < 3; ++i) draw(kKindRectangle, float(i) * 600, 0, float(i) * 600 + 300, 300);
    EXPECT_FALSE(editor.canRedo());
    editor.undo();
    editor.undo();
    ASSERT_EQ(editor.objects().size(), 1u);
    editor.redo();
    ASSERT_EQ(editor.objects().size(), 2u);
    EXPECT_EQ(editor.objects().back()->m_X1, 600);
    editor.redo();
    ASSERT_EQ(editor.objects().size(), 3u);
    EXPECT_EQ(editor.objects().back()->m_X1, 1200);
    EXPECT_FALSE(editor.canRedo());
    editor.redo();  // nothing left: no change
    EXPECT_EQ(editor.objects().size(), 3u);
    // An undo after a redo goes back again; a new drawing forgets the redo.
    editor.undo();
    EXPECT_TRUE(editor.canRedo());
    draw(kKindEllipse, 0, 900, 300, 1200);
    EXPECT_FALSE(editor.canRedo());
    ASSERT_EQ(editor.objects().size(), 3u);
    EXPECT_EQ(editor.objects().back()->m_Y1, 900);
    editor.redo();
    EXPECT_EQ(editor.objects().back()->m_Y1, 900);
}

// A nudge of (1,-1) moves the selection one pixel, 15 twips, to the right and up.
TEST_F(EditorTest, KeysNudgeAndEscape) {
    draw(kKindRectangle, 0, 0, 1000, 1000);
    editor.nudge(1, -1);
    expectCorners(*editor.objects()[0], 15, -15, 1015, 985);
    // Escape while dragging puts the object back where it was.
    editor.mouseDown(L, 500, 500);
    editor.mouseMove(L, 1500, 1500);
    EXPECT_TRUE(editor.objects().empty());
    editor.escape();
    ASSERT_EQ(editor.objects().size(), 1u);
    expectCorners(*editor.objects()[0], 15, -15, 1015, 985);
    EXPECT_FALSE(editor.drawing());
    editor.mouseUp(L, 1500, 1500);
    EXPECT_EQ(editor.objects().size(), 1u);
    // Escape disarms a tool.
    editor.armTool(kKindLine);
    editor.escape();
    EXPECT_EQ(editor.tool(), 0);
    EXPECT_FALSE(surface.inverting());
}

// Redraw first copies the background picture onto the surface, then draws each object in list
// order. The selected object, the line drawn last, is drawn with a red pen.
TEST_F(EditorTest, RedrawPaintsTheBackgroundThenEveryObjectInOrder) {
    auto picture = std::make_shared<RecordingCanvas>();
    picture->reset(200, 150);
    editor.setBackground(picture);
    draw(kKindRectangle, 0, 0, 1000, 1000);
    draw(kKindLine, 0, 0, 900, 900);
    surface.calls.clear();
    editor.Redraw();
    ASSERT_EQ(surface.calls.size(), 3u);
    EXPECT_EQ(surface.calls[0].op, Op::Copy);
    EXPECT_EQ(surface.calls[0].source, picture.get());
    EXPECT_EQ(surface.calls[1].op, Op::Box);
    EXPECT_EQ(surface.calls[2].op, Op::Line);
    EXPECT_EQ(surface.calls[2].pen.color, (Rgb{255, 0, 0}));  // the selection
}

}  // namespace
}  // namespace tavrix
