#include "platform/qt/qt_canvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

namespace tavrix {

namespace {

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle toQtStyle(DashStyle s) {
    switch (s) {
        case DashStyle::Solid: return Qt::SolidLine;
        case DashStyle::Dash: return Qt::DashLine;
        case DashStyle::Dot: return Qt::DotLine;
        case DashStyle::DashDot: return Qt::DashDotLine;
        case DashStyle::DashDotDot: return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

QPen toQPen(const Pen& p) {
    QPen pen(toQColor(p.color));
    pen.setWidthF(p.width < 1 ? 1 : p.width);
    pen.setStyle(toQtStyle(p.style));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF boxRect(double x1, double y1, double x2, double y2) {
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

const char* formatName(ImageFormat f) {
    switch (f) {
        case ImageFormat::Bmp: return "BMP";
        case ImageFormat::Jpeg: return "JPEG";
        case ImageFormat::Png: return "PNG";
    }
    return "PNG";
}

}  // namespace

QtCanvas::QtCanvas(int width, int height) {
    font_ = QFont(QStringLiteral("DejaVu Sans"));
    font_.setStyleHint(QFont::SansSerif);
    font_.setStyleStrategy(QFont::NoAntialias);
    font_.setPointSizeF(8);
    reset(width, height, {255, 255, 255});
}

QtCanvas::~QtCanvas() { finish(); }

QPainter& QtCanvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
    }
    return *painter_;
}

void QtCanvas::finish() const {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void QtCanvas::reset(int width, int height, Rgb background) {
    finish();
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image_.fill(toQColor(background));
}

void QtCanvas::applyPen(QPainter& p) {
    p.setCompositionMode(invert_ ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
    p.setPen(toQPen(pen_));
}

void QtCanvas::line(double x1, double y1, double x2, double y2) {
    QPainter& p = painter();
    applyPen(p);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtCanvas::box(double x1, double y1, double x2, double y2, bool filled, Rgb fill) {
    QPainter& p = painter();
    QRectF r = boxRect(x1, y1, x2, y2);
    applyPen(p);
    if (filled && !invert_) p.fillRect(r, toQColor(fill));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void QtCanvas::ellipse(double x1, double y1, double x2, double y2, bool filled, Rgb fill) {
    QPainter& p = painter();
    applyPen(p);
    p.setBrush(filled && !invert_ ? QBrush(toQColor(fill)) : QBrush(Qt::NoBrush));
    p.drawEllipse(boxRect(x1, y1, x2, y2));
}

void QtCanvas::setPixel(int x, int y, Rgb color) {
    finish();
    if (image_.valid(x, y)) image_.setPixel(x, y, toQColor(color).rgb());
}

Rgb QtCanvas::pixel(int x, int y) const {
    finish();
    if (!image_.valid(x, y)) return {};
    QRgb p = image_.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
            static_cast<std::uint8_t>(qBlue(p))};
}

void QtCanvas::setFont(double pointSize, bool bold) {
    font_.setPointSizeF(pointSize > 0 ? pointSize : 8);
    font_.setBold(bold);
}

void QtCanvas::text(double x, double y, const std::string& text, Rgb color) {
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(font_);
    p.setPen(toQColor(color));
    QFontMetricsF fm(font_, &image_);
    p.drawText(QPointF(x, y + fm.ascent()), QString::fromStdString(text));
}

double QtCanvas::textWidth(const std::string& text) const {
    return QFontMetricsF(font_, &image_).horizontalAdvance(QString::fromStdString(text));
}

double QtCanvas::textHeight(const std::string&) const { return QFontMetricsF(font_, &image_).height(); }

void QtCanvas::setImage(const QImage& image) {
    finish();
    image_ = image.isNull() ? QImage(1, 1, QImage::Format_RGB32) : image.convertToFormat(QImage::Format_RGB32);
}

void QtCanvas::copyFrom(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy) {
    if (const auto* q = dynamic_cast<const QtCanvas*>(&source)) {
        painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (q == this) {
            QImage copy = image().copy(sx, sy, w, h);
            painter().drawImage(QPoint(dx, dy), copy);
        } else {
            painter().drawImage(QPoint(dx, dy), q->image(), QRect(sx, sy, w, h));
        }
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) setPixel(dx + x, dy + y, source.pixel(sx + x, sy + y));
}

bool QtCanvas::load(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    QImage loaded = reader.read();
    if (loaded.isNull()) return false;
    finish();
    image_ = loaded.convertToFormat(QImage::Format_RGB32);
    return true;
}

files::WriteResult QtCanvas::save(const std::string& path, ImageFormat format, int quality,
                                  files::Durability durability) const {
    return writeImage(image(), path, format, quality, durability);
}

files::WriteResult writeImage(const QImage& picture, const std::string& path, ImageFormat format, int quality,
                              files::Durability durability) {
    // Encoded in memory first, so the file is written through the same
    // temporary-file-and-rename path as every other file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, formatName(format));
    if (format == ImageFormat::Jpeg) writer.setQuality(std::clamp(quality, 0, 100));
    // BMP is written as 24-bit, the form other programs expect of a chart image.
    QImage out = format == ImageFormat::Jpeg ? picture.convertToFormat(QImage::Format_RGB888) : picture;
    if (!writer.write(out)) return {path, "the picture cannot be encoded: " + writer.errorString().toStdString()};
    return files::writeFileAtomic(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                  durability);
}

}  // namespace tavrix
