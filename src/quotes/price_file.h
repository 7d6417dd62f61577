#pragma once
// Price files checked, not guessed at: a header naming Date, Open, High, Low
// and Close (Volume optional; any order and letter case; the names the
// common sources use; other columns kept), then one bar per line, dates all
// oldest first or all newest first. Fields are separated by commas,
// semicolons or tabs (as the header is); numbers may carry thousands
// separators, currency signs, decimal commas (semicolon files) and K/M/B
// volumes. Numeric dates are read in one order for the whole file: dots mean
// day first, otherwise a part above 12 decides, else month first (said once).
// Every line that cannot be used is named with what is wrong; rows a source
// marks as missing are skipped and counted; a bar with zero volume is kept
// with a warning. Where the file has an adjusted close, the bars are scaled
// to it unless raw prices are asked for. The input is read as a stream and
// bounded (kMaxPriceFileBytes, lines of kMaxPriceLineLength), so an endless or
// binary input ends with an error instead of filling the memory.
#include <chrono>
#include <cstddef>
#include <deque>
#include <istream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_limits.h"
#include "quotes/price_columns.h"
#include "quotes/price_date.h"

namespace tavrix {

inline constexpr std::size_t kMaxPriceFileBytes = files::sizeLimit(files::FileKind::Prices);
inline constexpr std::size_t kMaxPriceLineLength = 4096;
// Prices are single precision; a price beyond this is a damaged number.
inline constexpr double kMaxPrice = 1e9;
inline constexpr double kMaxVolume = 1e15;

struct PriceProblem {
    int line = 0;      // 1-based; 0 for the file as a whole
    std::string what;  // "the Close value \"abc\" is not a number"
    friend bool operator==(const PriceProblem&, const PriceProblem&) = default;
};

struct PriceBar {
    int line = 0;
    std::chrono::sys_days date{};
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0;  // 0 when there is no Volume column or the line has none
    // The line as the table takes it: comma separated, in the header's order,
    // plain numbers and dates; the file's own text wherever it already was one.
    std::string text;
};

struct PriceFile {
    // The column names, trimmed, double quotes removed, joined by ","; the
    // columns used by their own names ("Close/Last" is "Close").
    std::string header;
    bool hasVolume = false;
    bool newestFirst = false;          // the file ran newest first (bars below are oldest first either way)
    std::deque<PriceBar> bars;         // the usable bars, oldest first (the newest `keep` of them)
    int barLines = 0;                  // how many usable bar lines the file had
    bool stopped = false;              // reading ended early: no usable header, a line too long, the file too big
    std::vector<PriceProblem> errors;  // the first kMaxListedProblems lines, and the file's own
    int errorCount = 0;
    std::vector<PriceProblem> warnings;  // harmless lines and what was done with them (the first ones)
    int warningCount = 0;
    bool adjusted = false;                  // open, high, low and close scaled to the adjusted close
    bool closeOnly = false;                 // the file had only closes: open = high = low = close
    DateOrder dateOrder = DateOrder::Auto;  // how numeric dates were read (Auto: there were none)
    int missingRows = 0;                    // rows marked as missing ("null", "-", empty), skipped

    bool ok() const { return errorCount == 0; }
};

inline constexpr int kMaxListedProblems = 10;

struct PriceLimits {
    std::size_t keep = std::numeric_limits<std::size_t>::max();  // the newest bars kept
    std::size_t maxBytes = kMaxPriceFileBytes;
    std::size_t maxLine = kMaxPriceLineLength;
};

// How to read a file the names and forms do not settle.
struct PriceReadOptions {
    PriceColumnMap columns;                 // the program's column names to the file's
    DateOrder dateOrder = DateOrder::Auto;  // the order of numeric dates
    bool raw = false;                       // keep raw prices beside an adjusted close
    // A day on the line after its own is passed over instead of refused: the
    // data service's pages may repeat the newest day.
    bool repeatedDays = false;
};

// Reads and checks a price file.
PriceFile readPriceFile(std::istream& in, const PriceLimits& limits = {}, const PriceReadOptions& options = {});
PriceFile readPriceText(std::string_view text, const PriceLimits& limits = {}, const PriceReadOptions& options = {});

// The problems as lines "NAME: line N: what" (or "NAME: what" for the file as
// a whole), and a last line counting those not listed.
std::vector<std::string> describeProblems(const std::string& name, const std::vector<PriceProblem>& problems,
                                          int count);

}  // namespace tavrix
