// The drawing objects on the recording canvas: what each kind paints, the
// hit and handle queries, text wrapping and the arrow image choice.
#include <gtest/gtest.h>

#include "analyzer/arrow_images.h"
#include "analyzer/draw_kinds.h"
#include "fakes.h"

namespace tavrix {
namespace {

using test::RecordingCanvas;
using Op = RecordingCanvas::Op;

// An object of a kind placed on a recording canvas.
struct Placed {
    RecordingCanvas canvas;
    RenderState render;
    std::unique_ptr<DrawObject> obj;
    explicit Placed(int kind, float x1 = 0, float y1 = 0, float x2 = 1000, float y2 = 1000) {
        // The canvas is 200 by 200 pixels, and its call list is emptied after the reset so that
        // each test sees only what the object itself paints.
        canvas.reset(200, 200);
        canvas.calls.clear();
        // The object draws through raw pointers to this struct's canvas and render state, so a
        // Placed must outlive every Draw call on its object.
        obj = makeDrawObject(kind);
        obj->picCanvas = &canvas;
        obj->render = &render;
        // A line's four fields are written as given, so its start stays its start even when it
        // runs right to left or bottom to top; every other kind goes through SetCoordinates, which
        // orders the corners.
        if (kind == kKindLine) {
            obj->m_X1 = x1, obj->m_Y1 = y1, obj->m_X2 = x2, obj->m_Y2 = y2;
        } else {
            obj->SetCoordinates(x1, y1, x2, y2);
        }
    }
};

// Every kind starts with solid draw style, font size 8 with no bold or italic, unselected, and at
// the same corners (m_X1 0, m_Y2 120). The text box alone has pen width 1, a cyan fill with fill
// style 0, and a prompt as its text.
TEST(DrawObjects, DefaultsByKind) {
    struct Case {
        int kind;
        std::int16_t width;
        ColorValue fore, fill;
        std::int32_t fillStyle;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {kKindText, 1, kBlue, kCyan, 0, "Use Right Mouse Menu to Enter Text"},
        {kKindLine, 2, kBlue, kBlack, 1, ""},
        {kKindRectangle, 2, kBlue, kBlack, 1, ""},
        {kKindEllipse, 2, kBlue, kBlack, 1, ""},
        {kKindFibo, 2, kBlue, kBlack, 1, ""},
        {kKindPicture, 2, kBlue, kBlack, 1, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto o = makeDrawObject(c.kind);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(o->mObjType, c.kind);
        EXPECT_EQ(o->DrawWidth, c.width);
        EXPECT_EQ(o->ForeColor, c.fore);
        EXPECT_EQ(o->FillColor, c.fill);
        EXPECT_EQ(o->FillStyle, c.fillStyle);
        EXPECT_EQ(o->PrintText, c.text);
        EXPECT_EQ(o->DrawStyle, 0);
        EXPECT_EQ(o->FontSize, 8);
        EXPECT_EQ(o->Fontbold, 0);
        EXPECT_EQ(o->FontItalic, 0);
        EXPECT_FALSE(o->Selected);
        EXPECT_EQ(o->m_X1, 0);
        EXPECT_EQ(o->m_Y2, 120);
    }
    // The arrow kinds are checked only for their type here; their colours and fill are covered by
    // ArrowImageChoice.
    EXPECT_EQ(makeDrawObject(kKindUpArrow)->mObjType, kKindUpArrow);
}

// colorNumber is one more than the table index (Blue sits at index 4 and numbers 5), which leaves
// 0 for a value with no name.
TEST(DrawObjects, NamedColours) {
    ASSERT_EQ(kNamedColors.size(), 8u);
    EXPECT_EQ(kNamedColors[4].name, "Blue");
    EXPECT_EQ(colorNumber(16711680), 5);
    EXPECT_EQ(colorNumber(65535), 6);
    EXPECT_EQ(colorNumber(12345), 0);
    // The low byte of a colour value is red: 255 unpacks to pure red and 16711680 (0xFF0000) to
    // pure blue.
    EXPECT_EQ(toRgb(255), (Rgb{255, 0, 0}));
    EXPECT_EQ(toRgb(16711680), (Rgb{0, 0, 255}));
}

// The distance runs to the nearest point of the segment, clamped to its ends. In the last case
// both coordinates of the nearest end (10, 10) are 10 away from the point, giving sqrt(200) =
// 14.142136.
TEST(DrawObjects, SegmentDistance) {
    struct Case {
        float px, py, x1, y1, x2, y2, expected;
    };
    // clang-format off
    const Case cases[] = {
        {3, 4, 0, 0, 0, 0, 5},          // a point segment
        {-3, 4, 0, 0, 10, 0, 5},        // before the start
        {13, 4, 0, 0, 10, 0, 5},        // past the end
        {5, 7, 0, 0, 10, 0, 7},         // over the middle
        {0, 0, 10, 10, 20, 20, 14.142136f},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(segmentDistance(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.expected) << c.px << "," << c.py;
}

// The hit tolerance is the same across the line and beyond its ends: 29 twips hits, 30 misses, on
// both sides of the boundary.
TEST(DrawObjects, LineIsHitWithinTwentyNineTwips) {
    Placed line(kKindLine, 0, 0, 1000, 0);
    EXPECT_TRUE(line.obj->IsAt(500, 29));
    EXPECT_FALSE(line.obj->IsAt(500, 30));
    EXPECT_TRUE(line.obj->IsAt(-29, 0));
    EXPECT_FALSE(line.obj->IsAt(-30, 0));
}

// A box's edge zones reach 30 twips inward, so x 30 is on the left edge and x 970 on the right. A
// point outside the box, even by one twip, gives an empty mode.
TEST(DrawObjects, DragModes) {
    struct Case {
        int kind;
        float x1, y1, x2, y2;
        float x, y;
        std::string mode;
    };
    // clang-format off
    const Case cases[] = {
        {kKindRectangle, 0, 0, 1000, 1000, 30, 500, "L"},
        {kKindRectangle, 0, 0, 1000, 1000, 30, 970, "LD"},
        {kKindRectangle, 0, 0, 1000, 1000, 500, 500, "OBJ"},
        {kKindRectangle, 0, 0, 1000, 1000, 970, 500, "R"},
        {kKindRectangle, 0, 0, 1000, 1000, 500, 30, "U"},
        {kKindRectangle, 0, 0, 1000, 1000, 500, 970, "D"},
        {kKindRectangle, 0, 0, 1000, 1000, 30, 30, "LU"},
        {kKindRectangle, 0, 0, 1000, 1000, 970, 970, "RD"},
        {kKindRectangle, 0, 0, 1000, 1000, 970, 30, "RU"},
        {kKindRectangle, 0, 0, 1000, 1000, 1001, 500, ""},
        {kKindText, 0, 0, 1000, 1000, 30, 970, "LD"},
        {kKindEllipse, 0, 0, 1000, 1000, 30, 500, "L"},
        {kKindFibo, 0, 0, 1000, 1000, 500, 500, "OBJ"},
        // Inside a box under 60 twips every point is near all four edges.
        {kKindRectangle, 0, 0, 50, 50, 1, 1, "RU"},
        {kKindRectangle, 0, 0, 50, 50, 25, 25, "RU"},
        {kKindRectangle, 0, 0, 50, 50, 49, 49, "RU"},
        // A picture moves as a whole wherever it is grabbed.
        {kKindPicture, 0, 0, 1000, 1000, 30, 500, "OBJ"},
        {kKindPicture, 0, 0, 1000, 1000, 30, 970, "OBJ"},
        {kKindPicture, 0, 0, 1000, 1000, 970, 30, "OBJ"},
        {kKindPicture, 0, 0, 1000, 1000, 1100, 30, ""},
        // A line: its start is "LU", its end "RD", whatever its direction.
        {kKindLine, 0, 0, 1000, 1000, 10, 10, "LU"},
        {kKindLine, 0, 0, 1000, 1000, 990, 990, "RD"},
        {kKindLine, 0, 0, 1000, 1000, 500, 500, "OBJ"},
        {kKindLine, 1000, 1000, 0, 0, 990, 990, "LU"},
        {kKindLine, 0, 0, 1000, 1000, 500, 600, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        Placed p(c.kind, c.x1, c.y1, c.x2, c.y2);
        // The corners are written straight into the fields, so the picture is tested at exactly
        // these corners whatever SetCoordinates does for this kind.
        if (c.kind == kKindPicture) {
            p.obj->m_X1 = c.x1, p.obj->m_Y1 = c.y1, p.obj->m_X2 = c.x2, p.obj->m_Y2 = c.y2;
        }
        EXPECT_EQ(p.obj->GetDragMode(c.x, c.y), c.mode) << "kind " << c.kind << " at " << c.x << "," << c.y;
    }
}

// SetCoordinates swaps each pair as needed, so (m_X1, m_Y1) becomes the smaller corner and (m_X2,
// m_Y2) the larger.
TEST(DrawObjects, SetCoordinatesNormalises) {
    auto o = makeDrawObject(kKindRectangle);
    o->SetCoordinates(900, 800, 100, 200);
    EXPECT_EQ(o->m_X1, 100);
    EXPECT_EQ(o->m_Y1, 200);
    EXPECT_EQ(o->m_X2, 900);
    EXPECT_EQ(o->m_Y2, 800);
}

// Twips become pixels at 15 to one: 1500, 300, 150 and 3000 map to 100, 20, 10 and 200. The line
// is painted from its start, so x runs from 100 down to 10. DrawStyle 1 turns into a dashed pen, 2
// wide, in the default blue.
TEST(DrawObjects, LineAndBoxPaintInPixelsWithTheirPen) {
    Placed line(kKindLine, 1500, 300, 150, 3000);
    line.obj->DrawStyle = 1;
    line.obj->Draw();
    auto lines = line.canvas.of(Op::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].x1, 100);
    EXPECT_DOUBLE_EQ(lines[0].y1, 20);
    EXPECT_DOUBLE_EQ(lines[0].x2, 10);
    EXPECT_DOUBLE_EQ(lines[0].y2, 200);
    EXPECT_EQ(lines[0].pen, (Pen{{0, 0, 255}, 2, DashStyle::Dash}));

    // A selected box is outlined in red. Fill style 0 fills it, and 65535 unpacks to yellow. Its
    // 300 by 150 twips become 20 by 10 pixels.
    Placed box(kKindRectangle, 0, 0, 300, 150);
    box.obj->Selected = true;
    box.obj->FillStyle = 0;
    box.obj->FillColor = 65535;
    box.obj->Draw();
    auto boxes = box.canvas.of(Op::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].pen.color, (Rgb{255, 0, 0}));  // selected: red
    EXPECT_TRUE(boxes[0].filled);
    EXPECT_EQ(boxes[0].fill, (Rgb{255, 255, 0}));
    EXPECT_DOUBLE_EQ(boxes[0].x2, 20);
    EXPECT_DOUBLE_EQ(boxes[0].y2, 10);
}

// The ellipse fills its box, with x2 = 1500 / 15 = 100. A zero height, a zero width, or a width
// under one pixel (14 twips) paints nothing, while exactly 15 twips paints. The default fill style
// leaves it unfilled.
TEST(DrawObjects, EllipseInscribedAndNothingUnderAPixel) {
    struct Case {
        float x1, y1, x2, y2;
        bool drawn;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 1500, 750, true},
        {0, 500, 1500, 500, false},   // a horizontal stroke
        {700, 0, 700, 1500, false},   // a vertical stroke
        {0, 0, 14, 1500, false},      // under one pixel wide
        {0, 0, 15, 15, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        Placed e(kKindEllipse, c.x1, c.y1, c.x2, c.y2);
        e.obj->Draw();
        auto ellipses = e.canvas.of(Op::Ellipse);
        ASSERT_EQ(ellipses.size(), c.drawn ? 1u : 0u) << c.x2 << "," << c.y2;
        if (c.drawn) {
            EXPECT_DOUBLE_EQ(ellipses[0].x2, c.x2 / 15);
            EXPECT_DOUBLE_EQ(ellipses[0].y2, c.y2 / 15);
            EXPECT_FALSE(ellipses[0].filled);
        }
    }
}

// The corners are given once top-left to bottom-right and once reversed. Because SetCoordinates
// orders them, both passes must record the same labels at the same heights.
TEST(DrawObjects, FibonacciLooksTheSameDraggedUpOrDown) {
    std::vector<RecordingCanvas::Call> seen[2];
    const float corners[2][4] = {{150, 150, 1500, 1650}, {1500, 1650, 150, 150}};
    for (int way = 0; way < 2; ++way) {
        Placed f(kKindFibo);
        f.obj->SetCoordinates(corners[way][0], corners[way][1], corners[way][2], corners[way][3]);
        f.obj->Draw();
        seen[way] = f.canvas.calls;
    }
    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (std::size_t i = 0; i < seen[0].size(); ++i) {
        EXPECT_EQ(seen[0][i].text, seen[1][i].text);
        EXPECT_DOUBLE_EQ(seen[0][i].y1, seen[1][i].y1);
    }
    // Drawn straight from corners in either order, the grid has 100 % above.
    for (const auto& ys : {fiboLevelYs(150, 1650), fiboLevelYs(1650, 150)}) {
        // Five levels run from the top y to the bottom y whatever order the two y values come in.
        // The middle one is the 50 % level: (150 + 1650) / 2 = 900.
        ASSERT_EQ(ys.size(), 5u);
        EXPECT_FLOAT_EQ(ys[0], 150);
        EXPECT_FLOAT_EQ(ys[4], 1650);
        EXPECT_FLOAT_EQ(ys[2], 900);
    }
    RecordingCanvas c;
    // drawFibonacci takes the corners as given, here bottom-right first. The final argument is the
    // colour, and the true flag asks for labels.
    drawFibonacci(c, 1500, 1650, 150, 150, true, {0, 0, 255});
    auto texts = c.of(Op::Text);
    ASSERT_EQ(texts.size(), 5u);
    const char* labels[] = {"100%", "61.8%", "50%", "38.2%", "0%"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(texts[std::size_t(i)].text, labels[i]);
    // "100%" ends at the right edge (x 100 px) directly above the top line (y 10 px):
    // 4 characters of 6 px, 12 px high on the recording canvas.
    EXPECT_DOUBLE_EQ(texts[0].x1, 100 - 24);
    // Labels are placed from their top-left corner, so subtracting the 12 px text height puts each
    // label above its line. For example the last one sits at 1650 / 15 - 12 = 98.
    EXPECT_DOUBLE_EQ(texts[0].y1, 10 - 12);
    EXPECT_DOUBLE_EQ(texts[4].y1, 110 - 12);
    // Each label sits on a white ground drawn after every line and before its text.
    const auto& calls = c.calls;
    // lastLine ends as the index of the final line call, and every label must come after it.
    std::size_t lastLine = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == Op::Line) lastLine = i;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op != Op::Text) continue;
        // Being more than one past lastLine leaves room for the label's white ground between the
        // final line and the text.
        ASSERT_GT(i, lastLine + 1) << calls[i].text;
        const auto& ground = calls[i - 1];
        EXPECT_EQ(ground.op, Op::Box) << calls[i].text;
        EXPECT_TRUE(ground.filled) << calls[i].text;
        EXPECT_EQ(ground.fill, (Rgb{255, 255, 255})) << calls[i].text;
        EXPECT_LE(ground.x1, calls[i].x1) << calls[i].text;
        EXPECT_LE(ground.y1, calls[i].y1) << calls[i].text;
        // The ground must be at least as wide as the label at 6 px a character, so it covers the
        // whole text.
        EXPECT_GE(ground.x2, calls[i].x1 + 6.0 * calls[i].text.size()) << calls[i].text;
    }
    // The drag preview: lines only.
    RecordingCanvas preview;
    // With the labels flag false, only the five level lines are painted. The colour passed is then
    // never checked.
    drawFibonacci(preview, 0, 0, 1500, 1500, false, {});
    EXPECT_EQ(preview.of(Op::Line).size(), 5u);
    EXPECT_TRUE(preview.of(Op::Text).empty());
}

// A line keeps its trailing blank only when the blank still fits. "a bb " measures 50, over 45, so
// it is cut to "a bb", while "ccc " measures 40 and keeps its blank. Empty text, or a first word
// wider than the width, gives a single empty line.
TEST(DrawObjects, WrapTextRules) {
    // Ten twips a character.
    auto measure = [](const std::string& s) { return float(s.size()) * 10; };
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // clang-format off
    const Case cases[] = {
        {"Hello World", 60, {"Hello ", "World"}},          // the first line keeps its blank
        {"Hello World", 110, {"Hello World"}},             // exactly as wide fits at the end
        {"Hello World", 40, {""}},                         // the first word is too wide: no text
        {"Toolongword", 50, {""}},
        {"a bb ccc dddd", 45, {"a bb", "ccc ", "dddd"}},
        {"", 50, {""}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, c.width, measure), c.lines) << c.text << " in " << c.width;
}

TEST(DrawObjects, TextBoxWrapsAndShowsNothingForAWideFirstWord) {
    // The recording font: 6 px (90 twips) a character, 12 px (180 twips) a line.
    Placed two(kKindText, 0, 0, 700, 600);  // wrap width 700 - 90 = 610: "Hello" fits, both do not
    // With 90 twips a character against a wrap width of 610, "Hello " takes 540 twips, while the
    // whole of "Hello World" would take 990.
    two.obj->PrintText = "Hello World";
    two.obj->Draw();
    auto texts = two.canvas.of(Op::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Hello ");
    EXPECT_EQ(texts[1].text, "World");
    // The second line starts one 12 px line height below the first.
    EXPECT_DOUBLE_EQ(texts[0].x1, 3);  // half a blank in
    EXPECT_DOUBLE_EQ(texts[0].y1, 0);
    EXPECT_DOUBLE_EQ(texts[1].y1, 12);
    // Text is painted in the default blue, over a box filled with the cyan default and bordered in
    // that same fill colour.
    EXPECT_EQ(texts[0].fill, (Rgb{0, 0, 255}));
    auto boxes = two.canvas.of(Op::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].filled);
    EXPECT_EQ(boxes[0].fill, (Rgb{0, 255, 255}));
    EXPECT_EQ(boxes[0].pen.color, (Rgb{0, 255, 255}));  // the border in the fill colour

    // A 300-twip box wraps at 210 twips, which is narrower than the 450 twips of "Hello". So no
    // text is painted, but the box itself still is.
    Placed narrow(kKindText, 0, 0, 300, 600);
    narrow.obj->PrintText = "Hello World";
    narrow.obj->Selected = true;
    narrow.obj->Draw();
    EXPECT_TRUE(narrow.canvas.of(Op::Text).empty());
    EXPECT_EQ(narrow.canvas.of(Op::Box).size(), 1u);
}

// Images are numbered from 1 to 32. The choice depends on the kind, the fill style and the fill
// colour, and an up arrow falls back to image 5 when it is transparent or has no named colour.
// Drawing an unselected arrow copies exactly that image and paints no frame.
TEST(DrawObjects, ArrowImageChoice) {
    struct Case {
        int kind;
        std::int32_t fillStyle;
        ColorValue fill;
        int image;
    };
    // clang-format off
    const Case cases[] = {
        {kKindUpArrow, 1, 255, 5},          // transparent: blue
        {kKindUpArrow, 0, kBlue, 5},
        {kKindUpArrow, 0, 12345, 5},        // no named colour: blue
        {kKindDownArrow, 0, 255, 11},       // red down
        {kKindDownArrow, 1, 0, 13},
        {kKindLeftArrow, 0, 65280, 20},     // green left
        {kKindLeftArrow, 1, 0, 21},
        {kKindRightArrow, 0, kCyan, 32},
        {kKindRightArrow, 0, 0, 25},        // black right
        {kKindRightArrow, 1, 0, 29},
    };
    // clang-format on
    RecordingCanvas like;
    ArrowImages arrows(like);
    for (const Case& c : cases) {
        Placed p(c.kind);
        // Draw looks up the arrow images through the render state, so the shared set must be
        // attached before drawing.
        p.render.arrows = &arrows;
        p.obj->FillStyle = c.fillStyle;
        p.obj->FillColor = c.fill;
        EXPECT_EQ(arrowImageFor(*p.obj), c.image) << c.kind << " " << c.fill;
        p.obj->Draw();
        auto copies = p.canvas.of(Op::Copy);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].source, arrows.image(c.image).get());
        EXPECT_TRUE(p.canvas.of(Op::Box).empty()) << "an arrow has no frame";
    }
    // Only numbers from 1 to 32 are valid image numbers; 0 and 33 give null.
    for (int n = 1; n <= 32; ++n) {
        ASSERT_NE(arrows.image(n), nullptr);
        EXPECT_EQ(arrows.image(n)->width(), ArrowImages::kSize);
    }
    EXPECT_EQ(arrows.image(0), nullptr);
    EXPECT_EQ(arrows.image(33), nullptr);
}

// The picture is copied once with its top-left at (150 / 15, 300 / 15) = (10, 20) px. A plain
// picture gets a black frame, and a selected one a red frame, except in the preview. An arrow is
// framed only when selected.
TEST(DrawObjects, PictureFrames) {
    struct Case {
        int kind;
        bool selected, preview;
        bool framed;
        Rgb color;
    };
    // clang-format off
    const Case cases[] = {
        {kKindPicture, false, false, true, {0, 0, 0}},
        {kKindPicture, true, false, true, {255, 0, 0}},
        {kKindPicture, true, true, false, {}},
        {kKindUpArrow, false, false, false, {}},
        {kKindUpArrow, true, false, true, {255, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Placed p(c.kind);
        auto pic = std::make_shared<RecordingCanvas>();
        pic->reset(20, 10);
        // Picture0 is attached before Draw, because the copy source for both the picture and the
        // arrow cases is this 20 by 10 pixel canvas.
        p.obj->Picture0 = pic;
        p.obj->m_X1 = 150, p.obj->m_Y1 = 300, p.obj->m_X2 = 450, p.obj->m_Y2 = 450;
        p.obj->Selected = c.selected;
        p.render.preview = c.preview;
        p.obj->Draw();
        auto copies = p.canvas.of(Op::Copy);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].dx, 10);
        EXPECT_EQ(copies[0].dy, 20);
        EXPECT_EQ(copies[0].x2, 20);  // its own size
        auto boxes = p.canvas.of(Op::Box);
        ASSERT_EQ(boxes.size(), c.framed ? 1u : 0u) << c.kind << c.selected << c.preview;
        if (c.framed) {
            EXPECT_EQ(boxes[0].pen.color, c.color);
            EXPECT_FALSE(boxes[0].filled);
        }
    }
}

}  // namespace
}  // namespace tavrix
