#pragma once
// The one in-memory bar series of the signal chart: rows 0..530 (row 0 holds
// the column names, rows 1..barCount the bars, oldest first), the source's own
// fields followed by 28 appended columns, the column map and the table state.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

inline constexpr int kTableRows = 531;  // rows 0..530
inline constexpr int kMaxBars = 530;
inline constexpr int kAppendedColumns = 28;
inline constexpr int kSlotCount = 8;
// Source fields beyond this many are dropped from every line so that a hostile
// header cannot make the table grow without bound.
inline constexpr int kMaxSourceFields = 256;

// Appended to every line (header and data) before it is split.
inline constexpr std::string_view kAppendedNamesText =
    ",TEMP1,TEMP2,TREND,SIGNAL,IND00,IND01,IND02,IND03,IND04,IND05,IND06,IND07,"
    "IND10,IND11,IND12,IND13,IND14,IND15,IND16,IND17,IND20,IND21,IND22,IND23,IND24,IND25,IND26,IND27";

// The 28 appended names in order ("TEMP1" .. "IND27").
const std::array<std::string_view, kAppendedColumns>& appendedColumnNames();

// Positions of the named columns for the current load; -1 = absent.
struct ColumnMap {
    std::int16_t date = -1, time = -1, open = -1, high = -1, low = -1, close = -1, volume = -1;
    std::int16_t temp1 = -1, temp2 = -1, trend = -1, signal = -1;
    // lines[line - 1][slot]: line 1 = IND00..IND07, line 2 = IND10..IND17, line 3 = IND20..IND27.
    std::array<std::array<std::int16_t, kSlotCount>, 3> lines{};

    ColumnMap() {
        for (auto& l : lines) l.fill(-1);
    }
};

// Read-only numbers of one column for hot loops: rows 0..530, no range checks
// beyond that. Valid until the table's shape changes (setHeader).
struct ColumnValues {
    const float* value;
    const std::uint8_t* has;
    bool hasValue(int row) const { return has[row] != 0; }
    std::optional<float> at(int row) const { return has[row] ? std::optional<float>(value[row]) : std::nullopt; }
    // True when every row from..to has a value (true for an empty range); rows within 0..530.
    bool allHaveValues(int from, int to) const {
        unsigned all = 1;
        for (int r = from; r <= to; ++r) all &= has[r];
        return all != 0;
    }
};

// The marks the strategy writes in TREND and SIGNAL, a thousand a chart: a cell holds
// one by its kind, without a text of its own, and reads as its text.
enum class CellMark : std::uint8_t { None, Up, Down, Buy, Sell, CloseLong, CoverShort };
inline constexpr std::array<std::string_view, 7> kCellMarkTexts = {"", "U", "D", "B", "S", "XB", "XS"};

// Why the last load or chart failed. The message page tells it in the system's
// words; the words and their HTML are made where that page is written.
enum class LoadError {
    None,
    ServerBusy,               // no daily history source
    ServerBusyRetry,          // the fetcher stayed busy
    NotEnoughHistory,         // too few bars, or no usable columns
    IntradayUnavailable,      // no plain intraday source
    SignalServerUnavailable,  // no exchange intraday source
    CannotGetChart,           // no usable series and no reason from the loader
    CannotSaveChart,          // the chart image could not be written
};

class QuoteTable {
public:
    QuoteTable();

    // ---- state values ----
    std::string loadedSymbol;               // symbol of the last load, set also when it fails
    std::int16_t barCount = 0;              // newest bar row = number of bars; 0 = no usable table
    std::int16_t lastShownBar = 0;          // newest bar the chart shows
    std::int16_t firstUsableBar = 0;        // first bar the chart shows and the report scans
    int firstEvaluatedBar = 0;              // largest slot parameter + 5 (may exceed 16 bits: 32767 + 5)
    bool realTimeBar = false;               // the newest bar carries real-time data
    bool samplePrices = false;              // the server generated the prices: they are no market data
    bool adjustedPrices = false;            // scaled to the source's adjusted close: splits show no jump
    std::string noDataReason;               // the data service's words for why its source gave no prices
    LoadError loadError = LoadError::None;  // why a load or a chart failed

    // ---- shape ----
    // Row 0 becomes the header line's fields plus the appended names; rebuilds the
    // column map (TIME is looked up only when lookUpTime) and empties rows 1..530.
    // The names are compared upper-cased; where a name occurs twice the later wins.
    void setHeader(std::string_view headerLine, bool lookUpTime);
    // True when DATE, OPEN, HIGH and LOW were all found in row 0.
    bool hasRequiredColumns() const;
    // Row `row` (1..530) becomes the line's fields plus the appended names, placed by
    // position; fields beyond the header's width are dropped, missing ones are empty.
    void setRow(int row, std::string_view line);
    // Row `row` becomes empty cells followed by the appended names (a new bar built field by field).
    void setFreshRow(int row);
    // Counts setHeader, setRow and setFreshRow calls: a load, or a bar written anew,
    // changes it (work planned on the prices can tell that they were replaced).
    std::uint64_t revision() const { return revision_; }
    int columnCount() const { return width_; }
    const ColumnMap& columns() const { return map_; }
    // The row-0 name of a column as the load set it (indicator marks do not change it).
    std::string_view loadedName(int column) const;

    // ---- cells ----
    // Text of the cell: loaded or written text as it is, a number in its shortest
    // round-trip form, "" for an empty cell. Outside the table: "".
    std::string cellText(int row, int column) const;
    // The text of a text cell without copying ("" for numbers and empty cells):
    // for comparing marks such as "U" or "XB".
    std::string_view textView(int row, int column) const {
        if (!inside(row, column)) return {};
        const std::size_t at = index(row, column);
        switch (kind_[at]) {
            case Kind::Text:
            case Kind::TextNumber:
                return text_[at];
            case Kind::Name:
                return appendedColumnNames()[static_cast<std::size_t>(number_[at])];
            default:
                return markText(kind_[at]);
        }
    }
    // The cell as a single-precision number; nullopt for empty text, text that is
    // not a number (column names left in fresh rows included) and cells outside the table.
    std::optional<float> cellValue(int row, int column) const {
        if (!inside(row, column)) return std::nullopt;
        const std::size_t at = index(row, column);
        return has_[at] ? std::optional<float>(value_[at]) : std::nullopt;
    }
    // The numbers of a column (an absent column reads as having none).
    ColumnValues columnValues(int column) const;
    // The stored number in full (double for the few results kept in double precision).
    std::optional<double> cellNumber(int row, int column) const;
    bool hasValue(int row, int column) const { return cellValue(row, column).has_value(); }
    // True for a cell that still holds its own appended column name (never written).
    bool isFreshName(int row, int column) const;

    // Writes; outside rows 0..530 or at column -1 (or beyond the row) nothing happens.
    void setCell(int row, int column, float value) {
        if (!inside(row, column)) return;
        if (std::isfinite(value)) put(index(row, column), Kind::Single, value);
        else put(index(row, column), Kind::Empty);
    }
    void setCell(int row, int column, double value);  // kept in double precision
    void setCell(int row, int column, std::string_view text);
    void setCell(int row, int column, const char* text) { setCell(row, column, std::string_view(text)); }
    void setCell(int row, int column, const std::string& text) { setCell(row, column, std::string_view(text)); }
    // Empty text: no value.
    void clearCell(int row, int column) {
        if (inside(row, column)) put(index(row, column), Kind::Empty);
    }
    // Rows fromRow.. fromRow + values.size() - 1 of a column, each set as setCell(row, column, value)
    // sets it (a value that is not finite leaves its cell without one); rows outside 0..530 are left out.
    void setSingles(int column, int fromRow, std::span<const float> values);
    // The same for values kept in double precision.
    void setDoubles(int column, int fromRow, std::span<const double> values);
    // Rows fromRow.. fromRow + marks.size() - 1 of a column, each as setCell(row, column,
    // its text) sets it (None: an empty cell); rows outside 0..530 are left out.
    void setMarks(int column, int fromRow, std::span<const CellMark> marks);
    // Copies a cell as it is (text, number or empty).
    void copyCell(int fromRow, int fromColumn, int toRow, int toColumn);

    // ---- column map ----
    // Position of a named column ("DATE" .. "SIGNAL", "IND00" .. "IND27"), any case; -1 when absent.
    int columnOf(std::string_view name) const;
    // Output column of slot 0..7, line 1..3; -1 when out of range or absent.
    int slotColumn(int slot, int line) const;

    // ---- helpers ----
    // Sets rows 1..count of the column to empty text (count is capped at 530).
    void clearLeadingRows(int count, int column);
    // Row-0 mark of an indicator line: "@" = drawn.
    void markLine(int column) { setCell(0, column, std::string_view("@")); }
    void hideLine(int column) { setCell(0, column, std::string_view()); }
    bool isMarked(int column) const { return textView(0, column) == "@"; }
    // Empties the row-0 cells of all 24 indicator columns.
    void clearIndicatorHeaders();
    // Empties rows 1..530 of all 24 indicator columns (stale lines of an earlier computation).
    void clearIndicatorColumns();

private:
    // Kinds from MarkUp on hold the marks after None, in CellMark's order.
    enum class Kind : std::uint8_t { Empty, Name, Text, TextNumber, Single, Double, MarkUp };
    static std::string_view markText(Kind kind) {
        const auto m = static_cast<std::size_t>(kind) - static_cast<std::size_t>(Kind::MarkUp) + 1;
        return kind >= Kind::MarkUp && m < kCellMarkTexts.size() ? kCellMarkTexts[m] : std::string_view();
    }

    bool inside(int row, int column) const { return row >= 0 && row < kTableRows && column >= 0 && column < width_; }
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(column) * kTableRows + static_cast<std::size_t>(row);
    }
    // A column's cell arrays from row 0, and the rows fromRow.. fromRow + count - 1 kept
    // within 0..530, for the whole-column writes; nullopt for a column not in the table.
    struct ColumnCells {
        Kind* kind;
        double* number;
        float* value;
        std::uint8_t* has;
        int first, last;
    };
    std::optional<ColumnCells> columnCells(int column, int fromRow, std::size_t count);
    void put(std::size_t at, Kind kind, double number = 0) {
        kind_[at] = kind;
        number_[at] = number;
        const float f = static_cast<float>(number);
        value_[at] = f;
        has_[at] = (kind == Kind::Single || kind == Kind::TextNumber || kind == Kind::Double) && std::isfinite(f);
    }
    void putText(std::size_t at, std::string_view text);
    void fillRow(int row, std::string_view line);
    void rebuildMap(bool lookUpTime);

    int width_ = 0;
    int sourceFields_ = 0;
    std::uint64_t revision_ = 0;
    // Column-major storage: cell (row, column) at column * 531 + row.
    std::vector<Kind> kind_;
    std::vector<double>
        number_;  // parsed or written value (Single cells: see value_); appended-name index for Name cells
    std::vector<float> value_;        // the single-precision reading of number_; a Single cell's number itself
    std::vector<std::uint8_t> has_;   // 1 when the cell reads as a number
    std::vector<std::string> text_;   // text of Text and TextNumber cells
    std::vector<std::string> names_;  // row-0 names as loaded
    ColumnMap map_;
};

}  // namespace tavrix
