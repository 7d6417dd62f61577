#pragma once
// The generated Glance-Chart and Detail-Chart pages written to "TEMP.htm".
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

class Random;

inline constexpr const char* kChartPageHead =
    "<html><head><style>H3 {COLOR: #005400; FONT-FAMILY: Arial, sans-serif; }</style></head><body bgcolor=#DDDDDD>";
inline constexpr const char* kGlanceChartTitle =
    "<center><H3>Glance-Chart</H3>Display many (as many as you want) stock charts in one screen</center><p>";
inline constexpr const char* kDetailChartTitle =
    "<center><H3>Detail-Chart</H3>Display upto 3 different (timeframe) stock charts in one screen</center><p>";
// The page's end; the maker's banner script is not loaded into it.
inline constexpr const char* kChartPageEnd =
    "<br><br><br><br><br><br><table align=center><tr><td align=center><br><br><br></td></tr></table></body></html>";

// The symbols of a Glance-Chart request: trimmed, "+" and "," as blanks, each
// pair of blanks made one in a single pass, split on blanks. Empty items may
// remain; callers skip them.
std::vector<std::string> glanceChartItems(std::string_view symbols);

// True for an http:// or https:// address (any letter case).
bool isWebAddress(std::string_view url);

// One image line: the link URL with the symbol put in and a dummy query pair
// from two fresh random numbers that defeats caching, quoted and escaped as an
// attribute. Empty when the URL is not a web address (the numbers are drawn
// all the same).
std::string chartImageLine(std::string_view urlTemplate, std::string_view symbol, Random& random);

// The whole Glance-Chart page for the non-empty items.
std::vector<std::string> glanceChartPage(std::string_view urlTemplate, const std::vector<std::string>& items,
                                         Random& random);

// The whole Detail-Chart page: one image per non-empty URL, in order, when the
// symbol is not empty.
std::vector<std::string> detailChartPage(const std::vector<std::string>& urlTemplates, std::string_view symbol,
                                         Random& random);

}  // namespace tavrix
