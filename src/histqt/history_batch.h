#pragma once
// A batch of historical quote files: one downloadHistory call per symbol, the
// first error stopping the later symbols, an observer told of each step (and
// able to stop the batch between symbols; HistoryDownloader::stop stops it
// during one), and the message that sums it up.
#include <string>
#include <string_view>
#include <vector>

#include "histqt/history_download.h"

namespace tavrix {

// The date range, period and output folder of a download.
struct HistoryRange {
    int startYear = 0, startMonth = 0, startDay = 1;  // months 0 to 11
    int endYear = 0, endMonth = 0, endDay = 1;
    char period = 'd';
    std::string folder;  // ends in "/"
};

class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    // Before symbol k of total (k from 1); false stops the batch here.
    virtual bool starting(int /*k*/, int /*total*/, const std::string& /*symbol*/) { return true; }
    // After it; `path` is empty when nothing was written. Not called for the
    // symbol a stop interrupted.
    virtual void finished(int /*k*/, int /*total*/, const std::string& /*symbol*/, const std::string& /*path*/) {}
};

// A symbol without a file, and why (no data from the server, an answer that
// is no price table, a symbol that is no text, a name outside the folder).
struct RefusedSymbol {
    std::string symbol;
    std::string reason;
    friend bool operator==(const RefusedSymbol&, const RefusedSymbol&) = default;
};

struct BatchResult {
    int total = 0;
    std::vector<std::string> written;    // paths, in order
    std::vector<std::string> noData;     // symbols without a file
    std::vector<RefusedSymbol> refused;  // those of noData with the reason
    std::vector<HistoryCut> cut;         // the files that kept only their newest lines
    std::vector<std::string> skipped;    // symbols left out after an error or a stop, the interrupted one first
    std::string error;                   // the error text that stopped the batch
    bool stopped = false;
    int removedTemporaries = 0;  // temporary files of killed runs removed from the folder first
};

// The symbols of a list: pieces between blanks and line ends, trimmed and upper-cased.
std::vector<std::string> symbolsOfList(std::string_view list);

std::string downloadHistory(HistoryDownloader& downloader, const std::string& symbol, const HistoryRange& range);

// True for the name of a history file ("D_IBM.txt", "W_...", "M_...").
bool isHistoryFileName(std::string_view name);

// Empties the error text and the stop first, and removes the temporary files that killed
// runs left in the folder (those of history files only, not another program's).
BatchResult runHistoryBatch(HistoryDownloader& downloader, const std::vector<std::string>& symbols,
                            const HistoryRange& range, BatchObserver& observer);

// At most this many symbols without a file are named in the summary.
inline constexpr int kNamedFailures = 10;

// The message at the end of a batch that met no error: "Historical Quote
// Download Finished Successfully" when every file was written, else
// "Finished: 59 of 60 files written; ZZ@@9: no data from the server"
// ("Stopped: ..." after a stop), then a line for each file that was cut.
std::string batchSummary(const BatchResult& result);

}  // namespace tavrix
