// tavrix-cli history: the historical quote files of the download window without
// a window, for scripts and scheduled jobs. The layout comes from the "HistQT"
// settings unless options give it.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include <date/date.h>

#include "cli_common.h"
#include "command_application.h"
#include "commands.h"
#include "histqt/hist_settings.h"
#include "histqt/history_batch.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_system.h"
#include "platform/text_util.h"
#include "quotes/source_date.h"

namespace {

using namespace tavrix;

// Filled by the CLI11 options of addHistoryCommand. An empty string, or false for noHeader, leaves
// the saved HistQT value in force for this run. symbols and list are mutually exclusive. maxLines
// starts at kMaxHistoryLines, and --max-lines only accepts non-negative numbers.
struct HistoryOptions {
    std::vector<std::string> symbols;
    std::string list;
    std::string server;
    std::string period;
    std::string from, to;
    std::string out;
    std::vector<std::string> fields;
    std::string dateFormat;
    bool noHeader = false;
    std::string extension;
    int maxLines = kMaxHistoryLines;
};

// Exit code 2 marks a problem with the options or the setup. A run that reaches the download and
// loses some symbols ends with code 1 instead, so a script can tell the two apart.
[[noreturn]] void failWith(const std::string& message) {
    std::cerr << "tavrix-cli history: " << message << "\n";
    throw CLI::RuntimeError(2);
}

// Error texts from the fetcher or the batch can span lines. Turning CR and LF into blanks keeps
// each message on the one prefixed stderr line.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// A YYYY-MM-DD option as a calendar day.
date::year_month_day dayOption(const std::string& name, const std::string& text) {
    // Zero-initialised, so a failed parse leaves a date that ok() rejects.
    date::year_month_day ymd{};
    std::istringstream in(text);
    in >> date::parse("%F", ymd);
    // date::parse stops once "%F" is matched, so trailing text such as "2024-01-05x" would still
    // parse; the length check of 10 rejects it. ok() rejects impossible days such as 2023-02-30.
    if (in.fail() || !ymd.ok() || text.size() != 10) failWith(name + ": expected YYYY-MM-DD, got " + text);
    return ymd;
}

// Fields by their list texts (any case), the later positions "Finish".
void applyFields(HistLayout& layout, const std::vector<std::string>& names) {
    // Names beyond kOutputPositions are refused outright rather than dropped. Each position up to
    // kOutputPositions is then filled: --fields Date,Close sets position 0 to Date, position 1 to
    // Close and every later one to Finish.
    if (names.size() > static_cast<std::size_t>(kOutputPositions)) failWith("--fields: at most 8 fields");
    for (int i = 0; i < kOutputPositions; ++i) {
        const auto p = static_cast<std::size_t>(i);
        FieldItem item = FieldItem::Finish;
        if (p < names.size()) {
            bool found = false;
            // Matches the trimmed name against kFieldItemTexts without regard to case. The index k
            // is cast straight to FieldItem, so entry k of the text table names enum value k.
            for (int k = 0; k < kFieldItemCount && !found; ++k)
                if (text::equalsNoCase(text::trim(names[p]), kFieldItemTexts[static_cast<std::size_t>(k)])) {
                    item = static_cast<FieldItem>(k);
                    found = true;
                }
            if (!found)
                failWith("--fields: no field " + names[p] +
                         " (Date, Open, High, Low, Close, Volume, Symbol, 00, Finish)");
        }
        layout.fields[p] = item;
        // The header of each position becomes the item's own text, so --fields also replaces any
        // saved header texts.
        layout.headers[p] = std::string(itemText(item));
    }
}

// Progress as the window shows it: one line that is rewritten on a terminal,
// one line per symbol otherwise.
class ProgressLines final : public BatchObserver {
public:
    // Holds a reference to the downloader. finished() reads that downloader's refusal and cut for
    // the symbol just handled. runHistory creates the downloader first, so it outlives this
    // observer.
    explicit ProgressLines(const HistoryDownloader& downloader) : downloader_(downloader) {}
    // On a terminal, the leading \r and the padded %-12s overwrite the previous symbol on the same
    // line. Otherwise nothing is shown until finished().
    bool starting(int k, int total, const std::string& symbol) override {
        if (terminal_)
            std::fprintf(stderr, "\rDownload in progress ... %d of %d  %-12s", k, total, shownSymbol(symbol).c_str());
        return true;
    }
    void finished(int, int, const std::string& symbol, const std::string& path) override {
        // Only written file paths go to stdout, one per line, and everything else goes to stderr.
        // A script can therefore read the new files straight from stdout.
        if (!path.empty()) std::printf("%s\n", path.c_str());
        const std::string& refused = downloader_.refusalText();
        const std::string shown = shownSymbol(symbol);
        if (!refused.empty()) {
            // On a terminal, the leading newline ends the rewritten progress line, so the refusal
            // stays visible below it.
            std::fprintf(stderr, "%s%s: no file: %s\n", terminal_ ? "\n" : "", shown.c_str(), refused.c_str());
        } else if (!terminal_) {
            std::fprintf(stderr, "%s: %s\n", shown.c_str(), path.empty() ? "no file" : "written");
        }
        if (const auto& cut = downloader_.lastCut())
            std::fprintf(stderr, "%s%s\n", terminal_ ? "\n" : "", cutNote(*cut).c_str());
        // Flushes so each path reaches a pipe as soon as its symbol finishes, not when the buffer
        // fills.
        std::fflush(stdout);
    }
    // Must be called after the batch so the summary lines do not start on the rewritten progress
    // line.
    void done() const {
        if (terminal_) std::fprintf(stderr, "\n");
    }

private:
    const HistoryDownloader& downloader_;
    // Decided once, when the object is created.
    bool terminal_ = isatty(STDERR_FILENO) == 1;
};

// Without --list, each --symbol value may itself hold several symbols, and symbolsOfList splits
// it. With --list, the file is read through readBounded and its entries are used instead.
std::vector<std::string> requestedSymbols(const HistoryOptions& o) {
    if (o.list.empty()) {
        std::vector<std::string> out;
        for (const auto& s : o.symbols)
            for (auto& piece : symbolsOfList(s)) out.push_back(std::move(piece));
        return out;
    }
    const files::ReadResult list = files::readBounded(o.list, files::FileKind::List);
    if (!list.ok()) failWith(list.message());
    std::vector<std::string> out;
    for (auto& s : symbolsOfList(*list.bytes))
        if (s.rfind('@', 0) != 0) out.push_back(std::move(s));  // list references are not symbols
    return out;
}

void runHistory(const HistoryOptions& o) {
    // Created before any Qt object of the run and, being declared first, destroyed after all of
    // them.
    const cli::CommandApplication<> app;
    QtEventPump events;
    QtSettingsStore userSettings;

    const std::string programFolder = files::programFolder();
    HistSettings settings = loadHistSettings(userSettings, programFolder);
    // Options change only this local copy of the saved layout.
    HistLayout layout = settings.layout;
    if (!o.fields.empty()) applyFields(layout, o.fields);
    if (!o.dateFormat.empty()) layout.dateFormat = o.dateFormat;
    if (o.noHeader) layout.includeHeader = false;
    if (!o.extension.empty()) layout.extension = o.extension;

    std::string folder = o.out.empty() ? settings.fileLocation : o.out;
    // Without --out, only the default history folder is created here; any other saved location is
    // used as it stands.
    if (o.out.empty() && folder == defaultHistFolder(programFolder)) files::makeFolder(folder);
    // A folder named on the command line is made, with its parents, as chart --out does.
    if (!o.out.empty()) {
        std::error_code ec;
        // The error_code form does not throw. Success is judged by is_directory afterwards, so an
        // existing folder, where nothing is created, passes.
        std::filesystem::create_directories(o.out, ec);
        if (!std::filesystem::is_directory(o.out))
            failWith("--out: cannot create " + o.out + (ec ? ": " + ec.message() : ""));
    }
    // The batch receives the folder with a trailing '/'.
    if (folder.empty() || folder.back() != '/') folder += '/';

    const std::vector<std::string> symbols = requestedSymbols(o);
    if (symbols.empty()) failWith("no symbols");

    // Dates: a year before the end date unless given; the end date is today unless given.
    SystemClock clock;
    // Today is the calendar day of the local clock, not of UTC.
    const date::year_month_day today{date::sys_days{calendarDay(clock.localNow()).time_since_epoch()}};
    const date::year_month_day to = o.to.empty() ? today : dayOption("--to", o.to);
    // The default start is the same month and day one year earlier: --to 2024-05-17 gives
    // 2023-05-17.
    const date::year_month_day from = o.from.empty()
                                          ? date::year_month_day{to.year() - date::years{1}, to.month(), to.day()}
                                          : dayOption("--from", o.from);
    HistoryRange range;
    range.startYear = static_cast<int>(from.year());
    // HistoryRange holds months counted from 0, so May (5) is stored as 4. Years and days are
    // copied unchanged.
    range.startMonth = static_cast<int>(static_cast<unsigned>(from.month())) - 1;
    range.startDay = static_cast<int>(static_cast<unsigned>(from.day()));
    range.endYear = static_cast<int>(to.year());
    range.endMonth = static_cast<int>(static_cast<unsigned>(to.month())) - 1;
    range.endDay = static_cast<int>(static_cast<unsigned>(to.day()));
    // --period has already been checked to be d, w or m, so its first character is the letter.
    // Otherwise the letter comes from the saved timeframe.
    range.period = o.period.empty() ? periodLetter(settings.period) : o.period[0];
    range.folder = folder;

    QtPageFetcher fetcher;
    std::string error;
    auto config = cli::fetchRemoteConfiguration(o.server, fetcher, events, userSettings, error);
    if (!config) failWith(oneLine(error));
    // The remote configuration must name a historical quote source, or nothing can be downloaded.
    if (config->HIS.empty()) failWith("the server gives no historical quote source");

    HistoryDownloader downloader(fetcher, events, config->HIS, config->SDY);
    // The layout and the line limit are set on the downloader before the batch starts.
    downloader.layout() = layout;
    downloader.setMaxLines(o.maxLines);
    ProgressLines progress(downloader);
    // runHistoryBatch calls progress.starting and progress.finished around each symbol.
    BatchResult result = runHistoryBatch(downloader, symbols, range, progress);
    progress.done();

    // Symbols with no data and skipped symbols both count as failed. A batch-level error is
    // printed, but on its own it does not change the exit code.
    const std::size_t failed = result.noData.size() + result.skipped.size();
    if (!result.error.empty()) std::cerr << "tavrix-cli history: " << oneLine(result.error) << "\n";
    // The count summary is always printed, even when nothing was written.
    std::cerr << "tavrix-cli history: " << result.written.size() << " of " << result.total << " files written to "
              << folder << "\n";
    if (failed > 0) {
        std::cerr << "failed:";
        for (const auto& s : result.noData) std::cerr << " " << shownSymbol(s);
        for (const auto& s : result.skipped) std::cerr << " " << shownSymbol(s);
        std::cerr << "\n";
        // Exit code 1 follows the list of failed symbols, after all successful files have been
        // written.
        throw CLI::RuntimeError(1);
    }
}

}  // namespace

void addHistoryCommand(CLI::App& app) {
    auto options = std::make_shared<HistoryOptions>();
    CLI::App* cmd =
        app.add_subcommand("history", "Download historical quote files in the layout of the HistQT settings");
    auto* symbol = cmd->add_option("--symbol", options->symbols, "Symbols to download (repeat, or separate by blanks)");
    auto* list = cmd->add_option("--list", options->list, "Watchlist file (.wch) of the symbols to download");
    symbol->excludes(list);
    list->excludes(symbol);
    cmd->add_option("--server", options->server, "Server base address (default: the configured one)");
    cmd->add_option("--period", options->period, "d, w or m (default: the saved timeframe)")
        ->check(CLI::IsMember({"d", "w", "m"}));
    cmd->add_option("--from", options->from, "Start date YYYY-MM-DD (default: a year before the end date)");
    cmd->add_option("--to", options->to, "End date YYYY-MM-DD (default: today)");
    cmd->add_option("--out", options->out, "Output folder, made when missing (default: the saved file location)");
    cmd->add_option("--max-lines", options->maxLines,
                    "Keep the newest N data lines of each file; 0 keeps all (default: 2000)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--fields", options->fields, "Fields in order: Date,Open,High,Low,Close,Volume,Symbol,00,Finish")
        ->delimiter(',');
    cmd->add_option("--date-format", options->dateFormat, "Date format such as YYYYMMDD or MM/DD/YYYY");
    cmd->add_flag("--no-header", options->noHeader, "Leave the header line out");
    cmd->add_option("--ext", options->extension, "File extension (default: the saved one)");
    cmd->callback([options] {
        // CLI11 cannot express "one of two", so the requirement is checked in the callback before
        // running.
        if (options->symbols.empty() && options->list.empty()) throw CLI::RequiredError("--symbol or --list");
        runHistory(*options);
    });
}
