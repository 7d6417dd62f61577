#pragma once
// Off-screen drawing surface in pixels (x right, y down). Antialiasing is off;
// fractional coordinates are allowed and rounded by the surface.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace tavrix {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The outcome of loading a picture file.
struct [[nodiscard]] PictureLoad {
    bool loaded = false;
    std::string fileProblem;  // "PATH: REASON" when the file itself was not read (missing, refused, too large)
    explicit operator bool() const { return loaded; }
};

enum class DashStyle { Solid, Dash, Dot, DashDot, DashDotDot };
enum class ImageFormat { Bmp, Jpeg, Png };

struct Pen {
    Rgb color{};
    double width = 1;
    DashStyle style = DashStyle::Solid;
    friend bool operator==(const Pen&, const Pen&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Replaces the picture with a new one of the given size filled with a colour.
    virtual void reset(int width, int height, Rgb background = {255, 255, 255}) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual void setPen(const Pen& pen) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // Axis-aligned box between two corners; outlined with the pen, filled when asked.
    virtual void box(double x1, double y1, double x2, double y2, bool filled, Rgb fill) = 0;
    // Ellipse in the box (x1, y1)-(x2, y2); outlined with the pen, filled when asked.
    virtual void ellipse(double x1, double y1, double x2, double y2, bool filled, Rgb fill) = 0;
    virtual void setPixel(int x, int y, Rgb color) = 0;
    virtual Rgb pixel(int x, int y) const = 0;

    // Sans-serif face at a point size.
    virtual void setFont(double pointSize, bool bold = false) = 0;
    // Italic face on or off; kept until changed.
    virtual void setItalic(bool /*italic*/) {}
    // Reversible drawing: while on, lines, box outlines and ellipse outlines invert
    // the pixels they cover (fills are not drawn), so drawing the same shape
    // again restores the picture. Text and copies are unaffected.
    virtual void setInvert(bool /*on*/) {}
    // A new blank white picture of the same kind (for scratch pictures);
    // nullptr from surfaces that cannot make one.
    virtual std::unique_ptr<Canvas> newPicture(int /*width*/, int /*height*/) const { return nullptr; }
    // Text placed by its top-left corner, in the given colour.
    virtual void text(double x, double y, const std::string& text, Rgb color = {}) = 0;
    virtual double textWidth(const std::string& text) const = 0;
    virtual double textHeight(const std::string& text) const = 0;

    // Copies a rectangle of another picture to (dx, dy) on this one.
    virtual void copyFrom(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy) = 0;

    // BMP, GIF, JPEG, ICO (and whatever else the reader knows), read within
    // the pictures' size limit. False on failure, with the file's problem when
    // it was not read at all.
    virtual PictureLoad load(const std::string& path) = 0;
    // Quality 0..100 applies to JPEG. The file is replaced the way
    // files::writeFileAtomic replaces one; on failure the earlier file is kept
    // and the result says why.
    virtual files::WriteResult save(const std::string& path, ImageFormat format, int quality = 98,
                                    files::Durability durability = files::Durability::Replace) const = 0;
};

}  // namespace tavrix
