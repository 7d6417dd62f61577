#pragma once
// The map page "TEMK.htm": a grid of floating cell tables (grid layout) or a
// three-column list (docked layout), one line per shown entry.
#include <string>
#include <vector>

#include "marketmap/map_list.h"

namespace tavrix {

inline constexpr const char* kMapPageFile = "TEMK.htm";

enum class MapLayout { Grid, Docked };

struct MapPageOptions {
    MapLayout layout = MapLayout::Grid;
    int cols = 16;          // cells per grid row
    int fontSize = 8;       // points
    int windowWidthPx = 0;  // the window's width in pixels; a cell is 0.9 x width / cols wide
    // Lines after the page: every cell shaded by its percent change, and the
    // time of the last refresh (none when empty).
    bool colourScale = false;
    std::string refreshedAt;
    // A line telling how to fill a map without symbols.
    bool emptyHint = false;
};

inline constexpr const char* kEmptyMapHint =
    "<p style=\"font: 9pt sans-serif\">This map has no symbols. Load Map chooses a watchlist file (*.wch) "
    "to show; Browser Watch shows the page of the main window instead.</p>";

// The shortest text of a single-precision value in plain decimals ("1.25", "-0.5", "0").
std::string mapNumber(float value);

// The cell width: window width x 0.9 / cols, rounded to the nearest whole number (halves to even).
int mapCellWidth(int windowWidthPx, int cols);

// The shade of a cell for its percent change: white at 0, towards green for
// gains and red for losses, full at 5 % and beyond ("#RRGGBB").
std::string changeShade(float changePct);

// The page's lines. Entries with an empty symbol or no quote are left out;
// symbols are HTML-escaped.
std::vector<std::string> mapPageLines(const MapList& list, const MapPageOptions& options);

}  // namespace tavrix
