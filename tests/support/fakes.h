/*
 * Doubles of the platform interfaces: page fetcher, event pump, settings store, dialogs, shell,
 * clock, random numbers, canvas, clipboard and browser pane. Each keeps its state in public
 * members. A test sets answers before the code under test runs and reads the recorded calls
 * afterwards. Queued answers are taken in call order, and an empty queue gives a fixed default
 * answer, such as No, Cancel or cancelled. The canvas records every drawing call with the pen,
 * font and invert mode current at that moment, so tests can compare coordinates exactly.
 */
#pragma once
// Test doubles of the platform interfaces.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/browser_pane.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/page_fetcher.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

namespace tavrix::test {

// Answers fetches from a map of URL -> body (or from a handler); records every request.
class ScriptedFetcher : public PageFetcher {
public:
    std::map<std::string, std::string> answers;              // exact URL -> body
    std::function<std::string(const std::string&)> handler;  // used when set and no exact answer
    std::vector<std::string> requests;
    int cancels = 0;
    bool busy = false;             // what isBusy() reports
    // false by default, so cancel() clears busy.
    bool busyAfterCancel = false;  // true: cancel() leaves it busy
    int timeoutSeconds = 0;
    std::vector<int> timeouts;    // every setTimeout, in order
    std::size_t maxBodySize = 0;  // the last setMaxBodySize
    std::vector<std::size_t> maxBodySizes;
    // The same headers are reported whatever URL was fetched.
    std::map<std::string, std::string> headers;  // what answerHeader() reports for every answer
    std::string failure;                         // what failureText() reports

    bool isBusy() const override { return busy; }
    std::string answerHeader(const std::string& name) const override {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    std::string failureText() const override { return failure; }
    void cancel() override {
        ++cancels;
        if (!busyAfterCancel) busy = false;
    }
    // An exact URL answer comes before the handler. With neither, the body is empty, and the
    // request is still recorded.
    std::string fetch(const std::string& url) override {
        requests.push_back(url);
        if (auto it = answers.find(url); it != answers.end()) return it->second;
        return handler ? handler(url) : std::string();
    }
    // Goes through fetch(), so byte fetches also appear in requests and use the same answers.
    std::vector<unsigned char> fetchBytes(const std::string& url) override {
        std::string s = fetch(url);
        return {s.begin(), s.end()};
    }
    void setTimeout(int seconds) override {
        timeoutSeconds = seconds;
        timeouts.push_back(seconds);
    }
    void setMaxBodySize(std::size_t bytes) override {
        maxBodySize = bytes;
        maxBodySizes.push_back(bytes);
    }
};

class CountingEventPump : public EventPump {
public:
    int count = 0;
    std::function<void()> onEvents;  // runs on each call, to simulate re-entrant events
    void processEvents() override {
        // count goes up before onEvents runs, so a handler that pumps again re-entrantly sees the
        // count already raised.
        ++count;
        if (onEvents) onEvents();
    }
};

class MemorySettingsStore : public SettingsStore {
public:
    // Keyed by the (section, key) pair, so the same key in two sections is held twice.
    std::map<std::pair<std::string, std::string>, std::string> values;
    // Counts set() calls only; remove() does not add to it.
    int writes = 0;
    std::string get(const std::string& section, const std::string& key,
                    const std::string& defaultValue = {}) const override {
        auto it = values.find({section, key});
        // A missing key gives defaultValue, which is empty unless the caller passes one.
        return it == values.end() ? defaultValue : it->second;
    }
    void set(const std::string& section, const std::string& key, const std::string& value) override {
        ++writes;
        values[{section, key}] = value;
    }
    void remove(const std::string& section, const std::string& key) override { values.erase({section, key}); }
    // A test-only helper with no override, reachable only through the concrete type.
    bool has(const std::string& section, const std::string& key) const { return values.count({section, key}) > 0; }
};

// Dialogs that answer from queues and record what was shown.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        std::string text;
        MessageIcon icon;
        std::string title;
    };
    std::vector<Shown> messages;
    std::vector<std::string> questions;
    std::vector<std::string> questionTitles;              // titles of question() calls, in order
    std::vector<std::string> inputTitles;                 // titles of input() calls, in order
    std::deque<bool> questionAnswers;                     // default: No
    std::deque<Answer> threeWayAnswers;                   // askYesNoCancel; default: Cancel
    std::deque<std::optional<std::string>> inputAnswers;  // default: cancelled
    std::deque<std::optional<std::string>> fileAnswers;   // default: cancelled
    std::vector<std::string> fileRequests;
    std::vector<std::string> fileFilters;  // filter of each file dialog, in order
    std::vector<std::string> fileFolders;  // initial folder of each file dialog, in order

    void message(const std::string& text, MessageIcon icon, const std::string& title = {}) override {
        messages.push_back({text, icon, title});
    }
    bool question(const std::string& text, const std::string& title = {}) override {
        questions.push_back(text);
        questionTitles.push_back(title);
        // An empty queue answers No.
        if (questionAnswers.empty()) return false;
        bool a = questionAnswers.front();
        questionAnswers.pop_front();
        return a;
    }
    Answer askYesNoCancel(const std::string& text, const std::string& title = {}) override {
        // Shares questions and questionTitles with question(), so both kinds of call appear in one
        // order.
        questions.push_back(text);
        questionTitles.push_back(title);
        if (threeWayAnswers.empty()) return Answer::Cancel;
        Answer a = threeWayAnswers.front();
        threeWayAnswers.pop_front();
        return a;
    }
    std::vector<std::string> inputDefaults;  // default text of input() calls, in order
    std::optional<std::string> input(const std::string& prompt, const std::string& title = {},
                                     const std::string& defaultText = {}) override {
        inputDefaults.push_back(defaultText);
        // The prompt goes into questions too, but the title goes into inputTitles, not
        // questionTitles.
        questions.push_back(prompt);
        inputTitles.push_back(title);
        return pop(inputAnswers);
    }
    // openFile and saveFile take answers from the one fileAnswers queue, in call order.
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& initialDir) override {
        fileRequests.push_back(title);
        fileFilters.push_back(filter);
        fileFolders.push_back(initialDir);
        return pop(fileAnswers);
    }
    // The fourth argument is ignored.
    std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                        const std::string& initialDir, const std::string& = {}) override {
        fileRequests.push_back(title);
        fileFilters.push_back(filter);
        fileFolders.push_back(initialDir);
        return pop(fileAnswers);
    }

private:
    // An empty queue gives nullopt, which stands for a cancelled dialog.
    static std::optional<std::string> pop(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto a = q.front();
        q.pop_front();
        return a;
    }
};

class RecordingShell : public Shell {
public:
    std::vector<std::string> openedUrls, openedFiles;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    int beeps = 0;
    bool desktopOpensFiles = true;  // false: the desktop has no default application
    // Always reports success.
    bool openUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    bool openFile(const std::string& path) override {
        openedFiles.push_back(path);
        // The result follows desktopOpensFiles, so a test can act out a desktop with no default
        // application.
        return desktopOpensFiles;
    }
    // The third argument is ignored, and every start reports success.
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments, bool = false) override {
        started.emplace_back(program, arguments);
        return true;
    }
    void beep() override { ++beeps; }
};

class ManualClock : public Clock {
public:
    // Returned as set; by default these are the clock's epoch and an all-zero tm.
    std::chrono::system_clock::time_point current{};
    std::tm local{};
    std::chrono::system_clock::time_point now() const override { return current; }
    std::tm localNow() const override { return local; }
};

// Returns the given values in turn, then repeats the last one.
class SequenceRandom : public Random {
public:
    std::vector<double> values{0.5};
    std::size_t next_ = 0;
    double next() override {
        // Indexes past the end are clamped to the last value. For example, {0.1, 0.9} gives 0.1,
        // 0.9, 0.9, and so on.
        double v = values[std::min(next_, values.size() - 1)];
        // Keeps counting past the end; the clamp above keeps the reads in range.
        ++next_;
        return v;
    }
};

// Keeps every drawing call so tests can assert geometry exactly.
class RecordingCanvas : public Canvas {
public:
    enum class Op { Reset, Line, Box, Ellipse, Pixel, Text, Copy };
    struct Call {
        Op op = Op::Reset;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Pen pen{};
        bool filled = false;
        Rgb fill{};
        std::string text;
        double fontSize = 0;
        bool bold = false;
        bool italic = false;
        bool invert = false;             // drawn in the reversible mode
        int dx = 0, dy = 0;              // copy destination
        const Canvas* source = nullptr;  // copy source
    };
    std::vector<Call> calls;
    // Text metrics of a fixed-pitch stand-in: width = chars x size x charWidthFactor.
    double charWidthFactor = 0.75;

    // Records a filled Reset call over 0, 0, w, h in the background colour, as well as storing the
    // size.
    void reset(int w, int h, Rgb background = {255, 255, 255}) override {
        w_ = w;
        h_ = h;
        Call& c = push(Op::Reset, 0, 0, w, h);
        c.filled = true;
        c.fill = background;
    }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void setPen(const Pen& pen) override { pen_ = pen; }
    void line(double x1, double y1, double x2, double y2) override { push(Op::Line, x1, y1, x2, y2); }
    void box(double x1, double y1, double x2, double y2, bool filled, Rgb fill) override {
        Call& c = push(Op::Box, x1, y1, x2, y2);
        c.filled = filled;
        c.fill = fill;
    }
    void ellipse(double x1, double y1, double x2, double y2, bool filled, Rgb fill) override {
        Call& c = push(Op::Ellipse, x1, y1, x2, y2);
        c.filled = filled;
        c.fill = fill;
    }
    // The pixel's x and y go into x1 and y1, and its colour into fill.
    void setPixel(int x, int y, Rgb color) override { push(Op::Pixel, x, y, 0, 0).fill = color; }
    // Always reports white, whatever was drawn.
    Rgb pixel(int, int) const override { return {255, 255, 255}; }
    void setFont(double pointSize, bool bold = false) override {
        fontSize_ = pointSize;
        bold_ = bold;
    }
    void text(double x, double y, const std::string& t, Rgb color = {}) override {
        Call& c = push(Op::Text, x, y, 0, 0);
        c.fill = color;
        c.text = t;
    }
    // Fixed-pitch metrics: "abc" at the default 8 points is 3 × 8 × 0.75 = 18 wide.
    double textWidth(const std::string& t) const override { return double(t.size()) * fontSize_ * charWidthFactor; }
    // 1.5 times the font size, so 12 at the default 8 points.
    double textHeight(const std::string&) const override { return fontSize_ * 1.5; }
    void setItalic(bool italic) override { italic_ = italic; }
    void setInvert(bool on) override { invert_ = on; }
    bool inverting() const { return invert_; }
    // Returns a new RecordingCanvas with its own Reset call; nothing drawn on it shows in this
    // canvas's calls.
    std::unique_ptr<Canvas> newPicture(int w, int h) const override {
        auto p = std::make_unique<RecordingCanvas>();
        p->reset(w, h);
        return p;
    }
    // sx, sy, w and h go into x1 to y2. source is kept as a plain pointer, so it is only usable
    // while that canvas lives.
    void copyFrom(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy) override {
        Call& c = push(Op::Copy, sx, sy, w, h);
        c.dx = dx;
        c.dy = dy;
        c.source = &source;
    }
    // Records the path. The problem text is returned only when loadResult is false.
    PictureLoad load(const std::string& path) override {
        loaded.push_back(path);
        return {loadResult, loadResult ? std::string() : loadProblem};
    }
    files::WriteResult save(const std::string& path, ImageFormat format, int quality = 98,
                            files::Durability durability = files::Durability::Replace) const override {
        // saved is mutable so that this const method can record the call.
        saved.push_back({path, format, quality, durability});
        return {path, saveResult ? std::string() : saveFailure};
    }

    struct Saved {
        std::string path;
        ImageFormat format;
        int quality;
        files::Durability durability;
    };
    std::vector<std::string> loaded;
    mutable std::vector<Saved> saved;
    bool loadResult = true;
    std::string loadProblem;  // the file problem a failed load gives
    bool saveResult = true;
    std::string saveFailure = "No space left on device";  // the reason a failed save gives

    // Returns the calls of one kind, in the order they were made.
    std::vector<Call> of(Op op) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }

private:
    // Records a call with the current pen and font.
    Call& push(Op op, double x1, double y1, double x2, double y2) {
        Call c;
        c.op = op;
        c.x1 = x1;
        c.y1 = y1;
        c.x2 = x2;
        c.y2 = y2;
        c.pen = pen_;
        c.fontSize = fontSize_;
        c.bold = bold_;
        c.italic = italic_;
        c.invert = invert_;
        calls.push_back(c);
        // The reference points into calls, and a later push can reallocate the vector. Callers
        // therefore set their extra fields before recording anything else.
        return calls.back();
    }

    int w_ = 0, h_ = 0;
    Pen pen_{};
    double fontSize_ = 8;
    bool bold_ = false;
    bool italic_ = false;
    bool invert_ = false;
};

// A clipboard in memory: a picture, or text (no picture).
class MemoryClipboard : public Clipboard {
public:
    std::shared_ptr<Canvas> picture;  // what the clipboard holds; null: text or nothing
    int puts = 0;
    bool hasImage() const override { return picture != nullptr; }
    // Builds the copy with like.newPicture, so the result has like's type. An empty clipboard
    // gives null.
    std::unique_ptr<Canvas> image(const Canvas& like) const override {
        if (!picture) return nullptr;
        auto out = like.newPicture(picture->width(), picture->height());
        if (out) out->copyFrom(*picture, 0, 0, picture->width(), picture->height(), 0, 0);
        return out;
    }
    // Stores a copy made through p.newPicture rather than p itself, and counts each put.
    void setImage(const Canvas& p) override {
        ++puts;
        auto copy = p.newPicture(p.width(), p.height());
        if (copy) copy->copyFrom(p, 0, 0, p.width(), p.height(), 0, 0);
        picture = std::move(copy);
    }
};

// A browser pane driven by the test: navigation is recorded, the document is set.
class ScriptedBrowserPane : public BrowserPane {
public:
    std::vector<std::string> navigations;
    DomDocument doc;
    std::string location, title;
    bool isBusy = false;
    // What readyState() reports.
    int state = 4;
    bool hooks = false;
    int backs = 0, forwards = 0, stops = 0, refreshes = 0, focuses = 0;
    int left = 0, top = 0, w = 0, h = 0;
    BrowserPaneListener* listener = nullptr;
    // Starts true, so makeView() on a fresh pane does not count a new view.
    bool made = true;  // holds its web view; navigate() and makeView() make it
    int viewsMade = 0, viewsReleased = 0;

    // Makes a view first, counted only if none was held, then records the address and takes it as
    // the location.
    void navigate(const std::string& address) override {
        makeView();
        navigations.push_back(address);
        location = address;
    }
    std::string locationURL() const override { return location; }
    std::string locationName() const override { return title; }
    bool busy() const override { return isBusy; }
    int readyState() const override { return state; }
    void goBack() override { ++backs; }
    void goForward() override { ++forwards; }
    void stop() override { ++stops; }
    void refresh() override { ++refreshes; }
    void setFocus() override { ++focuses; }
    void place(int l, int t, int ww, int hh) override {
        left = l;
        top = t;
        w = ww;
        h = hh;
    }
    DomDocument document() override { return doc; }
    void setListener(BrowserPaneListener* l) override { listener = l; }
    void setDocumentHooks(bool enabled) override { hooks = enabled; }
    bool viewMade() const override { return made; }
    void makeView() override {
        if (!made) ++viewsMade;
        made = true;
    }
    // Counts only when a view was held, and resets the location to "about:blank".
    void releaseView() override {
        if (made) ++viewsReleased;
        made = false;
        location = "about:blank";
    }
};

}  // namespace tavrix::test
