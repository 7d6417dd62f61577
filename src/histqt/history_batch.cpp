/*
 * Splits a symbol list, runs one download per symbol through HistoryDownloader and sums up the
 * outcome. runHistoryBatch goes through the symbols in order. After a stop or the first error,
 * every later symbol goes to skipped without a download. batchSummary turns the collected
 * BatchResult into the closing message.
 */
#include "histqt/history_batch.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

std::vector<std::string> symbolsOfList(std::string_view list) {
    std::vector<std::string> symbols;
    std::size_t i = 0;
    while (i < list.size()) {
        // Any run of blanks, tabs or line ends separates symbols, so an empty or all-blank list
        // gives none.
        const std::size_t start = list.find_first_not_of(" \t\r\n", i);
        if (start == std::string_view::npos) break;
        std::size_t end = list.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) end = list.size();
        symbols.push_back(text::upper(list.substr(start, end - start)));
        i = end;
    }
    return symbols;
}

std::string downloadHistory(HistoryDownloader& downloader, const std::string& symbol, const HistoryRange& r) {
    return downloader.downloadHistory(symbol, r.startYear, r.startMonth, r.startDay, r.endYear, r.endMonth, r.endDay,
                                      r.period, r.folder);
}

bool isHistoryFileName(std::string_view name) {
    // Case-sensitive: "d_IBM.txt" does not count, and "D_" alone is too short.
    return name.size() > 2 && std::string_view("DWM").find(name[0]) != std::string_view::npos && name[1] == '_';
}

BatchResult runHistoryBatch(HistoryDownloader& downloader, const std::vector<std::string>& symbols,
                            const HistoryRange& range, BatchObserver& observer) {
    BatchResult result;
    result.total = static_cast<int>(symbols.size());
    downloader.clearError();
    downloader.clearStop();
    result.removedTemporaries = files::removeLeftoverTemporaries(range.folder, isHistoryFileName);
    for (int k = 1; k <= result.total; ++k) {
        const std::string& symbol = symbols[static_cast<std::size_t>(k - 1)];
        // The observer is asked only while the batch is still going, so after a stop or error it
        // hears of no later symbol.
        if (!result.stopped && result.error.empty() && !observer.starting(k, result.total, symbol))
            result.stopped = true;
        if (result.stopped || !result.error.empty()) {
            result.skipped.push_back(symbol);
            continue;
        }
        const std::string path = downloadHistory(downloader, symbol, range);
        // A symbol whose download a stop cut off goes to skipped, and finished is not called for
        // it.
        if (downloader.stopped() && path.empty()) {
            result.stopped = true;
            result.skipped.push_back(symbol);
            continue;
        }
        if (path.empty()) {
            // A kept error ends the batch after this symbol, which itself is listed under noData.
            if (!downloader.errorText().empty()) result.error = downloader.errorText();
            if (!downloader.refusalText().empty()) result.refused.push_back({symbol, downloader.refusalText()});
            result.noData.push_back(symbol);
        } else {
            result.written.push_back(path);
            if (downloader.lastCut()) result.cut.push_back(*downloader.lastCut());
        }
        observer.finished(k, result.total, symbol, path);
    }
    return result;
}

std::string batchSummary(const BatchResult& result) {
    std::string summary;
    // An empty batch that was not stopped counts as all written and gets the success message.
    const bool allWritten = !result.stopped && static_cast<int>(result.written.size()) == result.total;
    if (allWritten) {
        summary = "Historical Quote Download Finished Successfully";
    } else {
        summary = std::string(result.stopped ? "Stopped: " : "Finished: ") + std::to_string(result.written.size()) +
                  " of " + std::to_string(result.total) + " files written";
        // With 12 refusals the first 10 are named, then "; and 2 more".
        const int named = std::min(static_cast<int>(result.refused.size()), kNamedFailures);
        for (int i = 0; i < named; ++i) {
            const RefusedSymbol& r = result.refused[static_cast<std::size_t>(i)];
            summary += "; " + shownSymbol(r.symbol) + ": " + r.reason;
        }
        if (static_cast<int>(result.refused.size()) > named)
            summary += "; and " + std::to_string(result.refused.size() - static_cast<std::size_t>(named)) + " more";
    }
    for (const HistoryCut& cut : result.cut) summary += "\n" + cutNote(cut);
    return summary;
}

}  // namespace tavrix
