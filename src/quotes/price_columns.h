#pragma once
// The columns of a price file by the names sources give them: Date, Open,
// High, Low, Close and Volume, an adjusted close and split factors, in English
// and Polish, Stooq's "<CLOSE>" and the spellings of the common download sites.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

enum class PriceColumn {
    Date,
    Open,
    High,
    Low,
    Close,
    Volume,
    AdjClose,     // the close adjusted for splits and dividends
    AdjVolume,    // the volume adjusted for splits
    SplitFactor,  // shares after a split for one before (1 on other days)
    Price,        // a last price: the close where no Close column exists
    None,
};
inline constexpr int kPriceColumns = static_cast<int>(PriceColumn::None);

// The name the program gives a column ("Date", "Adj Close", ...).
const char* columnName(PriceColumn column);

// The column a header name stands for, in any letter case, quotes and "<>"
// taken off ("Close/Last", "Close*", "adjusted_close", "<VOL>", "Zamkniecie").
PriceColumn columnNamed(std::string_view headerName);

// "Date=timestamp,Close=last": the program's names (Date, Open, High, Low,
// Close, Volume, Adj Close; any case) to a file's header names. nullopt with
// the reason when malformed.
using PriceColumnMap = std::map<std::string, std::string>;
std::optional<PriceColumnMap> parseColumnMap(const std::string& text, std::string& error);

}  // namespace tavrix
