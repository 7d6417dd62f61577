// Chart image files on the Qt drawing surface: saving flattens the objects
// into a bitmap or JPEG, opening, deleting, the file browser's rules and the
// viewport's scroll bars.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <filesystem>

#include <unistd.h>

#include "analyzer/chart_files.h"
#include "analyzer/draw_kinds.h"
#include "analyzer/file_types.h"
#include "analyzer/viewport_layout.h"
#include "fakes.h"
#include "platform/files.h"
#include "platform/qt/qt_canvas.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

// The view's file-list folder is settable; highlights and counts of list refreshes, canvas resets
// and scroll-bar arrangements are recorded. A new picture is 3000 by 1500 twips.
class FakeFilesView : public FilesView {
public:
    std::string folder;
    std::vector<std::string> selected;
    int refreshes = 0, origins = 0, arranges = 0;
    std::string fileListFolder() const override { return folder; }
    void refreshFileList() override { ++refreshes; }
    void selectFileListEntries(const std::string& name) override { selected.push_back(name); }
    void setBusy(bool) override {}
    void canvasToOrigin() override { ++origins; }
    void arrangeScrollbars() override { ++arranges; }
    std::pair<float, float> newPictureSize() const override { return {3000, 1500}; }
};

class ChartFilesTest : public ::testing::Test {
protected:
    // A Qt GUI application is made once for the test binary and kept for the Qt canvas to paint
    // with. argc and argv are static because QGuiApplication keeps references to them for its
    // lifetime.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "chart_files_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
    // Each test gets a fresh temporary folder holding chart.bmp, a 300 by 200 pixel white picture
    // with a green band over rows 0 to 20. The file is opened in the editor before the test body
    // runs. Members are built in declaration order, so the surface, fakes and view exist before
    // editor and files take them.
    ChartFilesTest()
        : surface(300, 200),
          arrows(surface),
          editor(surface, dialogs, clipboard, arrows, hooks()),
          files(editor, surface, dialogs, shell, events, view) {
        view.folder = dir.path();
        // A chart picture: white with a green band at the top.
        QtCanvas chart(300, 200);
        chart.box(0, 0, 299, 20, true, {0, 160, 0});
        chartPath = dir.path() + "chart.bmp";
        EXPECT_TRUE(chart.save(chartPath, ImageFormat::Bmp, 98).ok());
        files.openPicture(chartPath);
    }
    EditorHooks hooks() {
        EditorHooks h;
        h.setCaption = [this](const std::string& c) { caption = c; };
        // The editor's save prompt saves through ChartFiles with false, which keeps the current
        // file (see the bitmap test).
        h.savePicture = [this](const std::string& path) { files.savePicture(path, false); };
        return h;
    }
    // A 3-pixel red line drawn with the line tool, at y = 100 px from x = 50 to 250 px.
    void drawRedLine() {
        editor.armTool(kKindLine);
        editor.mouseDown(MouseButton::Left, 750, 1500);
        editor.mouseMove(MouseButton::Left, 3750, 1500);
        editor.mouseUp(MouseButton::Left, 3750, 1500);
        editor.chooseAttribute({AttrGroup::BorderColor, "Red", 3});
        editor.chooseAttribute({AttrGroup::LineWidth, "3", 3});
        editor.selectObject(nullptr);
    }
    // Reads an image file with Qt and, when asked, reports the format the reader detected.
    static QImage read(const std::string& path, QByteArray* format = nullptr) {
        QImageReader reader(QString::fromStdString(path));
        if (format) *format = reader.format();
        return reader.read();
    }

    test::TempFolder dir;
    QtCanvas surface;
    test::ScriptedDialogs dialogs;
    test::MemoryClipboard clipboard;
    test::RecordingShell shell;
    test::CountingEventPump events;
    FakeFilesView view;
    ArrowImages arrows;
    CanvasEditor editor;
    ChartFiles files;
    std::string chartPath;
    std::string caption;
};

TEST_F(ChartFilesTest, OpeningAFileShowsItsPicture) {
    // Opening sets the caption to the path without a star, makes the path the current file and
    // shows its pixels. The canvas width is 300 pixels * 15 = 4500 twips, the file list highlights
    // the file's name, and the canvas is moved to the origin.
    EXPECT_EQ(caption, "Chart Analyzer [" + chartPath + "]");
    EXPECT_EQ(editor.currentFile(), chartPath);
    EXPECT_EQ(editor.canvasWidth(), 4500);
    EXPECT_EQ(surface.pixel(10, 10), (Rgb{0, 160, 0}));
    EXPECT_EQ(view.selected.back(), "chart.bmp");
    EXPECT_GT(view.origins, 0);
}

// Saving with the dialog (true) writes the flattened picture to the chosen path, and a .jpeg name
// gives a real JPEG. The editor becomes clean, and the saved path becomes the current file, the
// caption and the list highlight. The dialog offers bitmaps and JPEG and opens in the picture's
// folder.
TEST_F(ChartFilesTest, SavingAsJpegWritesAJpegThatReadersOpen) {
    drawRedLine();
    ASSERT_TRUE(editor.dirty());
    const std::string out = dir.path() + "chart.jpeg";
    dialogs.fileAnswers = {out};
    files.savePicture(editor.currentFile(), true);
    EXPECT_EQ(dialogs.fileFilters.back(), "Bitmaps (*.bmp);;JPEG Files (*.jpg *.jpe *.jpeg)");
    EXPECT_EQ(dialogs.fileFolders.back(), dir.path());
    QByteArray format;
    const QImage saved = read(out, &format);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(format, "jpeg");
    const auto bytes = tavrix::files::readFile(out, tavrix::files::FileKind::Image);
    ASSERT_TRUE(bytes && bytes->size() > 2);
    EXPECT_EQ(bytes->substr(0, 2), "\xFF\xD8");  // a JPEG stream
    EXPECT_EQ(saved.width(), 300);
    const QColor line = saved.pixelColor(150, 100);
    EXPECT_GT(line.red(), 200);  // the line is in the file, near red at quality 98
    EXPECT_LT(line.green(), 60);
    EXPECT_FALSE(editor.dirty());
    EXPECT_EQ(caption, "Chart Analyzer [" + out + "]");
    EXPECT_EQ(editor.currentFile(), out);
    EXPECT_EQ(view.selected.back(), "chart.jpeg");
    EXPECT_EQ(editor.objects().size(), 1u);  // the objects stay, painted over the picture
    // saveFilter for an upper-case .JPE name starts with the JPEG entry.
    EXPECT_EQ(saveFilter("a.JPE").rfind("JPEG Files", 0), 0u);
}

// The save dialog starts in the edited picture's folder, not the one the list shows.
TEST_F(ChartFilesTest, TheSaveDialogStartsInThePicturesFolder) {
    // The dialog starts in the edited file's folder when that folder exists. For a path whose
    // folder is gone, or for a new picture, it starts in the folder the file list shows.
    fs::create_directories(dir.path() + "elsewhere");
    const std::string moved = dir.path() + "elsewhere/chart.bmp";
    fs::copy_file(chartPath, moved);
    struct Case {
        const char* what;
        std::string picture;  // the file being edited; empty: a new picture
        std::string folder;   // where the dialog starts
        // clang-format off
    } cases[] = {
        {"a picture in another folder", moved, dir.path() + "elsewhere/"},
        {"a picture whose folder is gone", dir.path() + "gone/chart.bmp", dir.path()},
        {"a new picture", "", dir.path()},
    };
    // clang-format on
    for (const Case& c : cases) {
        dialogs.fileAnswers = {std::nullopt};  // cancelled: only where it starts matters
        files.savePicture(c.picture, true);
        EXPECT_EQ(dialogs.fileFolders.back(), c.folder) << c.what;
    }
}

// Saving with false writes to the dialog's choice, here an upper-case .BMP name, but keeps
// chartPath as the current file. The 3-pixel line at y 100 covers rows 99 to 101 in pure red, and
// row 104 stays white.
TEST_F(ChartFilesTest, SavingAsBitmapFlattensAndAMoveLeavesTheOldImage) {
    drawRedLine();
    const std::string out = dir.path() + "lines.BMP";
    dialogs.fileAnswers = {out};
    files.savePicture(editor.currentFile(), false);
    const QImage saved = read(out);
    ASSERT_FALSE(saved.isNull());
    for (int y = 99; y <= 101; ++y) EXPECT_EQ(saved.pixel(150, y), qRgb(255, 0, 0)) << y;
    EXPECT_EQ(saved.pixel(150, 104), qRgb(255, 255, 255));
    EXPECT_EQ(editor.currentFile(), chartPath);  // the save prompt's save keeps the current file
    // Moving the line afterwards leaves its saved image behind.
    editor.mouseDown(MouseButton::Left, 2250, 1500);
    editor.mouseMove(MouseButton::Left, 2250, 2400);
    editor.mouseUp(MouseButton::Left, 2250, 2400);
    EXPECT_EQ(surface.pixel(150, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(surface.pixel(150, 160), (Rgb{255, 0, 0}));
}

// Only bmp, jpg, jpe and jpeg can be saved. A .png name gets a message titled with that path, no
// file is written, and the editor stays dirty with the same current file.
TEST_F(ChartFilesTest, UnsupportedExtensionWritesNothing) {
    drawRedLine();
    const std::string out = dir.path() + "chart.png";
    dialogs.fileAnswers = {out};
    files.savePicture(editor.currentFile(), true);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Image not saved. Please make sure the file extension is bmp, jpg, jpe or jpeg");
    EXPECT_EQ(dialogs.messages[0].title, out);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(editor.dirty());
    EXPECT_EQ(editor.currentFile(), chartPath);
    // The objects were not flattened: undoing the line leaves a clean picture.
    editor.undo();
    editor.undo();
    editor.undo();
    EXPECT_TRUE(editor.objects().empty());
    EXPECT_EQ(surface.pixel(150, 100), (Rgb{255, 255, 255}));
}

// With no scripted answer the save dialog is cancelled: nothing is written, so the folder still
// holds only chart.bmp, and the editor keeps its dirty caption and current file.
TEST_F(ChartFilesTest, CancelInTheSaveDialogChangesNothing) {
    drawRedLine();
    const auto before = fs::directory_iterator(dir.path());
    files.savePicture(editor.currentFile(), true);
    EXPECT_TRUE(editor.dirty());
    EXPECT_EQ(editor.currentFile(), chartPath);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(caption, "Chart Analyzer [* " + chartPath + "]");
}

// Opening the file that is already open does nothing, not even a highlight. Opening another file
// while dirty asks first, and Cancel keeps the picture, the file and the line.
TEST_F(ChartFilesTest, OpeningAskesFirstAndAnUnreadableFileKeepsThePicture) {
    const std::size_t selected = view.selected.size();
    files.openPicture(chartPath);  // already open: nothing
    EXPECT_EQ(view.selected.size(), selected);

    const std::string wmf = dir.path() + "drawing.wmf";
    ASSERT_TRUE(tavrix::files::writeFileAtomic(wmf, "not a picture"));
    drawRedLine();
    dialogs.threeWayAnswers = {Answer::Cancel};
    files.openPicture(wmf);
    EXPECT_EQ(editor.currentFile(), chartPath);
    EXPECT_EQ(editor.objects().size(), 1u);

    // No discards the changes and opens the file. A file that is not a picture beeps and shows
    // "Invalid picture", yet still becomes the current file with no objects. The surface keeps the
    // old picture, without the discarded line.
    dialogs.threeWayAnswers = {Answer::No};
    files.openPicture(wmf);
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(caption, "Chart Analyzer [Invalid picture]");
    EXPECT_EQ(editor.currentFile(), wmf);
    EXPECT_TRUE(editor.objects().empty());
    EXPECT_EQ(surface.pixel(10, 10), (Rgb{0, 160, 0}));  // the previous picture stays
    EXPECT_EQ(surface.pixel(150, 100), (Rgb{255, 255, 255}));
}

// A file that is no picture file at all (a device, larger than a picture may
// be) is not read; the user is told why. One that is read but is no picture
// only beeps, as before.
TEST_F(ChartFilesTest, AFileThatCannotBeReadIsNamedWithTheReason) {
    // A symlink to /dev/zero is read as a device. truncate makes a sparse file one byte over 256
    // MB (256 << 20 bytes), which is over the size limit, without writing that much data.
    fs::create_symlink("/dev/zero", dir.path() + "zero.bmp");
    dir.write("huge.jpg", "");
    ASSERT_EQ(::truncate((dir.path() + "huge.jpg").c_str(), (off_t(256) << 20) + 1), 0);
    dir.write("drawing.wmf", "not a picture");
    struct Case {
        std::string file;
        std::string told;  // "" when nothing is said
        // clang-format off
    } cases[] = {
        {"zero.bmp", "a device, not a file; not read"},
        {"huge.jpg", "larger than 256 MB; not read"},
        {"drawing.wmf", ""},
    };
    // clang-format on
    int beeps = shell.beeps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.messages.clear();
        dialogs.threeWayAnswers = {Answer::No};
        files.openPicture(dir.path() + c.file);
        EXPECT_EQ(shell.beeps, ++beeps);
        EXPECT_EQ(caption, "Chart Analyzer [Invalid picture]");
        if (c.told.empty()) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, dir.path() + c.file + ": " + c.told);
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        }
        EXPECT_EQ(surface.pixel(10, 10), (Rgb{0, 160, 0}));  // the picture shown stays
    }
}

// newPicture gives an unnamed white picture of 3000 by 1500 twips, which is 200 by 100 pixels.
// Deleting with no current file only warns.
TEST_F(ChartFilesTest, NewAndDelete) {
    files.newPicture();
    EXPECT_EQ(caption, "Chart Analyzer [New File]");
    EXPECT_EQ(editor.currentFile(), "");
    EXPECT_EQ(surface.width(), 200);
    EXPECT_EQ(surface.height(), 100);
    EXPECT_EQ(surface.pixel(10, 10), (Rgb{255, 255, 255}));
    files.deletePictureFile();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please select a file, then click [delete] button to delete it");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);

    files.openPicture(chartPath);
    // The first deletion question is answered no and keeps the file; the second deletes it. The
    // question text is the whole path upper-cased followed by "\r", titled "Delete following
    // files?", and after the delete the editor shows a new picture.
    dialogs.questionAnswers = {false, true};
    files.deletePictureFile();
    EXPECT_TRUE(fs::exists(chartPath));
    files.deletePictureFile();
    EXPECT_FALSE(fs::exists(chartPath));
    ASSERT_EQ(dialogs.questions.size(), 2u);
    std::string upper = chartPath;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(dialogs.questions[1], upper + "\r");
    EXPECT_EQ(dialogs.questionTitles[1], "Delete following files?");
    EXPECT_EQ(caption, "Chart Analyzer [New File]");
}

TEST_F(ChartFilesTest, HighlightTakesTheNameAfterTheLastSlash) {
    // The list highlights the part after the last slash, and a name without a slash highlights an
    // empty string. The event pump runs during highlighting.
    files.FileList_HighLight("/home/u/Signal/MSFT.bmp");
    files.FileList_HighLight("MSFT.bmp");
    const std::size_t n = view.selected.size();
    EXPECT_EQ(view.selected[n - 2], "MSFT.bmp");
    EXPECT_EQ(view.selected[n - 1], "");
    EXPECT_GT(events.count, 0);
}

// kFileTypes index 6 lists every image pattern joined by ";", which patternParts splits apart;
// index 7 is all files.
TEST(FileTypes, PatternsAndSettings) {
    EXPECT_EQ(kFileTypes[4], "Matafiles (*.wmf)");
    EXPECT_EQ(filePattern(kFileTypes[6]), "*.gif;*.jpg;*.jpe;*.jpeg;*.ico;*.bmp;*.wmf;*.dib");
    EXPECT_EQ(patternParts("*.gif;*.jpg"), (std::vector<std::string>{"*.gif", "*.jpg"}));
    EXPECT_EQ(filePattern(kFileTypes[7]), "*.*");

    struct Case {
        const char* stored;  // nullptr: nothing stored
        int pattern;
    } cases[] = {{nullptr, 0}, {"3", 3}, {"7", 7}, {"8", 6}, {"-1", 6}, {"x", 6}, {"", 6}};
    // A stored 3 or 7 is used as the pattern. Nothing stored gives 0, while 8, -1, text or an
    // empty value gives 6. Drive is the program folder passed in, and Dir is that folder plus
    // "Image".
    for (const Case& c : cases) {
        test::MemorySettingsStore store;
        if (c.stored) store.set("Viewer", "Pattern", c.stored);
        const ViewerSettings s = readViewerSettings(store, "/prog/");
        EXPECT_EQ(s.pattern, c.pattern) << (c.stored ? c.stored : "none");
        EXPECT_EQ(s.drive, "/prog/");
        EXPECT_EQ(s.dir, "/prog/Image");
    }
    test::MemorySettingsStore store;
    // Writing stores the pattern, drive and dir as text under the Viewer section.
    writeViewerSettings(store, {2, "/", "/tmp"});
    EXPECT_EQ(store.get("Viewer", "Pattern"), "2");
    EXPECT_EQ(store.get("Viewer", "Drive"), "/");
    EXPECT_EQ(store.get("Viewer", "Dir"), "/tmp");

    // saveKindOf reads the extension case-insensitively; "jpg" without a dot has no extension and
    // is unsupported.
    EXPECT_EQ(saveKindOf("a.Jpeg"), SaveKind::Jpeg);
    EXPECT_EQ(saveKindOf("a.bmp"), SaveKind::Bitmap);
    EXPECT_EQ(saveKindOf("a.png"), SaveKind::Unsupported);
    EXPECT_EQ(saveKindOf("jpg"), SaveKind::Unsupported);
}

// A bar is needed when the canvas exceeds the room on its side, and each visible bar takes 255
// from the room on the other side, which can make the other bar needed. Example: 6100 by 3900
// needs the horizontal bar, leaving 4000 - 255 = 3745 of height, below 3900. So the vertical bar
// comes too, the width room drops to 5745, and hMin becomes -100 - 255. A bar's range runs from
// room minus canvas up to 0.
TEST(Viewport, ScrollBarsAppearOnlyWhenTheCanvasIsLarger) {
    // Room: 6000 wide (7000 - 1000), 4000 high (4500 - 500); bars 255 thick.
    struct Case {
        int canvasW, canvasH;
        bool h, v;
        int hMin, vMin;
        // clang-format off
    } cases[] = {
        {5000, 3000, false, false, 0, 0},
        {6100, 3000, true, false, -100, 0},              // 100 twips wider
        {6100, 3900, true, true, -100 - 255, 3745 - 3900},  // the horizontal bar makes the vertical one needed
        {5900, 4100, true, true, 5745 - 5900, 3745 - 4100},  // and the other way round
        {6000, 4000, false, false, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        ScrollInput in;
        in.innerWidth = 7000;
        in.viewportLeft = 1000;
        in.viewportTop = 500;
        in.patternBottom = 4500;
        in.canvasWidth = c.canvasW;
        in.canvasHeight = c.canvasH;
        in.hbarHeight = in.vbarWidth = 255;
        const ScrollLayout out = arrangeScrollbars(in);
        SCOPED_TRACE(std::to_string(c.canvasW) + "x" + std::to_string(c.canvasH));
        EXPECT_EQ(out.hbar.visible, c.h);
        EXPECT_EQ(out.vbar.visible, c.v);
        if (c.h) {
            EXPECT_EQ(out.hbar.min, c.hMin);
            EXPECT_EQ(out.hbar.max, 0);
            // The small step is a third of the viewport width, and the horizontal bar sits
            // directly below the viewport, at its top of 500 plus its height.
            EXPECT_EQ(out.hbar.smallStep, out.viewportWidth / 3);
            EXPECT_EQ(out.hbar.box.top, 500 + out.viewportHeight);
        }
        if (c.v) {
            EXPECT_EQ(out.vbar.min, c.vMin);
        }
    }
}

// The drive box, directory list, file list and pattern box stack under the toolbar and the hint.
// The two lists share the height left over, 6470 twips: one third (2156) goes to the directory
// list and two thirds (4313) to the file list, with the same gap between each pair of boxes.
TEST(Viewport, PanelStacksUnderTheToolbar) {
    PanelMetrics m;
    m.innerWidth = 12000;
    m.innerHeight = 8000;
    m.toolbarHeight = 600;
    m.hintHeight = 300;
    m.driveWidth = 2500;
    m.driveHeight = 315;
    m.patternHeight = 315;
    const PanelLayout p = layoutPanel(m);
    const int h = 8000 - 600 - 300 - 315 - 315;  // 6470
    EXPECT_EQ(p.dir.height, h / 3);
    EXPECT_EQ(p.file.height, 2 * h / 3);
    EXPECT_EQ(p.hint.top, 600);
    EXPECT_EQ(p.hint.left, 10);
    const int gap = p.dir.top - p.drive.bottom();
    EXPECT_EQ(p.file.top - p.dir.bottom(), gap);
    EXPECT_EQ(p.pattern.top - p.file.bottom(), gap);
    EXPECT_EQ(gap, -4);  // the lists take exactly their heights
    EXPECT_EQ(p.viewportLeft, 2520);
    EXPECT_EQ(p.viewportTop, p.drive.top);
}

// stepSide moves the size by 10 twips per spin step, opposite to the spin direction. From 0 to 1
// takes 3000 to 2990, and 3 to -2 is five steps down, adding 50 to give 3020. A step that would
// give 15 leaves 25 unchanged, while 30 may step to 20.
TEST(Viewport, SizeSpinStepsTenTwipsTheOtherWay) {
    struct Case {
        int size, from, to, expected;
    } cases[] = {{3000, 0, 1, 2990}, {2990, 1, 3, 2970}, {2970, 3, -2, 3020}, {25, 0, 1, 25}, {30, 0, 1, 20}};
    for (const Case& c : cases) EXPECT_EQ(stepSide(c.size, c.from, c.to), c.expected) << c.size;
}

}  // namespace
}  // namespace tavrix
