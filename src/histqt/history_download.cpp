/*
 * Downloads one symbol's price history and writes it as a file in the chosen layout.
 * downloadHistory builds the URL, fetches with retries and checks the answer as a price table. It
 * then makes a file name that must stay inside the folder, turns the newest-first lines into
 * oldest-first layout rows, optionally adds a same-day quote and writes the file atomically.
 * error_ persists across calls and refuses later downloads; refusal_ and cut_ describe only the
 * latest call; stop() sets stopped_.
 */
#include "histqt/history_download.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>

#include <date/date.h>

#include "histqt/date_format.h"
#include "platform/fetch_failure.h"
#include "platform/fetch_habit.h"
#include "platform/files.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"
#include "quotes/price_answer.h"
#include "quotes/source_date.h"

namespace tavrix {

namespace {

using Row = std::vector<std::string>;

// The characters a history file name does not keep: "*" (the window's own
// rule), ":" (which programPath would turn into "_" anyway), the path
// separators, and control characters, NUL among them.
constexpr std::string_view kUnsafeInFileName = "*:/\\";

// Bytes from 0x80 up pass, so UTF-8 symbols keep their letters.
bool safeInFileName(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7f && kUnsafeInFileName.find(c) == std::string_view::npos;
}

// Well-formed UTF-8 without control characters (C0, DEL or C1).
bool isPrintableText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7f) return false;
            ++i;
            continue;
        }
        // The length of the sequence, and the smallest code point it may hold (no overlong forms).
        const std::size_t length = lead >= 0xf0 && lead < 0xf5 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
        if (length == 0 || lead >= 0xf5 || i + length > text.size()) return false;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For C3 A9 the code is (0x03
        // << 6) | 0x29 = 0xE9, which passes; C2 85 gives 0x85, a C1 control, and fails.
        char32_t code = lead & (0xff >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        if (code < 0xa0) return false;  // C1 control characters
        i += length;
    }
    return true;
}

// CR LF line ends whether the source sends LF or CR LF.
std::string withCrLf(std::string_view body) {
    std::string out;
    out.reserve(body.size() + body.size() / 40);
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A lone LF gains a CR, an existing CR LF stays, and a lone CR is left alone.
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r')) out += '\r';
        out += body[i];
    }
    return out;
}

// The lines of a CR LF text from the first up to the first empty one.
std::vector<std::string_view> leadingLines(std::string_view text, std::size_t limit) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size() && lines.size() < limit) {
        std::size_t end = text.find("\r\n", start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.empty()) break;
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return lines;
}

Row workRow(std::string_view line, const std::string& symbol) {
    std::string extended(line);
    // The symbol and "00" turn a six-field source line into the eight-field work row, whose
    // indices match FieldItem.
    extended.append(",").append(symbol).append(",00");
    return text::split(extended, ',');
}

// The layout's line of a work row: positions before the first "Finish".
std::string layoutLine(const HistLayout& layout, const Row& row) {
    std::string line;
    const int n = layout.writtenPositions();
    for (int i = 0; i < n; ++i) {
        if (i > 0) line += ',';
        const FieldItem item = layout.fields[static_cast<std::size_t>(i)];
        // The row needs at least kWorkRowFields fields: writtenPositions stops before Finish, so
        // every item used indexes 0 to 7.
        line += formatField(item, row[static_cast<std::size_t>(item)], layout.dateFormat);
    }
    return line;
}

std::string headerLine(const HistLayout& layout) {
    std::string line;
    const int n = layout.writtenPositions();
    for (int i = 0; i < n; ++i) {
        if (i > 0) line += ',';
        line += layout.headers[static_cast<std::size_t>(i)];
    }
    return line;
}

// A date of list positions (month 0 to 11); a day past the month's end is its last day.
std::chrono::sys_days dayOf(int year, int month, int day) {
    const date::year y{year};
    const date::month m{static_cast<unsigned>(month + 1)};
    const date::day last = date::year_month_day_last{y, date::month_day_last{m}}.day();
    // In a non-leap year, month 1 with day 30 gives February 28; day 0 reads as the 1st.
    const unsigned d = std::min(static_cast<unsigned>(std::max(day, 1)), static_cast<unsigned>(last));
    return std::chrono::sys_days{date::sys_days{y / m / date::day{d}}.time_since_epoch()};
}

}  // namespace

std::string historyUrl(std::string_view hisTemplate, std::string_view symbol, int y1, int m1, int d1, int y2, int m2,
                       int d2, char period) {
    // The symbol is lower-cased; every other value goes in as passed, so months stay positions 0
    // to 11.
    const std::pair<std::string_view, std::string> values[] = {
        {"(symbol)", text::lower(symbol)}, {"(y1)", std::to_string(y1)},        {"(m1)", std::to_string(m1)},
        {"(d1)", std::to_string(d1)},      {"(y2)", std::to_string(y2)},        {"(m2)", std::to_string(m2)},
        {"(d2)", std::to_string(d2)},      {"(period)", std::string(1, period)}};
    std::string url(hisTemplate);
    for (const auto& [placeholder, value] : values) url = text::replaceAll(url, placeholder, value);
    return url;
}

std::string historyFileName(std::string_view symbol, char period, std::string_view extension) {
    std::string name(1, text::upperChar(period));
    name += '_';
    name += symbol;
    name += '.';
    name += extension;
    // "BRK/B" with period 'd' and extension "txt" gives "D_BRK_B.txt".
    for (char& c : name)
        if (!safeInFileName(c)) c = '_';
    if (name.front() == '.') name.front() = '_';
    return name;
}

std::string historySymbolProblem(std::string_view symbol) {
    return isPrintableText(symbol) ? std::string() : std::string("the symbol is not printable text");
}

std::string shownSymbol(std::string_view symbol) {
    std::string shown;
    for (const char c : symbol) {
        const auto u = static_cast<unsigned char>(c);
        // Every byte outside printable ASCII shows as \x and two hex digits: a line feed reads
        // "\x0A".
        if (u >= 0x20 && u < 0x7f) {
            shown += c;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", u);
        shown += hex;
    }
    return shown;
}

bool insideFolder(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    // Normalized lexically, without touching the disk. Only a one-element result other than "." or
    // ".." lies directly inside the folder, so a name that climbs out or reaches into a subfolder
    // fails.
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
    if (std::distance(relative.begin(), relative.end()) != 1) return false;
    const std::string name = relative.string();
    return !name.empty() && name != "." && name != "..";
}

std::string cutNote(const HistoryCut& cut) {
    // A period other than d, w or m is counted in "lines".
    static constexpr std::pair<char, const char*> kUnits[] = {{'d', "days"}, {'w', "weeks"}, {'m', "months"}};
    const char* unit = "lines";
    for (const auto& [period, name] : kUnits)
        if (period == cut.period) unit = name;
    return cut.file + ": the newest " + std::to_string(cut.kept) + " of " + std::to_string(cut.total) + " " + unit +
           ", from " + cut.from;
}

std::string writeErrorText(std::error_code error) {
    // An empty or generic "Unknown error" description becomes "Error #" and the number.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return kFolderMissingText;
    std::string description = error.message();
    if (description.empty() || text::startsWith(description, "Unknown error"))
        return "Error #" + std::to_string(error.value());
    return description;
}

void HistoryDownloader::stop() {
    stopped_ = true;
    if (fetcher_.isBusy()) fetcher_.cancel();
}

FetchOutcome HistoryDownloader::fetchAnswer(const std::string& url, BusyPolicy policy) {
    // The tries one by one, so that a stop during one is not followed by another.
    constexpr int kTries = 3;
    FetchOutcome outcome;
    for (int attempt = 0; attempt < kTries && outcome.text.empty() && !outcome.gaveUpBusy && !stopped_; ++attempt)
        outcome = fetchWithRetries(fetcher_, events_, url, policy, 1, [this] { return stopped_; });
    return outcome;
}

std::string HistoryDownloader::downloadHistory(const std::string& symbol, int y1, int m1, int d1, int y2, int m2,
                                               int d2, char period, const std::string& folder) {
    // Cleared first, so an early return never reports the previous symbol's refusal or cut.
    refusal_.clear();
    cut_.reset();
    // A kept error refuses every later symbol until clearError, which is how the first error ends
    // a batch.
    if (!error_.empty() || stopped_) return {};
    refusal_ = historySymbolProblem(symbol);
    if (!refusal_.empty()) return {};
    const std::string url = historyUrl(his_, symbol, y1, m1, d1, y2, m2, d2, period);
    const std::string answer = fetchAnswer(url, BusyPolicy::WaitUntilIdle).text;
    if (stopped_ || !error_.empty()) return {};
    if (answer.empty()) {
        // An empty answer with no failure text means no data; the fetcher's empty-answer text maps
        // to kNoPricesText; any other failure is passed on.
        const std::string failure = fetcher_.failureText();
        if (failure.empty()) refusal_ = kNoDataText;
        else if (failure == kEmptyAnswerText) refusal_ = kNoPricesText;
        else refusal_ = failure;
        return {};
    }
    // Checked as a price file is before anything is written from it.
    if (auto problem = priceAnswerProblem(answer)) {
        refusal_ = "the server's answer is not a valid price table: " + *problem;
        return {};
    }
    const std::string response = withCrLf(answer);

    const std::string name = historyFileName(symbol, period, layout_.extension);
    const std::string path = files::programPath(folder, name);
    // Whatever the symbol held, the file goes into the folder or nowhere.
    if (!insideFolder(path, folder)) {
        refusal_ = "the file name " + shownSymbol(name) + " would lie outside " + folder;
        return {};
    }
    std::error_code ec;
    // A missing folder is an error, not a refusal, so it ends the whole batch.
    if (!std::filesystem::is_directory(folder, ec)) {
        error_ = kFolderMissingText;
        return {};
    }

    // The header line and the newest data lines (the source lists the newest first).
    const auto lines = leadingLines(response, std::numeric_limits<std::size_t>::max());
    // Fewer than two lines is at most a header, which counts as no data.
    if (lines.size() < 2) {
        refusal_ = kNoDataText;
        return {};
    }
    const std::size_t total = lines.size() - 1;
    // maxLines_ of 0 or less keeps every line; with 8000 data lines and maxLines_ 500, rows gets
    // the header and the 500 newest.
    const std::size_t kept = maxLines_ > 0 ? std::min(total, static_cast<std::size_t>(maxLines_)) : total;
    std::vector<Row> rows;
    rows.reserve(kept + 1);
    for (std::size_t i = 0; i <= kept; ++i) rows.push_back(workRow(lines[i], symbol));

    std::string body;
    // Judged by the header row: fewer than six source fields keeps the answer unchanged, with no
    // layout, header or same-day line.
    if (rows[0].size() < kWorkRowFields) {
        body = response;  // not a six-field table: kept as the source sent it
    } else {
        body.reserve(response.size() + response.size() / 4);
        if (layout_.includeHeader) body.append(headerLine(layout_)).append("\r\n");
        // Walks from the oldest kept line to the newest, so the file runs oldest first; short data
        // rows are skipped, and the loop ends once r reaches 0.
        for (std::size_t r = rows.size() - 1; r >= 1; --r) {
            if (rows[r].size() < kWorkRowFields) continue;
            body.append(layoutLine(layout_, rows[r])).append("\r\n");
        }
        // Only daily files with a same-day URL get the extra line; the newest date comes from
        // rows[1], the first data line.
        if (period == 'd' && !sdy_.empty()) {
            auto newest = parseSourceDate(rows[1][0]);
            if (newest) body += sameDayLine(symbol, *newest, dayOf(y2, m2, d2));
            // A stop during the same-day fetch writes nothing: the window says what was written.
            if (stopped_) return {};
        }
        if (kept < total) {
            // rows[kept] is the oldest kept line; its date is written as YYYY-MM-DD, or as the raw
            // text when unparseable.
            const std::string& oldest = rows[kept][0];
            const auto day = parseSourceDate(oldest);
            cut_ = HistoryCut{name, period, static_cast<int>(kept), static_cast<int>(total),
                              day ? date::format("%F", date::sys_days{day->time_since_epoch()}) : oldest};
        }
    }
    if (const files::WriteResult written = files::writeFileAtomic(path, body); !written) {
        // The system's description of what went wrong (a folder gone meanwhile reads as missing).
        cut_.reset();
        if (!error_.empty()) return {};
        // Checked again after the failure: a vanished folder reads as missing, a folder at the
        // file's path as is_a_directory, otherwise the write's own reason stands.
        if (!std::filesystem::is_directory(folder, ec)) error_ = kFolderMissingText;
        else if (std::filesystem::is_directory(path, ec))
            error_ = writeErrorText(std::make_error_code(std::errc::is_a_directory));
        else error_ = written.reason;
        return {};
    }
    return path;
}

std::string HistoryDownloader::sameDayLine(const std::string& symbol, std::chrono::sys_days newest,
                                           std::chrono::sys_days end) {
    if (end <= newest || stopped_) return {};
    const std::string url = text::replaceAll(sdy_, "(symbol)", text::lower(symbol));
    // If the fetcher is busy the same-day line is dropped rather than waited for.
    FetchOutcome answer = fetchAnswer(url, BusyPolicy::GiveUp);
    if (answer.gaveUpBusy) return {};
    std::string quote = text::replaceAll(text::replaceAll(answer.text, "\r\n", ""), "\"", "");
    if (text::trim(quote).empty()) return {};
    // Nine "00" fields of padding guarantee indices up to 9 exist, so a short answer reads as "00"
    // values.
    Row f = text::split(quote + ",00,00,00,00,00,00,00,00,00", ',');
    for (auto& field : f) field = text::trim(field, text::kBlanksAndReturns);
    // Fields by position: 1 last, 2 day, 5 open, 6 high, 7 low, 8 volume.
    const std::string& day = f[2];
    const std::string& open = f[5];
    const std::string& high = f[6];
    const std::string& low = f[7];
    const std::string& last = f[1];
    const std::string& volume = f[8];
    auto date = parseSourceDate(day);
    // With newest day N and end N + 1, a quote dated N + 1 is added and one dated N is not.
    if (!date || *date <= newest || *date > end) return {};
    for (const std::string* n : {&open, &high, &low, &last})
        if (!parseNumber(*n)) return {};
    // Built in FieldItem order, Date to Zeros, so layoutLine indexes it like a work row.
    return layoutLine(layout_, Row{day, open, high, low, last, volume, symbol, "00"}) + "\r\n";
}

}  // namespace tavrix
