#pragma once
// The kinds of drawing object.
#include <string>
#include <vector>

#include "analyzer/draw.h"

namespace tavrix {

class draw_Text final : public DrawObject {
public:
    draw_Text();
    void Draw() override;
    std::string GetDragMode(float x, float y) const override { return boxDragMode(x, y, true); }
    std::unique_ptr<DrawObject> clone() const override { return std::make_unique<draw_Text>(*this); }
};

class draw_Line final : public DrawObject {
public:
    draw_Line();
    void Draw() override;
    bool IsAt(float x, float y) const override;
    std::string GetDragMode(float x, float y) const override;
    std::unique_ptr<DrawObject> clone() const override { return std::make_unique<draw_Line>(*this); }
};

class draw_Rectangle final : public DrawObject {
public:
    draw_Rectangle();
    void Draw() override;
    std::string GetDragMode(float x, float y) const override { return boxDragMode(x, y, true); }
    std::unique_ptr<DrawObject> clone() const override { return std::make_unique<draw_Rectangle>(*this); }
};

class draw_Ellipse final : public DrawObject {
public:
    draw_Ellipse();
    void Draw() override;
    std::string GetDragMode(float x, float y) const override { return boxDragMode(x, y, true); }
    std::unique_ptr<DrawObject> clone() const override { return std::make_unique<draw_Ellipse>(*this); }
};

class draw_Fibo final : public DrawObject {
public:
    draw_Fibo();
    void Draw() override;
    std::string GetDragMode(float x, float y) const override { return boxDragMode(x, y, true); }
    std::unique_ptr<DrawObject> clone() const override { return std::make_unique<draw_Fibo>(*this); }
};

class Draw_Picture final : public DrawObject {
public:
    explicit Draw_Picture(std::shared_ptr<const Canvas> picture = nullptr);
    void Draw() override;
    std::string GetDragMode(float x, float y) const override { return IsAt(x, y) ? "OBJ" : ""; }
    std::unique_ptr<DrawObject> clone() const override { return std::make_unique<Draw_Picture>(*this); }
};

// The five Fibonacci levels, top to bottom: fraction of the way from the bottom to the top, and label.
struct FiboLevel {
    float fraction;
    const char* label;
};
inline constexpr FiboLevel kFiboLevels[] = {
    {1.0f, "100%"}, {0.618f, "61.8%"}, {0.5f, "50%"}, {0.382f, "38.2%"}, {0.0f, "0%"}};

// The y of each level of a grid between two y values (any order), top level first.
std::vector<float> fiboLevelYs(float y1, float y2);

// The arrow image number an arrow object paints (its fill colour, blue when transparent or unnamed).
int arrowImageFor(const DrawObject& o);

// Draws an ellipse inscribed in a box of twips; nothing when it is under one pixel wide or high.
void drawEllipseInBox(Canvas& canvas, float x1, float y1, float x2, float y2, bool filled, Rgb fill);
// Draws the five level lines of a Fibonacci grid; labels when asked.
void drawFibonacci(Canvas& canvas, float x1, float y1, float x2, float y2, bool labels, Rgb color);

// Breaks text into lines narrower than a width, measured by `measure` (twips).
// A first word wider than the width gives no text at all.
template <typename Measure>
std::vector<std::string> wrapText(const std::string& text, float width, Measure measure);

}  // namespace tavrix

#include "analyzer/wrap_text.inl"
