#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/thin_stroke.h"

namespace tavrix {

// Drawing surface over QImage/QPainter with antialiasing off.
class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(int width = 1, int height = 1);
    ~QtCanvas() override;

    void reset(int width, int height, Rgb background) override;
    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }

    void setPen(const Pen& pen) override { pen_ = pen; }
    void line(double x1, double y1, double x2, double y2) override;
    void box(double x1, double y1, double x2, double y2, bool filled, Rgb fill) override;
    void ellipse(double x1, double y1, double x2, double y2, bool filled, Rgb fill) override;
    void setPixel(int x, int y, Rgb color) override;
    Rgb pixel(int x, int y) const override;

    void setFont(double pointSize, bool bold = false) override;
    void setItalic(bool italic) override;
    void setInvert(bool on) override { invert_ = on; }
    std::unique_ptr<Canvas> newPicture(int width, int height) const override {
        return std::make_unique<QtCanvas>(width, height);
    }
    void text(double x, double y, const std::string& text, Rgb color) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;

    void copyFrom(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy) override;

    PictureLoad load(const std::string& path) override;
    files::WriteResult save(const std::string& path, ImageFormat format, int quality = 98,
                            files::Durability durability = files::Durability::Replace) const override;

    // Replaces the picture (clipboard images, tests).
    void setImage(const QImage& image);
    // The picture with every drawing call so far applied.
    const QImage& image() const {
        finish();
        return image_;
    }

private:
    // One painter stays open across drawing calls (opening one per call costs
    // more than most calls); it is closed before the pixels are read or replaced.
    QPainter& painter();
    // The pen for an outline: the stored pen, drawn inverting while invert is on.
    void applyPen(QPainter& p);
    void applyMode(QPainter& p, QPainter::CompositionMode mode);
    void finish() const;
    // Lines and box outlines drawn by the thin-line rasteriser: solid, one pixel, not inverting.
    bool thinSolid() const;
    raster::ThinStroke thinStroke();
    // The picture's pixel rows for writing straight into them.
    const raster::PixelRows& rows();
    // A box filled without an outline, by the painter's rule.
    void fillBox(const QRectF& r, Rgb colour);
    // The picture was replaced: measurements may differ (its resolution).
    void pictureChanged();
    void fontChanged();
    const QFontMetricsF& metrics() const;

    QImage image_;
    mutable std::unique_ptr<QPainter> painter_;
    mutable std::optional<raster::PixelRows> rows_;  // while set, the rows are the picture's own
    Pen pen_;
    QFont font_;
    bool invert_ = false;
    bool madeHere_ = false;  // image_ was made by reset() (not loaded or handed in)

    // What the open painter holds, so that a call sets only what differs
    // (building a QPen or handing a font to the painter costs more than a line).
    struct PainterState {
        enum class PenKind { Unknown, Outline, Text } penKind = PenKind::Unknown;
        Pen outline;
        Rgb text;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        bool noBrush = false;
        std::uint64_t font = 0;  // fontSerial_ the painter has; 0 = none
    };
    mutable PainterState state_;
    std::uint64_t fontSerial_ = 1;
    // Measurements of the current font on this picture, and text widths by font and text.
    mutable std::optional<QFontMetricsF> metrics_;
    mutable std::unordered_map<std::string, double> widths_;
    // Laid-out texts by font and text: the chart draws the same labels on every drawing.
    std::unordered_map<std::string, QStaticText> layouts_;
    std::string fontKey() const;
};

// The 24-bit bottom-up BMP file of a picture, byte for byte what QImageWriter
// writes, built in `bytes` (reused between calls so no large buffer is allocated
// each time).
void encodeBmp24(const QImage& picture, std::string& bytes);

// Encodes a picture and replaces the file through files::writeFileAtomic.
files::WriteResult writeImage(const QImage& picture, const std::string& path, ImageFormat format, int quality = 98,
                              files::Durability durability = files::Durability::Replace);

}  // namespace tavrix
