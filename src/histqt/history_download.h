#pragma once
// One symbol's historical quote file: fetch the history table of the HIS
// template, lay it out as the user chose (fields, header texts, date format),
// add the same-day quote of the SDY template to daily files, and write it in
// one piece under the name period letter + "_" + symbol + "." + extension.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "histqt/hist_layout.h"
#include "platform/event_pump.h"
#include "platform/fetch_habit.h"
#include "platform/page_fetcher.h"

namespace tavrix {

// The messages of a missing output folder.
inline constexpr const char* kFolderMissingText =
    "File Location not correct\nPlease make sure the file location directory exist";

// At most this many data lines of one symbol are kept: the newest ones.
inline constexpr int kMaxHistoryLines = 2000;

// Why a symbol has no file when the server sent nothing and the fetcher knows
// no better reason (an HTTP error or a refused connection names itself).
inline constexpr const char* kNoDataText = "no data from the server";
// Why, when the server answered with nothing at all.
inline constexpr const char* kNoPricesText = "the server has no prices for this symbol";

// A file that kept only the newest lines of its history.
struct HistoryCut {
    std::string file;  // "D_IBM.txt"
    char period = 'd';
    int kept = 0;      // data lines written
    int total = 0;     // data lines the server sent
    std::string from;  // the oldest date kept, YYYY-MM-DD (the source's text when it is no date)
    friend bool operator==(const HistoryCut&, const HistoryCut&) = default;
};
// "D_IBM.txt: the newest 2000 of 6783 days, from 2019-01-02" (weeks, months for those periods).
std::string cutNote(const HistoryCut& cut);

// The URL of the HIS template: "(symbol)" the lower-case symbol, "(y1)", "(m1)",
// "(d1)", "(y2)", "(m2)", "(d2)" the dates (months 0 to 11), "(period)" the letter.
std::string historyUrl(std::string_view hisTemplate, std::string_view symbol, int y1, int m1, int d1, int y2, int m2,
                       int d2, char period);
// "D_IBM.txt": the period letter upper-cased, "_", the symbol, ".", the
// extension. A character that is not safe in a file name becomes "_": "*" (as
// the window always did), ":", "/", "\", NUL and every other control
// character, and a "." that would begin the name; so the name never leaves
// the folder it is written to nor hides in it.
std::string historyFileName(std::string_view symbol, char period, std::string_view extension);
// Why a symbol is not downloaded: "the symbol is not printable text" for one
// holding control characters or bytes that are no UTF-8 text (a binary file
// read as a list); empty for a symbol that is downloaded.
std::string historySymbolProblem(std::string_view symbol);
// The symbol as a message shows it: bytes that are not printable ASCII as "\xNN".
std::string shownSymbol(std::string_view symbol);
// True when path names an entry directly inside folder, "." and ".." taken by
// their names (the folder need not exist).
bool insideFolder(const std::string& path, const std::string& folder);
// The error text of a failed write: a missing folder's message, else the
// system's description, else "Error #" + the number.
std::string writeErrorText(std::error_code error);

class HistoryDownloader {
public:
    // `his` and `sdy` are the URL templates of the remote configuration; an
    // empty `sdy` leaves the same-day line out.
    HistoryDownloader(PageFetcher& fetcher, EventPump& events, std::string his, std::string sdy)
        : fetcher_(fetcher), events_(events), his_(std::move(his)), sdy_(std::move(sdy)) {}

    void setSources(std::string his, std::string sdy) {
        his_ = std::move(his);
        sdy_ = std::move(sdy);
    }
    HistLayout& layout() { return layout_; }
    const HistLayout& layout() const { return layout_; }
    // The most data lines one file keeps, the newest; 0 keeps them all.
    void setMaxLines(int lines) { maxLines_ = lines; }
    int maxLines() const { return maxLines_; }

    // Fetches and writes one symbol's file; the path, or empty text when
    // nothing was written. Months are 0 to 11, period 'd', 'w' or 'm', the folder
    // ends in "/". While the error text is set every call returns empty text at once.
    std::string downloadHistory(const std::string& symbol, int y1, int m1, int d1, int y2, int m2, int d2, char period,
                                const std::string& folder);

    const std::string& errorText() const { return error_; }
    // Why the last symbol has no file (empty: it has one, or the download
    // stopped or met an error).
    const std::string& refusalText() const { return refusal_; }
    // The last file written, when it kept only the newest lines.
    const std::optional<HistoryCut>& lastCut() const { return cut_; }
    void clearError() { error_.clear(); }

    // Cancels the request in flight and makes every download return empty
    // text at once until clearStop; safe to call from an event that runs
    // while a fetch waits.
    void stop();
    bool stopped() const { return stopped_; }
    void clearStop() { stopped_ = false; }

private:
    // The same-day quote as a laid-out line when it is newer than `newest` and not
    // after `end`; empty otherwise.
    std::string sameDayLine(const std::string& symbol, std::chrono::sys_days newest, std::chrono::sys_days end);
    // An answer in up to three tries, none after a stop.
    FetchOutcome fetchAnswer(const std::string& url, BusyPolicy policy);

    PageFetcher& fetcher_;
    EventPump& events_;
    std::string his_;
    std::string sdy_;
    HistLayout layout_;
    std::string error_;
    std::string refusal_;
    std::optional<HistoryCut> cut_;
    int maxLines_ = kMaxHistoryLines;
    bool stopped_ = false;
};

}  // namespace tavrix
