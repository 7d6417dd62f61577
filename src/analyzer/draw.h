#pragma once
// The drawing objects of the chart analyzer: one interface, `Draw`, over text
// boxes, lines, boxes, ellipses, Fibonacci grids and pictures (arrows and
// pasted pieces). Coordinates are canvas twips (15 to a pixel, y downwards);
// the objects paint on a pixel canvas.
#include <memory>
#include <string>

#include "analyzer/draw_colors.h"
#include "platform/canvas.h"

namespace tavrix {

inline constexpr float kTwipsPerPixel = 15.0f;

class ArrowImages;

// Kind codes (`mObjType`); they are also the editor's tool numbers.
enum ObjKind : int {
    kKindText = 1,
    kKindLine = 2,
    kKindRectangle = 3,
    kKindEllipse = 4,
    kKindFibo = 5,
    kKindLeftArrow = 6,
    kKindRightArrow = 7,
    kKindUpArrow = 8,
    kKindDownArrow = 9,
    kKindCopyRegion = 10,  // a tool only, never an object
    kKindPicture = 11,
};

inline bool isArrowKind(int kind) { return kind >= kKindLeftArrow && kind <= kKindDownArrow; }
inline bool isPictureKind(int kind) { return isArrowKind(kind) || kind == kKindPicture; }

// What every object shares while it is painted: the editor's render state.
struct RenderState {
    bool preview = false;                 // rendering for a save or a region copy: no picture frames
    const ArrowImages* arrows = nullptr;  // the 32 arrow images
};

// Euclidean distance from a point to a segment, in single precision.
float segmentDistance(float px, float py, float x1, float y1, float x2, float y2);

// The drawing-object interface `Draw`; C++ lets no member share its class's
// name, so the class is DrawObject and its paint operation is `Draw()`.
class DrawObject {
public:
    virtual ~DrawObject() = default;

    // Paints the object on picCanvas.
    virtual void Draw() = 0;
    virtual bool IsAt(float x, float y) const;
    virtual std::string GetDragMode(float x, float y) const = 0;
    // Stores a box given by two opposite corners (text, rectangle, ellipse, Fibonacci).
    virtual void SetCoordinates(float a, float b, float c, float d);
    // A new object of the same kind with the same fields.
    virtual std::unique_ptr<DrawObject> clone() const = 0;

    Canvas* picCanvas = nullptr;
    const RenderState* render = nullptr;  // set with picCanvas
    std::int32_t mObjType = 0;
    float m_X1 = 0, m_Y1 = 0, m_X2 = 120, m_Y2 = 120;
    std::int16_t DrawWidth = 2;
    ColorValue ForeColor = kBlue;
    ColorValue FillColor = kBlack;
    std::int32_t FillStyle = 1;  // 0 solid, 1 transparent
    std::int32_t DrawStyle = 0;  // 0 solid, 1 dash, 2 dot
    std::string PrintText;
    std::int16_t Fontbold = 0, FontItalic = 0;
    std::int16_t FontSize = 8;
    std::shared_ptr<const Canvas> Picture0;  // arrows and pasted pictures
    bool Selected = false;

protected:
    // The common drawing state: pen, line width and style, font.
    void applyDrawingState() const;
    // The drag mode of a box kind: "OBJ", an edge or a corner.
    std::string boxDragMode(float x, float y, bool edges) const;
};

// Copies the attributes (not the corners or the kind) from one object to another.
void copyAttributes(const DrawObject& from, DrawObject& to);

// A new object of a kind with its defaults; a picture kind gets `picture`.
std::unique_ptr<DrawObject> makeDrawObject(int kind, std::shared_ptr<const Canvas> picture = nullptr);

// Twips to canvas pixels.
inline double px(float twips) { return double(twips) / kTwipsPerPixel; }

}  // namespace tavrix
