#include "platform/qt/qt_canvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/picture_check.h"

namespace tavrix {

namespace {

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle toQtStyle(DashStyle s) {
    switch (s) {
        case DashStyle::Solid:
            return Qt::SolidLine;
        case DashStyle::Dash:
            return Qt::DashLine;
        case DashStyle::Dot:
            return Qt::DotLine;
        case DashStyle::DashDot:
            return Qt::DashDotLine;
        case DashStyle::DashDotDot:
            return Qt::DashDotDotLine;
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
        case ImageFormat::Bmp:
            return "BMP";
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::Png:
            return "PNG";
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
        state_ = PainterState{};
    }
    return *painter_;
}

void QtCanvas::pictureChanged() {
    metrics_.reset();
    widths_.clear();
    layouts_.clear();
}

void QtCanvas::fontChanged() {
    ++fontSerial_;
    metrics_.reset();
}

const QFontMetricsF& QtCanvas::metrics() const {
    if (!metrics_) metrics_.emplace(font_, &image_);
    return *metrics_;
}

void QtCanvas::finish() const {
    // The picture may be copied now (image()); the next write finds its rows again.
    rows_.reset();
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void QtCanvas::reset(int width, int height, Rgb background) {
    finish();
    const int w = std::max(1, width), h = std::max(1, height);
    // A picture this canvas made, of the same size, is filled again rather than allocated anew.
    if (!madeHere_ || image_.width() != w || image_.height() != h) {
        image_ = QImage(w, h, QImage::Format_RGB32);
        madeHere_ = true;
        pictureChanged();
    }
    image_.fill(toQColor(background));
}

void QtCanvas::applyMode(QPainter& p, QPainter::CompositionMode mode) {
    if (state_.mode != mode) {
        p.setCompositionMode(mode);
        state_.mode = mode;
    }
}

void QtCanvas::applyPen(QPainter& p) {
    applyMode(p, invert_ ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
    if (state_.penKind != PainterState::PenKind::Outline || !(state_.outline == pen_)) {
        p.setPen(toQPen(pen_));
        state_.penKind = PainterState::PenKind::Outline;
        state_.outline = pen_;
    }
}

bool QtCanvas::thinSolid() const { return !invert_ && pen_.style == DashStyle::Solid && pen_.width <= 1; }

const raster::PixelRows& QtCanvas::rows() {
    // bits() makes the rows the picture's own (a copy handed out keeps the old ones); it is
    // asked once until the picture can be copied again.
    if (!rows_)
        rows_ = raster::PixelRows{reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
                                  image_.bytesPerLine() / 4};
    return *rows_;
}

raster::ThinStroke QtCanvas::thinStroke() {
    return raster::ThinStroke(rows(), qRgb(pen_.color.r, pen_.color.g, pen_.color.b));
}

void QtCanvas::line(double x1, double y1, double x2, double y2) {
    // Thin solid lines go straight into the rows, pixel for pixel as the painter draws them.
    if (thinSolid()) {
        thinStroke().line(x1, y1, x2, y2);
        return;
    }
    QPainter& p = painter();
    applyPen(p);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtCanvas::fillBox(const QRectF& r, Rgb colour) {
    // The painter's rule for a fill without antialiasing: each edge goes to the
    // nearest pixel boundary. Written straight into the rows: Qt's span filler
    // costs more than the few pixels of a chart's box. Coordinates far off the
    // picture (or not numbers) are left to the painter.
    const double far = 1e9;
    if (!(std::abs(r.x()) < far && std::abs(r.y()) < far && std::abs(r.right()) < far && std::abs(r.bottom()) < far)) {
        QPainter& p = painter();
        applyMode(p, QPainter::CompositionMode_SourceOver);
        p.fillRect(r, toQColor(colour));
        return;
    }
    int x1 = qRound(r.x()), y1 = qRound(r.y()), x2 = qRound(r.right()), y2 = qRound(r.bottom());
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image_.width());
    y2 = std::min(y2, image_.height());
    if (x1 >= x2 || y1 >= y2) return;
    const QRgb value = qRgb(colour.r, colour.g, colour.b);
    const raster::PixelRows& picture = rows();
    for (int y = y1; y < y2; ++y) std::fill_n(picture.pixels + y * picture.stride + x1, x2 - x1, value);
}

void QtCanvas::box(double x1, double y1, double x2, double y2, bool filled, Rgb fill) {
    QRectF r = boxRect(x1, y1, x2, y2);
    if (filled && !invert_) fillBox(r, fill);
    // Thin solid outlines too: one box is one call of the painter's thin-line stroker.
    if (thinSolid()) {
        thinStroke().boxOutline(r.x(), r.y(), r.width(), r.height());
        return;
    }
    QPainter& p = painter();
    applyPen(p);
    if (!state_.noBrush) {
        p.setBrush(Qt::NoBrush);
        state_.noBrush = true;
    }
    p.drawRect(r);
}

void QtCanvas::ellipse(double x1, double y1, double x2, double y2, bool filled, Rgb fill) {
    QPainter& p = painter();
    applyPen(p);
    p.setBrush(filled && !invert_ ? QBrush(toQColor(fill)) : QBrush(Qt::NoBrush));
    state_.noBrush = !(filled && !invert_);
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
    const double size = pointSize > 0 ? pointSize : 8;
    if (font_.pointSizeF() == size && font_.bold() == bold) return;
    font_.setPointSizeF(size);
    font_.setBold(bold);
    fontChanged();
}

void QtCanvas::setItalic(bool italic) {
    if (font_.italic() == italic) return;
    font_.setItalic(italic);
    fontChanged();
}

void QtCanvas::text(double x, double y, const std::string& text, Rgb color) {
    QPainter& p = painter();
    applyMode(p, QPainter::CompositionMode_SourceOver);
    if (state_.font != fontSerial_) {
        p.setFont(font_);
        state_.font = fontSerial_;
    }
    if (state_.penKind != PainterState::PenKind::Text || !(state_.text == color)) {
        p.setPen(toQColor(color));
        state_.penKind = PainterState::PenKind::Text;
        state_.text = color;
    }
    // Texts with control characters (line breaks, tabs) keep the painter's own
    // one-line layout; every other text is laid out once and kept.
    if (std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; })) {
        p.drawText(QPointF(x, y + metrics().ascent()), QString::fromStdString(text));
        return;
    }
    std::string key = fontKey();
    key += text;
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        if (layouts_.size() >= 4096) layouts_.clear();
        QStaticText laidOut(QString::fromStdString(text));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font_);
        it = layouts_.emplace(std::move(key), std::move(laidOut)).first;
    }
    p.drawStaticText(QPointF(x, y), it->second);
}

std::string QtCanvas::fontKey() const {
    std::string key = std::to_string(font_.pointSizeF()) + (font_.bold() ? "b" : "") + (font_.italic() ? "i" : "");
    key += '\x1f';
    return key;
}

double QtCanvas::textWidth(const std::string& text) const {
    // Keyed by the font (size, weight, slant) and the text; the chart measures the same few texts again and again.
    std::string key = fontKey();
    key += text;
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    if (widths_.size() >= 4096) widths_.clear();
    const double width = metrics().horizontalAdvance(QString::fromStdString(text));
    widths_.emplace(std::move(key), width);
    return width;
}

double QtCanvas::textHeight(const std::string&) const { return metrics().height(); }

void QtCanvas::setImage(const QImage& image) {
    finish();
    image_ = image.isNull() ? QImage(1, 1, QImage::Format_RGB32) : image.convertToFormat(QImage::Format_RGB32);
    madeHere_ = false;
    pictureChanged();
}

void QtCanvas::copyFrom(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy) {
    if (const auto* q = dynamic_cast<const QtCanvas*>(&source)) {
        applyMode(painter(), QPainter::CompositionMode_SourceOver);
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

PictureLoad QtCanvas::load(const std::string& path) {
    const files::ReadResult read = files::readBounded(path, files::FileKind::Image);
    if (!read.ok()) return {false, read.message()};
    if (auto cut = pictureProblem(*read.bytes)) return {false, path + ": " + *cut};
    // The bytes read are decoded in place; the reader never opens the file itself.
    QByteArray bytes = QByteArray::fromRawData(read.bytes->data(), static_cast<qsizetype>(read.bytes->size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage loaded = reader.read();
    if (loaded.isNull()) return {};
    finish();
    image_ = loaded.convertToFormat(QImage::Format_RGB32);
    madeHere_ = false;
    pictureChanged();
    return {true, {}};
}

files::WriteResult QtCanvas::save(const std::string& path, ImageFormat format, int quality,
                                  files::Durability durability) const {
    return writeImage(image(), path, format, quality, durability);
}

namespace {

void putLe16(char* at, std::uint16_t v) {
    at[0] = static_cast<char>(v & 0xff);
    at[1] = static_cast<char>(v >> 8);
}

void putLe32(char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// One row of 32-bit pixels as blue, green, red bytes.
void packRow(const QRgb* p, int width, char* out) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // In memory a pixel is blue, green, red, unused: four pixels become 12 bytes,
        // stored as one 64-bit and one 32-bit word.
        for (; x + 4 <= width; x += 4, p += 4, out += 12) {
            const std::uint64_t low = (p[0] & 0xffffffull) | (static_cast<std::uint64_t>(p[1] & 0xffffffu) << 24) |
                                      (static_cast<std::uint64_t>(p[2] & 0xffffu) << 48);
            const std::uint32_t high = ((p[2] >> 16) & 0xffu) | (p[3] << 8);
            std::memcpy(out, &low, sizeof low);
            std::memcpy(out + 8, &high, sizeof high);
        }
    }
    for (; x < width; ++x, ++p) {
        *out++ = static_cast<char>(qBlue(*p));
        *out++ = static_cast<char>(qGreen(*p));
        *out++ = static_cast<char>(qRed(*p));
    }
}

}  // namespace

void encodeBmp24(const QImage& picture, std::string& bytes) {
    constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
    const int width = picture.width(), height = picture.height();
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
    bytes.resize(kFileHeader + kInfoHeader + pixelBytes);
    char* h = bytes.data();
    // File header: "BM", file size, two reserved words, offset of the pixels.
    h[0] = 'B';
    h[1] = 'M';
    putLe32(h + 2, static_cast<std::uint32_t>(bytes.size()));
    putLe32(h + 6, 0);
    putLe32(h + 10, static_cast<std::uint32_t>(kFileHeader + kInfoHeader));
    // Information header: 24 bits, no compression, the picture's resolution (72 dpi when it has none).
    char* i = h + kFileHeader;
    putLe32(i, kInfoHeader);
    putLe32(i + 4, static_cast<std::uint32_t>(width));
    putLe32(i + 8, static_cast<std::uint32_t>(height));
    putLe16(i + 12, 1);
    putLe16(i + 14, 24);
    putLe32(i + 16, 0);
    putLe32(i + 20, static_cast<std::uint32_t>(pixelBytes));
    putLe32(i + 24, static_cast<std::uint32_t>(picture.dotsPerMeterX() ? picture.dotsPerMeterX() : 2834));
    putLe32(i + 28, static_cast<std::uint32_t>(picture.dotsPerMeterY() ? picture.dotsPerMeterY() : 2834));
    putLe32(i + 32, 0);
    putLe32(i + 36, 0);
    // Rows bottom-up, each padded with zeros to a multiple of four bytes.
    char* row = i + kInfoHeader;
    const std::size_t pad = rowBytes - static_cast<std::size_t>(width) * 3;
    for (int y = height - 1; y >= 0; --y, row += rowBytes) {
        packRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), width, row);
        if (pad) std::memset(row + rowBytes - pad, 0, pad);
    }
}

files::WriteResult writeImage(const QImage& picture, const std::string& path, ImageFormat format, int quality,
                              files::Durability durability) {
    if (format == ImageFormat::Bmp && picture.format() == QImage::Format_RGB32) {
        // The common case, a drawn chart: the file built straight from the pixel rows
        // in a buffer each thread keeps.
        thread_local std::string bytes;
        encodeBmp24(picture, bytes);
        return files::writeFileAtomic(path, bytes, durability);
    }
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
