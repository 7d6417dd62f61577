/*
 * Reads and writes the main window's settings as decimal text under kMainSection through
 * readNumber and put. readWindowPlacement places the window only once a maximised size has been
 * saved, and it clamps the stored normal rectangle to that size. saveWindowState writes the size
 * when the window is maximised and the rectangle when it is normal. The other functions handle
 * WatchPos, ReleaseHiddenTabs and popup.
 */
#include "browser/window_state.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/text_util.h"
#include "platform/settings_store.h"

namespace tavrix {

namespace {

// A stored whole number; the default when the text is not one. Values beyond
// the 16-bit range are kept, so screens wider than 32767 twips work.
int readNumber(const SettingsStore& s, const char* key, int fallback) {
    // The fallback is also the store's default text, so a missing key parses back to the fallback;
    // trimming lets " 42 " read as 42.
    const std::string text = text::trim(s.get(kMainSection, key, std::to_string(fallback)));
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text or a value beyond int rejects the whole entry: "12px" gives the fallback,
    // while "-7" gives -7.
    if (ec != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

void put(SettingsStore& s, const char* key, int value) { s.set(kMainSection, key, std::to_string(value)); }

}  // namespace

WindowPlacement readWindowPlacement(const SettingsStore& settings) {
    WindowPlacement p;
    const int maxWidth = readNumber(settings, "MaxWidth", 0);
    const int maxHeight = readNumber(settings, "MaxHeight", 0);
    // Without a maximised size the defaults stand: applyNormal is false and maximise is true.
    if (maxWidth == 0 || maxHeight == 0) return p;
    const int left = readNumber(settings, "WinLeft", 0);
    const int top = readNumber(settings, "WinTop", 0);
    int width = readNumber(settings, "WinWidth", 11000);
    int height = readNumber(settings, "WinHeight", 8000);
    // Example: MaxWidth 19200 and WinWidth 25000 give a width of 19195, and a stored width of 3
    // becomes 10.
    if (width > maxWidth - 5) width = maxWidth - 5;
    if (height > maxHeight - 5) height = maxHeight - 5;
    if (width < 10) width = 10;
    if (height < 10) height = 10;
    p.applyNormal = true;
    // A left or top below 5 becomes 5.
    p.normal = Rect{left > 4 ? left : 5, top > 4 ? top : 5, width, height};
    // A missing WinState counts as 2, which means maximised.
    p.maximise = readNumber(settings, "WinState", 2) == 2;
    return p;
}

void saveWindowState(SettingsStore& settings, WindowState state, const Rect& window) {
    put(settings, "WinState", static_cast<int>(state));
    // Minimised writes only WinState, so the last saved size and rectangle are kept.
    if (state == WindowState::Maximised) {
        put(settings, "MaxWidth", window.width);
        put(settings, "MaxHeight", window.height);
    } else if (state == WindowState::Normal) {
        put(settings, "WinLeft", window.left);
        put(settings, "WinTop", window.top);
        put(settings, "WinWidth", window.width);
        put(settings, "WinHeight", window.height);
    }
}

int readWatchPos(const SettingsStore& settings) { return readNumber(settings, "WatchPos", 0); }

void storeWatchPos(SettingsStore& settings, int position) { put(settings, "WatchPos", position); }

bool collapseTreeAtStart(int watchPos, int screenWidthPx, int screenHeightPx) {
    if (watchPos == 2) return true;
    if (watchPos == 1) return false;
    // Example: 0 on a 1024 x 768 screen keeps the tree shown, and 0 on a screen 1023 wide
    // collapses it; values other than 0, 1 and 2 never collapse it.
    return watchPos == 0 && (screenWidthPx <= 1023 || screenHeightPx <= 767);
}

int readHiddenTabRelease(const SettingsStore& settings) {
    // Negative values read as 0.
    return std::max(0, readNumber(settings, "ReleaseHiddenTabs", 0));
}

bool readPopupBlocking(const SettingsStore& settings) { return readNumber(settings, "popup", 1) != 0; }

void storePopupBlocking(SettingsStore& settings, bool on) { put(settings, "popup", on ? 1 : 0); }

}  // namespace tavrix
