#pragma once
// Window geometry in twips (1/1440 inch).
namespace tavrix {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace tavrix
