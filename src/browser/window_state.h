#pragma once
// The main window's keys in section "2.5" of the settings store: placement,
// tree position and popup blocking.
#include "browser/twips.h"

namespace tavrix {

class SettingsStore;

inline constexpr const char* kMainSection = "2.5";

enum class WindowState { Normal = 0, Minimised = 1, Maximised = 2 };

// Where the window goes at load: the stored normal rectangle, then maximised
// when asked; maximised at once when no maximised size was ever stored.
struct WindowPlacement {
    bool applyNormal = false;  // place the window at `normal` in normal state first
    Rect normal;
    bool maximise = true;
};
WindowPlacement readWindowPlacement(const SettingsStore& settings);

// A resize after the load: the state and its size (maximised) or rectangle (normal).
void saveWindowState(SettingsStore& settings, WindowState state, const Rect& window);

// "WatchPos": 1 tree shown, 2 collapsed, 0 not chosen yet.
int readWatchPos(const SettingsStore& settings);
void storeWatchPos(SettingsStore& settings, int position);
// The tree starts collapsed when "WatchPos" is 2, or 0 on a screen smaller than 1024 x 768.
bool collapseTreeAtStart(int watchPos, int screenWidthPx, int screenHeightPx);

// "ReleaseHiddenTabs": minutes after which the web view of a tab not shown is
// let go (its page loads again when the tab is shown); 0, the default, or a
// value that is no positive number keeps every view.
int readHiddenTabRelease(const SettingsStore& settings);

// "popup": 1 blocking on (the default), 0 off.
bool readPopupBlocking(const SettingsStore& settings);
void storePopupBlocking(SettingsStore& settings, bool on);

}  // namespace tavrix
