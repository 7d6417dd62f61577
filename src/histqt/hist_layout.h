#pragma once
// The layout of a historical quote file: which work-row value goes to each of
// the eight output positions, the header text of each position, whether a
// header line is written, the date format and the file extension.
#include <array>
#include <string>
#include <string_view>

namespace tavrix {

// The items of a field list; an item's position is also the position of its
// value in the work row (the source line extended with ",symbol,00").
enum class FieldItem { Date = 0, Open, High, Low, Close, Volume, Symbol, Zeros, Finish };

inline constexpr int kFieldItemCount = 9;
inline constexpr std::array<std::string_view, kFieldItemCount> kFieldItemTexts = {
    "Date", "Open", "High", "Low", "Close", "Volume", "Symbol", "00", "Finish"};

inline constexpr int kOutputPositions = 8;
// The work row's length: six source fields, the symbol and "00".
inline constexpr int kWorkRowFields = 8;

// The date formats offered, in this order.
inline constexpr std::array<std::string_view, 12> kDateFormats = {
    "YYYY/MM/DD", "YYYY-MM-DD", "YYYYMMDD", "YY/MM/DD", "YY-MM-DD", "YYMMDD",
    "MM/DD/YYYY", "MM-DD-YYYY", "MMDDYYYY", "MM/DD/YY", "MM-DD-YY", "MMDDYY"};

struct HistLayout {
    // The item chosen at each output position.
    std::array<FieldItem, kOutputPositions> fields{FieldItem::Date,   FieldItem::Open,  FieldItem::High,
                                                   FieldItem::Low,    FieldItem::Close, FieldItem::Volume,
                                                   FieldItem::Finish, FieldItem::Finish};
    std::array<std::string, kOutputPositions> headers{"Date",  "Open",   "High",   "Low",
                                                      "Close", "Volume", "Finish", "Finish"};
    bool includeHeader = true;
    std::string dateFormat = "YYYYMMDD";
    std::string extension = "txt";

    // The number of positions written: those before the first "Finish".
    int writtenPositions() const;
};

std::string_view itemText(FieldItem item);
// The item a list text names ("Date" ... "Finish"); false when it names none.
bool itemOfText(std::string_view text, FieldItem& item);

// The file's period letters: "d", "w", "m" for the timeframes 0, 1, 2.
char periodLetter(int timeframe);

}  // namespace tavrix
