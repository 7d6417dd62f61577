// The Qt drawing surface: exact pixels with antialiasing off, and files that
// standard image readers open.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QImageReader>
#include <QImageWriter>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>
#include <unistd.h>

#include "platform/files.h"
#include "platform/qt/qt_canvas.h"
#include "small_tmpfs.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

class CanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "canvas_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

TEST_F(CanvasTest, AThreePixelGreyLineIsExactlyGrey) {
    QtCanvas canvas(100, 50);
    canvas.setPen({{200, 200, 200}, 3, DashStyle::Solid});
    canvas.line(10, 20, 90, 20);
    int greyRows = 0;
    for (int y = 15; y <= 25; ++y) {
        Rgb p = canvas.pixel(50, y);
        if (p == Rgb{200, 200, 200}) {
            ++greyRows;
        } else {
            EXPECT_EQ(p, (Rgb{255, 255, 255})) << "y=" << y;  // no blended edge pixels
        }
    }
    EXPECT_EQ(greyRows, 3);
    EXPECT_EQ(canvas.pixel(5, 20), (Rgb{255, 255, 255}));
}

TEST_F(CanvasTest, FilledShapesUseTheirColourAndOutlineThePen) {
    QtCanvas canvas(60, 60);
    canvas.setPen({{0, 0, 0}, 1, DashStyle::Solid});
    canvas.box(10, 10, 30, 30, true, {153, 0, 51});
    EXPECT_EQ(canvas.pixel(20, 20), (Rgb{153, 0, 51}));
    EXPECT_EQ(canvas.pixel(10, 20), (Rgb{0, 0, 0}));
    canvas.setPen({{0, 0, 255}, 1, DashStyle::Solid});
    canvas.ellipse(35, 35, 55, 55, true, {0, 0, 255});
    EXPECT_EQ(canvas.pixel(45, 45), (Rgb{0, 0, 255}));
    EXPECT_EQ(canvas.pixel(36, 36), (Rgb{255, 255, 255}));  // outside the circle, inside its box
}

TEST_F(CanvasTest, TextIsMeasuredAndDrawn) {
    QtCanvas canvas(200, 40);
    canvas.setFont(8);
    double narrow = canvas.textWidth("i");
    double wide = canvas.textWidth("MSFT  -  SIGNAL CHART");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 10 * narrow);
    canvas.text(5, 5, "MSFT", {0, 0, 0});
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.pixel(x, y) == Rgb{0, 0, 0}) ++dark;
    EXPECT_GT(dark, 10);
}

TEST_F(CanvasTest, WritesFilesThatImageReadersOpen) {
    fs::path dir = fs::temp_directory_path() / ("tavrix-canvas-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    QtCanvas canvas(885, 560);
    canvas.setPen({{255, 0, 0}, 1, DashStyle::Solid});
    canvas.box(100, 100, 300, 200, true, {255, 0, 0});
    struct Case {
        const char* file;
        ImageFormat format;
        const char* readerFormat;
        const char* magic;
        // clang-format off
    } cases[] = {
        {"chart.bmp", ImageFormat::Bmp, "bmp", "BM"},
        {"chart.jpg", ImageFormat::Jpeg, "jpeg", "\xFF\xD8"},
        {"chart.png", ImageFormat::Png, "png", "\x89PNG"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string path = (dir / c.file).string();
        ASSERT_TRUE(canvas.save(path, c.format, 98)) << c.file;
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format().toStdString(), c.readerFormat) << c.file;
        QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << c.file;
        EXPECT_EQ(img.width(), 885);
        EXPECT_EQ(img.height(), 560);
        QColor red = img.pixelColor(200, 150);
        EXPECT_NEAR(red.red(), 255, 3) << c.file;
        EXPECT_NEAR(red.green(), 0, 3) << c.file;
        FILE* f = std::fopen(path.c_str(), "rb");
        char head[4] = {};
        ASSERT_EQ(std::fread(head, 1, 4, f), 4u);
        std::fclose(f);
        EXPECT_EQ(std::string(head, std::strlen(c.magic)), c.magic) << c.file;
        // ImageMagick, when present, agrees on the size.
        std::string cmd = "identify -format '%w %h' '" + path + "' 2>/dev/null";
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char out[64] = {};
            std::size_t n = std::fread(out, 1, sizeof out - 1, p);
            if (::pclose(p) == 0 && n > 0) {
                EXPECT_EQ(std::string(out, n), "885 560") << c.file;
            }
        }
    }
    // A loaded BMP round-trips the pixels.
    QtCanvas loaded;
    ASSERT_TRUE(loaded.load((dir / "chart.bmp").string()));
    EXPECT_EQ(loaded.width(), 885);
    EXPECT_EQ(loaded.pixel(200, 150), (Rgb{255, 0, 0}));
    EXPECT_FALSE(loaded.load((dir / "missing.gif").string()));
    fs::remove_all(dir);
}

// A picture cut short (a killed copy, a broken download) does not open as if
// it were whole: the load fails with the reason; the whole file, and one with
// padding after its end marker, open.
TEST_F(CanvasTest, APictureCutShortDoesNotOpen) {
    fs::path dir = fs::temp_directory_path() / ("tavrix-cut-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    QtCanvas canvas(300, 200);
    canvas.box(10, 10, 290, 190, true, {0, 128, 255});
    for (const auto& [name, format] : {std::pair{"p.bmp", ImageFormat::Bmp}, std::pair{"p.jpg", ImageFormat::Jpeg},
                                       std::pair{"p.png", ImageFormat::Png}}) {
        SCOPED_TRACE(name);
        const std::string whole = (dir / name).string();
        ASSERT_TRUE(canvas.save(whole, format, 90));
        const std::string bytes = *files::readBounded(whole, files::FileKind::Image).bytes;
        struct Case {
            const char* what;
            std::string content;
            bool opens;
        };
        // clang-format off
        const Case cases[] = {
            {"whole", bytes, true},
            {"padded after its end", bytes + std::string(16, '\0'), true},
            {"cut in half", bytes.substr(0, bytes.size() / 2), false},
            {"last bytes missing", bytes.substr(0, bytes.size() - 4), false},
        };
        // clang-format on
        for (const Case& c : cases) {
            const std::string path = (dir / (std::string("case-") + name)).string();
            ASSERT_TRUE(files::writeFileAtomic(path, c.content));
            QtCanvas loaded;
            const PictureLoad load = loaded.load(path);
            EXPECT_EQ(static_cast<bool>(load), c.opens) << c.what;
            if (!c.opens) {
                EXPECT_NE(load.fileProblem.find("the picture is cut short"), std::string::npos) << c.what;
            }
        }
    }
    fs::remove_all(dir);
}

// The bitmap built from the pixel rows is byte for byte the one Qt's own BMP
// writer makes: every row padding (widths 1..5), a noisy picture, and a
// picture's own resolution.
TEST_F(CanvasTest, BitmapBytesAreThoseOfQtsWriter) {
    struct Case {
        int width, height, dotsPerMeter;  // 0: the picture's default
    } cases[] = {{1, 1, 0}, {2, 3, 0}, {3, 2, 0}, {4, 4, 0}, {5, 7, 3780}, {885, 700, 0}, {886, 9, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        std::uint32_t seed = 12345u + static_cast<std::uint32_t>(c.width);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                picture.setPixel(x, y, 0xff000000u | (seed >> 8));
            }
        if (c.dotsPerMeter) {
            picture.setDotsPerMeterX(c.dotsPerMeter);
            picture.setDotsPerMeterY(c.dotsPerMeter + 1);
        }
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "BMP").write(picture));
        std::string bytes = "stale bytes of a larger picture, longer than a tiny bitmap's whole file";
        encodeBmp24(picture, bytes);
        EXPECT_EQ(bytes, std::string(expected.constData(), static_cast<std::size_t>(expected.size())));
    }
}

// Reusing the picture and the font measurements leaves nothing of an earlier
// drawing: a canvas that drew something else first, and changed fonts in between,
// ends with exactly the pixels and widths of a fresh one.
TEST_F(CanvasTest, AReusedCanvasDrawsWhatAFreshOneDraws) {
    auto scene = [](QtCanvas& c) {
        c.reset(300, 120, {240, 240, 240});
        c.setFont(8);
        c.text(5, 5, "MSFT 25.37", {0, 0, 0});
        c.setFont(10, true);
        c.text(5, 30, "Bold", {255, 0, 0});
        c.setPen({{0, 0, 255}, 2, DashStyle::Dash});
        c.line(0, 60, 299, 60);
        c.box(10, 70, 60, 110, true, {0, 200, 0});
        c.setFont(8);
        c.setItalic(true);
        c.text(100, 70, "italic", {0, 0, 0});
        c.setItalic(false);
        c.setPen({{0, 0, 0}, 1, DashStyle::Solid});
        c.ellipse(150, 70, 200, 110, false, {});
        return std::vector<double>{c.textWidth("MSFT 25.37"), c.textWidth("Bold")};
    };
    QtCanvas fresh;
    const std::vector<double> freshWidths = scene(fresh);
    QtCanvas reused;
    reused.reset(300, 120, {0, 0, 0});
    reused.setFont(10, true);
    reused.text(0, 0, "earlier chart", {255, 255, 255});
    reused.setPen({{255, 0, 0}, 3, DashStyle::Dot});
    reused.line(0, 0, 300, 120);
    (void)reused.textWidth("MSFT 25.37");
    reused.setFont(8);
    EXPECT_EQ(scene(reused), freshWidths);
    EXPECT_TRUE(reused.image() == fresh.image());
    // Widths follow the font: bold text is wider than regular text of the same size.
    reused.setFont(8, false);
    const double regular = reused.textWidth("WWWW");
    reused.setFont(8, true);
    EXPECT_GT(reused.textWidth("WWWW"), regular);
}

// Texts laid out once and kept come out exactly as the painter draws them on
// its own: every size, weight and slant the chart and the analyzer use, at
// whole and fractional positions, and texts with a tab or a line break.
TEST_F(CanvasTest, KeptTextLayoutsDrawWhatThePainterDraws) {
    struct Case {
        std::string text;
        double size;
        bool bold, italic;
        double x, y;
        // clang-format off
    } cases[] = {
        {"MSFT  Daily  12/13/26", 8, false, false, 3, 4},
        {"RSI(14) 56.21", 8, false, false, 10.4, 20.6},
        {"Signal Chart", 12, true, false, 0.5, 0.5},
        {"-0.00125 +1e+06", 7.5, false, false, 101.25, 33.75},
        {"\xc3\x9c" "ber \xe2\x82\xac 5", 10, false, true, 20, 40.3},
        {"tab\there", 8, false, false, 5, 60},
        {"two\nlines", 9, true, true, 5, 75},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QtCanvas canvas;
        canvas.reset(220, 100, {255, 255, 255});
        canvas.setFont(c.size, c.bold);
        canvas.setItalic(c.italic);
        // Drawn twice: the second drawing uses the kept layout.
        canvas.text(c.x, c.y, c.text, {10, 20, 30});
        canvas.text(c.x + 1, c.y + 1, c.text, {200, 0, 0});

        QImage expected(220, 100, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setStyleStrategy(QFont::NoAntialias);
        font.setPointSizeF(c.size);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setFont(font);
            const double ascent = QFontMetricsF(font, &expected).ascent();
            p.setPen(QColor(10, 20, 30));
            p.drawText(QPointF(c.x, c.y + ascent), QString::fromStdString(c.text));
            p.setPen(QColor(200, 0, 0));
            p.drawText(QPointF(c.x + 1, c.y + 1 + ascent), QString::fromStdString(c.text));
        }
        EXPECT_TRUE(canvas.image() == expected);
        // Something was drawn at all.
        EXPECT_NE(canvas.image(), QtCanvas(220, 100).image());
    }
}

// Lines, fills and box outlines, mixed with dotted and wide pens, inverting
// shapes and text: the picture must be exactly what the painter draws one shape
// at a time (a fill, then the outline; a line). Table of scenes with fractional coordinates, lines
// both ways along both axes (Qt's line drawing remembers the last direction),
// boxes thinner than a pixel, shapes reaching outside the picture, other pens
// and colours in between, then many random scenes.
TEST_F(CanvasTest, ShapesMatchThePainterOneByOne) {
    struct Shape {
        enum Kind { Line, Box, Text } kind;
        Pen pen;
        double x1, y1, x2, y2;
        bool filled = false;
        Rgb fill{};
        bool invert = false;
    };
    const Rgb black{0, 0, 0}, red{255, 0, 0}, grey{153, 153, 153}, white{255, 255, 255};
    const Pen thin{black, 1}, thinRed{red, 1}, thinGrey{grey, 1};
    auto expected = [](int w, int h, const std::vector<Shape>& shapes) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const Shape& s : shapes) {
            if (s.kind == Shape::Text) continue;
            QPen pen(QColor(s.pen.color.r, s.pen.color.g, s.pen.color.b));
            pen.setWidthF(std::max(1.0, s.pen.width));
            pen.setStyle(s.pen.style == DashStyle::Solid ? Qt::SolidLine : Qt::DotLine);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setCompositionMode(s.invert ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
            p.setBrush(Qt::NoBrush);
            if (s.kind == Shape::Line) {
                p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
            } else {
                QRectF r(QPointF(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                         QPointF(std::max(s.x1, s.x2), std::max(s.y1, s.y2)));
                if (s.filled && !s.invert) p.fillRect(r, QColor(s.fill.r, s.fill.g, s.fill.b));
                p.drawRect(r);
            }
        }
        return image;
    };
    auto drawn = [](int w, int h, const std::vector<Shape>& shapes) {
        QtCanvas canvas(w, h);
        for (const Shape& s : shapes) {
            canvas.setInvert(s.invert);
            canvas.setPen(s.pen);
            switch (s.kind) {
                case Shape::Line:
                    canvas.line(s.x1, s.y1, s.x2, s.y2);
                    break;
                case Shape::Box:
                    canvas.box(s.x1, s.y1, s.x2, s.y2, s.filled, s.fill);
                    break;
                case Shape::Text:
                    (void)canvas.pixel(static_cast<int>(s.x1), static_cast<int>(s.y1));
                    break;
            }
        }
        return canvas.image();
    };
    struct Scene {
        const char* name;
        std::vector<Shape> shapes;
    };
    // clang-format off
    const std::vector<Scene> scenes = {
        {"lines both ways along both axes",
         {{Shape::Line, thin, 10.3, 5.7, 10.3, 40.2}, {Shape::Line, thin, 12.6, 40.9, 12.6, 5.1},
          {Shape::Line, thin, 5.5, 20.5, 50.5, 20.5}, {Shape::Line, thin, 50.49, 22.51, 5.2, 22.51},
          {Shape::Line, thin, 30.1, 30.9, 14.7, 3.3}, {Shape::Line, thin, 14.7, 3.3, 30.1, 30.9}}},
        {"a run of joined segments up and down",
         {{Shape::Line, thinRed, 3.25, 30.75, 7.5, 10.1}, {Shape::Line, thinRed, 7.5, 10.1, 11.75, 35.6},
          {Shape::Line, thinRed, 11.75, 35.6, 16.0, 35.4}, {Shape::Line, thinRed, 16.0, 35.4, 20.25, 2.2},
          {Shape::Line, thinRed, 20.25, 2.2, 24.5, 2.9}}},
        {"short and zero-length lines",
         {{Shape::Line, thin, 8.2, 8.2, 8.2, 8.2}, {Shape::Line, thin, 9.4, 9.1, 9.9, 9.6},
          {Shape::Line, thin, 9.9, 9.6, 9.4, 9.1}, {Shape::Line, thin, 20.0, 20.0, 21.0, 20.0}}},
        {"filled boxes of the pen's colour, whole and fractional, thin and flat",
         {{Shape::Box, thinGrey, 5, 5, 15, 25, true, grey}, {Shape::Box, thinGrey, 15.5, 25.25, 26.1, 9.7, true, grey},
          {Shape::Box, thinGrey, 27.2, 30.0, 33.9, 30.4, true, grey},
          {Shape::Box, thinGrey, 34.0, 30.9, 39.6, 30.1, true, grey},
          {Shape::Box, thinGrey, 40.3, 10.5, 40.6, 30.5, true, grey}, {Shape::Box, thinGrey, 41.3, 10.5, 47.6, 11.5}}},
        {"boxes reaching outside the picture, lines leaving it",
         {{Shape::Box, thin, -3.5, 40.2, 6.2, 70.0, true, black}, {Shape::Box, thin, 55.5, -2.0, 64.0, 3.3},
          {Shape::Line, thin, -5.0, 10.5, 30.0, 10.5}, {Shape::Line, thin, 30.0, 12.5, 70.0, 12.5},
          {Shape::Line, thin, 20.5, 20.5, 20.5, 59.0}}},
        {"other colours, fills and pens in between keep their order",
         {{Shape::Box, thin, 5.5, 5.5, 25.5, 25.5, true, white}, {Shape::Line, thin, 15.5, 1.5, 15.5, 30.5},
          {Shape::Box, thinRed, 10.2, 10.2, 30.7, 20.4, true, red}, {Shape::Line, thin, 2.0, 15.2, 40.0, 15.2},
          {Shape::Box, thin, 12.0, 12.0, 20.0, 18.0, true, grey},
          {Shape::Line, {black, 2}, 1.0, 30.0, 45.0, 32.0}, {Shape::Line, thin, 1.0, 33.3, 45.0, 33.3},
          {Shape::Line, {grey, 1, DashStyle::Dot}, 1.0, 35.5, 45.0, 35.5}, {Shape::Line, thin, 1.0, 36.5, 45.0, 36.5},
          {Shape::Text, thin, 3, 3, 0, 0}, {Shape::Line, thin, 3.0, 3.0, 9.0, 3.0}}},
        {"inverting shapes between same-coloured ones",
         {{Shape::Line, thin, 5.5, 5.5, 40.5, 5.5}, {Shape::Line, thin, 20.5, 1.5, 20.5, 30.5, false, {}, true},
          {Shape::Box, thin, 10.0, 2.0, 30.0, 10.0, false, {}, true}, {Shape::Line, thin, 5.5, 7.5, 40.5, 7.5}}},
    };
    // clang-format on
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        EXPECT_TRUE(drawn(60, 60, scene.shapes) == expected(60, 60, scene.shapes));
        EXPECT_FALSE(drawn(60, 60, scene.shapes) == QtCanvas(60, 60).image());
    }

    // Random scenes: chart-like runs of one colour with fractional coordinates,
    // every direction, thin boxes, and now and then another colour or a shape
    // partly outside.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> at(-4, 124), size(0, 14), unit(0, 1);
    const Rgb colours[] = {black, red, grey};
    for (int n = 0; n < 400; ++n) {
        std::vector<Shape> shapes;
        Rgb colour = colours[n % 3];
        for (int i = 0; i < 40; ++i) {
            if (unit(random) < 0.1) colour = colours[static_cast<std::size_t>(unit(random) * 2.99)];
            const Pen pen{colour, 1};
            const double x = at(random), y = at(random), kind = unit(random);
            if (kind < 0.25) {
                shapes.push_back({Shape::Line, pen, x, y, x, y + (unit(random) - 0.5) * 40});
            } else if (kind < 0.5) {
                shapes.push_back({Shape::Line, pen, x, y, x + (unit(random) - 0.5) * 40, y});
            } else if (kind < 0.7) {
                shapes.push_back({Shape::Line, pen, x, y, at(random), at(random)});
            } else {
                const double h = unit(random) < 0.3 ? unit(random) * 1.5 : size(random);
                const bool filled = unit(random) < 0.8;
                const Rgb fill = unit(random) < 0.8 ? colour : white;
                shapes.push_back(
                    {Shape::Box, pen, x, y, x + size(random), y + (unit(random) < 0.5 ? h : -h), filled, fill});
            }
        }
        ASSERT_TRUE(drawn(120, 120, shapes) == expected(120, 120, shapes)) << "random scene " << n;
    }
}

// Thin solid lines and box outlines are drawn without the painter; they must be its
// pixels exactly, wherever they lie: fractional and whole coordinates, steep and
// flat, a pixel long or less, turning at a box's corners, cut at the picture's
// edges, far outside it, or not numbers at all.
TEST_F(CanvasTest, ThinLinesAndOutlinesAreThePaintersPixelForPixel) {
    struct Shape {
        bool box;
        Rgb colour;
        double x1, y1, x2, y2;
    };
    const int w = 97, h = 71;
    auto painted = [&](const std::vector<Shape>& shapes) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        for (const Shape& s : shapes) {
            QPen pen(QColor(s.colour.r, s.colour.g, s.colour.b));
            pen.setWidthF(1);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            if (s.box)
                p.drawRect(QRectF(QPointF(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                                  QPointF(std::max(s.x1, s.x2), std::max(s.y1, s.y2))));
            else p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
        }
        return image;
    };
    auto drawn = [&](const std::vector<Shape>& shapes) {
        QtCanvas canvas(w, h);
        for (const Shape& s : shapes) {
            canvas.setPen({s.colour, 1});
            if (s.box) canvas.box(s.x1, s.y1, s.x2, s.y2, false, {});
            else canvas.line(s.x1, s.y1, s.x2, s.y2);
        }
        return canvas.image();
    };
    std::mt19937 random(7013);
    std::uniform_real_distribution<double> unit(0, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Coordinates of several kinds: anywhere around the picture, on 1/64 pixel, whole, halves.
    auto coordinate = [&](int extent) {
        const double v = unit(random) * (extent + 40) - 20;
        switch (static_cast<int>(unit(random) * 5)) {
            case 0:
                return std::round(v);
            case 1:
                return std::round(v) + 0.5;
            case 2:
                return std::round(v * 64) / 64;
            default:
                return v;
        }
    };
    // The other end: near (short lines and thin boxes), along an axis, or anywhere.
    auto near = [&](double v, int extent) {
        switch (static_cast<int>(unit(random) * 6)) {
            case 0:
                return v;
            case 1:
                return v + (unit(random) - 0.5) * 2;
            case 2:
                return v + (unit(random) - 0.5) * 1e-13;  // the same point to the painter
            case 3:
                return v + (unit(random) - 0.5) * 12;
            default:
                return coordinate(extent);
        }
    };
    const Rgb colours[] = {{0, 0, 0}, {200, 30, 40}, {20, 90, 210}};
    for (int scene = 0; scene < 1500; ++scene) {
        std::vector<Shape> shapes;
        for (int i = 0; i < 24; ++i) {
            Shape s{unit(random) < 0.4, colours[i % 3], coordinate(w), coordinate(h), 0, 0};
            s.x2 = near(s.x1, w);
            s.y2 = near(s.y1, h);
            shapes.push_back(s);
        }
        if (scene % 50 == 0) {
            // Far away and not numbers: cut away (or drawn where the painter puts them).
            shapes.push_back({false, colours[0], -1e7, 30.5, 1e7, 31.5});
            shapes.push_back({true, colours[1], -1e7, -1e7, 1e7, 1e7});
            shapes.push_back({false, colours[2], nan, 3, 40, 40});
            shapes.push_back({true, colours[0], 5, nan, 40, 40});
            shapes.push_back({false, colours[1], 1e12, 1e12, 1e12, 1e12});
            // Ends so far apart that their differences overflow.
            shapes.push_back({false, colours[2], -1e308, 3, 1e308, 1e308});
            shapes.push_back({false, colours[0], 1e300, -1e300, -1e300, 1e300});
            shapes.push_back({true, colours[1], -1e308, -1e308, 1e308, 1e308});
        }
        ASSERT_TRUE(drawn(shapes) == painted(shapes)) << "scene " << scene;
    }
}

// A picture handed out keeps what it showed: drawing on afterwards (lines and boxes
// written straight into the rows, fills, text through the painter) changes only the
// canvas's own picture.
TEST_F(CanvasTest, APictureHandedOutIsNotChangedByLaterDrawing) {
    QtCanvas canvas(40, 30);
    canvas.setPen({{0, 0, 0}, 1});
    canvas.line(1, 1, 30, 1);
    const QImage before = canvas.image();
    const QImage expected = before.copy();
    canvas.line(1, 5, 30, 5);
    canvas.box(2, 8, 20, 14, true, {255, 0, 0});
    canvas.text(2, 16, "Ab", {0, 0, 255});
    const QImage after = canvas.image();
    EXPECT_TRUE(before == expected);
    EXPECT_FALSE(after == expected);
    EXPECT_EQ(canvas.pixel(10, 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(before.pixel(10, 5), qRgb(255, 255, 255));
}

// A chart image replaces an earlier one whole or not at all: a full disk keeps
// the earlier image byte for byte and says why; a read-only image is refused;
// a linked image is written to the link's target.
TEST_F(CanvasTest, SavingRespectsWhatIsThere) {
    QtCanvas canvas(885, 560);
    canvas.box(100, 100, 300, 200, true, {255, 0, 0});

    test::SmallTmpfs disk("1m");
    if (disk.mounted()) {
        const std::string path = disk.file("CHART.bmp");
        QtCanvas small(300, 300);
        ASSERT_TRUE(small.save(path, ImageFormat::Bmp, 98, files::Durability::Durable));
        const auto earlier = files::readFile(path, files::FileKind::Image);
        // Fill the disk so that the big picture (about 1.5 MB) cannot fit.
        const files::WriteResult saved = canvas.save(path, ImageFormat::Bmp);
        EXPECT_EQ(saved.reason, "No space left on device");
        EXPECT_EQ(saved.message(), "Cannot write " + path + ": No space left on device");
        EXPECT_EQ(files::readFile(path, files::FileKind::Image), earlier);
        int others = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(disk.path())) ++others;
        EXPECT_EQ(others, 1);  // no temporary file left
    }

    test::TempFolder folder;
    folder.write("kept.bmp", "a picture the user locked");
    ::chmod(folder.file("kept.bmp").c_str(), 0444);
    EXPECT_EQ(canvas.save(folder.file("kept.bmp"), ImageFormat::Bmp).reason, "the file is read-only");
    EXPECT_EQ(folder.read("kept.bmp"), "a picture the user locked");

    fs::create_directories(folder.file("charts"));
    fs::create_symlink("charts/real.png", folder.file("latest.png"));
    ASSERT_TRUE(canvas.save(folder.file("latest.png"), ImageFormat::Png));
    EXPECT_TRUE(fs::is_symlink(folder.file("latest.png")));
    QImageReader reader(QString::fromStdString(folder.file("charts/real.png")));
    EXPECT_EQ(reader.size(), QSize(885, 560));
}

TEST_F(CanvasTest, CopiesRectanglesBetweenPictures) {
    QtCanvas source(20, 20);
    source.setPixel(5, 6, {1, 2, 3});
    QtCanvas target(40, 40);
    target.copyFrom(source, 0, 0, 20, 20, 10, 10);
    EXPECT_EQ(target.pixel(15, 16), (Rgb{1, 2, 3}));
}

TEST_F(CanvasTest, InvertModeIsUndoneByDrawingAgain) {
    QtCanvas canvas(60, 40);
    canvas.box(0, 0, 60, 40, true, {10, 200, 30});  // a coloured picture under the band
    canvas.setPixel(20, 10, {255, 255, 255});
    const QImage before = canvas.image().copy();
    canvas.setInvert(true);
    canvas.setPen({{0, 0, 0}, 1, DashStyle::Solid});
    canvas.box(5, 5, 50, 30, true, {0, 0, 0});  // no fill while inverting
    canvas.line(20, 0, 20, 39);
    EXPECT_EQ(canvas.pixel(5, 15), (Rgb{245, 55, 225}));  // the outline inverts
    EXPECT_EQ(canvas.pixel(20, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(canvas.pixel(30, 20), (Rgb{10, 200, 30}));  // inside stays
    canvas.box(5, 5, 50, 30, false, {});
    canvas.line(20, 0, 20, 39);
    EXPECT_EQ(canvas.image(), before);
    canvas.setInvert(false);
    canvas.line(0, 35, 59, 35);
    EXPECT_EQ(canvas.pixel(30, 35), (Rgb{0, 0, 0}));
}

TEST_F(CanvasTest, NewPicturesAreWhiteAndItalicChangesTheFace) {
    QtCanvas canvas(10, 10);
    auto picture = canvas.newPicture(7, 5);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 7);
    EXPECT_EQ(picture->height(), 5);
    EXPECT_EQ(picture->pixel(3, 3), (Rgb{255, 255, 255}));
    QtCanvas a(200, 40), b(200, 40);
    a.setFont(14);
    b.setFont(14);
    b.setItalic(true);
    a.text(2, 2, "Italic Text", {});
    b.text(2, 2, "Italic Text", {});
    EXPECT_NE(a.image(), b.image());
}

TEST_F(CanvasTest, AFailedSaveKeepsTheOldFile) {
    const fs::path dir = fs::temp_directory_path() / ("canvas_keep_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "chart.bmp").string();
    QtCanvas canvas(30, 20);
    ASSERT_TRUE(canvas.save(path, ImageFormat::Bmp, 98));
    const auto size = fs::file_size(path);
    // The folder turns read-only: no temporary file can be made, the old file stays whole.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    QtCanvas bigger(300, 200);
    if (::access(dir.c_str(), W_OK) != 0) {  // not when running as root
        EXPECT_FALSE(bigger.save(path, ImageFormat::Bmp, 98));
        EXPECT_EQ(fs::file_size(path), size);
    }
    fs::permissions(dir, fs::perms::owner_all);
    ASSERT_TRUE(bigger.save(path, ImageFormat::Bmp, 98));
    EXPECT_GT(fs::file_size(path), size);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrix
