#include "quotes/price_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "quotes/source_date.h"

namespace tavrix {

namespace {

enum class LineRead { Line, End, TooLong, TooBig };

// Lines ended by LF, CR LF or a lone CR, each and the whole within the limits.
class LineReader {
public:
    LineReader(std::istream& in, const PriceLimits& limits) : buffer_(in.rdbuf()), limits_(limits) {}

    LineRead next(std::string& line) {
        line.clear();
        if (!buffer_) return LineRead::End;
        int c = buffer_->sbumpc();
        if (c == EOF) return LineRead::End;
        ++number_;
        for (;; c = buffer_->sbumpc()) {
            if (c == EOF) return LineRead::Line;
            if (++bytes_ > limits_.maxBytes) return LineRead::TooBig;
            if (c == '\n') return LineRead::Line;
            if (c == '\r') {
                if (buffer_->sgetc() == '\n') {
                    buffer_->sbumpc();
                    ++bytes_;
                }
                return LineRead::Line;
            }
            if (line.size() >= limits_.maxLine) return LineRead::TooLong;
            line.push_back(static_cast<char>(c));
        }
    }
    int number() const { return number_; }

private:
    std::streambuf* buffer_;
    PriceLimits limits_;
    int number_ = 0;
    std::size_t bytes_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string withoutQuotes(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line)
        if (c != '"') out += c;
    return out;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        std::size_t comma = line.find(',', start);
        fields.push_back(trimmed(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// A field's text for a message: quoted, and cut when long.
std::string shown(std::string_view text) {
    if (text.size() > 24) return "\"" + std::string(text.substr(0, 24)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

enum Column { kDate, kOpen, kHigh, kLow, kClose, kVolume, kColumns };
constexpr std::array<const char*, kColumns> kColumnKeys = {"DATE", "OPEN", "HIGH", "LOW", "CLOSE", "VOLUME"};
constexpr std::array<const char*, kColumns> kColumnNames = {"Date", "Open", "High", "Low", "Close", "Volume"};

// A number of a price line; empty text, letters, NaN, infinity and numbers
// beyond `largest` are refused with the reason.
std::optional<double> number(std::string_view text, Column column, double largest, std::string& why) {
    const std::string name = kColumnNames[column];
    if (text.empty()) {
        why = "the " + name + " value is missing";
        return std::nullopt;
    }
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        why = "the " + name + " value " + shown(text) + " is too large";
        return std::nullopt;
    }
    if (error != std::errc() || end != digits.data() + digits.size()) {
        why = "the " + name + " value " + shown(text) + " is not a number";
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        why = "the " + name + " value " + shown(text) + " is not a finite number";
        return std::nullopt;
    }
    if (std::fabs(value) > largest) {
        why = "the " + name + " value " + shown(text) + " is too large";
        return std::nullopt;
    }
    return value;
}

std::string isoDate(std::chrono::sys_days day) {
    const std::chrono::year_month_day d(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

class Checker {
public:
    Checker(PriceFile& file, std::size_t keep) : file_(file), keep_(keep) {}

    // The first lines' problems are listed; one that ends the reading always is.
    void error(int line, std::string what, bool endsReading = false) {
        if (file_.errors.size() < kMaxListedProblems || endsReading) file_.errors.push_back({line, std::move(what)});
        ++file_.errorCount;
        if (endsReading) file_.stopped = true;
    }
    void warning(int line, std::string what) {
        if (file_.warnings.size() < kMaxListedProblems) file_.warnings.push_back({line, std::move(what)});
        ++file_.warningCount;
    }

    // The header line; false when it lacks a required column.
    bool header(int line, std::string_view text) {
        position_.fill(-1);
        const std::string clean = withoutQuotes(text);
        const std::vector<std::string_view> names = fieldsOf(clean);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) file_.header += ',';
            file_.header += names[i];
            for (int c = 0; c < kColumns; ++c)
                if (position_[c] < 0 && upper(names[i]) == kColumnKeys[c]) position_[c] = static_cast<int>(i);
        }
        headerFields_ = names.size();
        std::string missing;
        for (int c = kDate; c <= kClose; ++c)
            if (position_[c] < 0) missing += std::string(missing.empty() ? "" : ", ") + kColumnNames[c];
        if (!missing.empty()) {
            error(line, "the header names no " + missing + " column (it needs Date, Open, High, Low and Close)", true);
            return false;
        }
        file_.hasVolume = position_[kVolume] >= 0;
        for (int p : position_) lastNeeded_ = std::max(lastNeeded_, p);
        return true;
    }

    void bar(int line, std::string_view text) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return error(line, "it holds binary data");
        }
        PriceBar bar;
        bar.line = line;
        bar.text = withoutQuotes(text);
        const std::vector<std::string_view> fields = fieldsOf(bar.text);
        if (static_cast<int>(fields.size()) <= lastNeeded_)
            return error(line, "it has " + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                                   "; the header has " + std::to_string(headerFields_));
        const std::string_view dateText = fields[static_cast<std::size_t>(position_[kDate])];
        const auto date = parseSourceDate(dateText);
        if (!date) return error(line, "the date " + shown(dateText) + " is not a date");
        bar.date = *date;

        std::string why;
        double* values[] = {nullptr, &bar.open, &bar.high, &bar.low, &bar.close};
        for (int c = kOpen; c <= kClose; ++c) {
            auto v = number(fields[static_cast<std::size_t>(position_[c])], static_cast<Column>(c), kMaxPrice, why);
            if (!v) return error(line, why);
            if (*v <= 0) return error(line, "the " + std::string(kColumnNames[c]) + " value is " +
                                                (*v == 0 ? "zero" : "negative"));
            *values[c] = *v;
        }
        if (bar.high < bar.low) return error(line, "the High value is below the Low value");
        if (file_.hasVolume) {
            auto v = number(fields[static_cast<std::size_t>(position_[kVolume])], kVolume, kMaxVolume, why);
            if (!v) return error(line, why);
            if (*v < 0) return error(line, "the Volume value is negative");
            if (*v == 0) warning(line, "the volume is 0; the bar is kept without volume");
            bar.volume = *v;
        }
        order(std::move(bar));
    }

    // Dates run one way through the whole file; a line against it, or a date
    // already there, cannot be placed.
    void order(PriceBar bar) {
        if (previous_) {
            if (bar.date == previous_->date)
                return error(bar.line, "the date " + isoDate(bar.date) + " is also on line " +
                                           std::to_string(previous_->line));
            const int direction = bar.date > previous_->date ? 1 : -1;
            if (direction_ == 0) direction_ = direction;
            if (direction != direction_)
                return error(bar.line, "the date " + isoDate(bar.date) + " is out of order: line " +
                                           std::to_string(previous_->line) + " has " + isoDate(previous_->date) +
                                           " and the dates run " + (direction_ > 0 ? "oldest" : "newest") + " first");
        }
        previous_ = Previous{bar.date, bar.line};
        ++file_.barLines;
        // Oldest first: the newest bars are the last ones; newest first: the first ones.
        if (direction_ >= 0) {
            file_.bars.push_back(std::move(bar));
            if (file_.bars.size() > keep_) file_.bars.pop_front();
        } else if (file_.bars.size() < keep_) {
            file_.bars.push_back(std::move(bar));
        }
    }

    void finish() {
        file_.newestFirst = direction_ < 0;
        if (file_.newestFirst) std::reverse(file_.bars.begin(), file_.bars.end());
    }

private:
    struct Previous {
        std::chrono::sys_days date;
        int line;
    };
    PriceFile& file_;
    std::size_t keep_;
    std::array<int, kColumns> position_{};
    std::size_t headerFields_ = 0;
    int lastNeeded_ = 0;
    std::optional<Previous> previous_;
    int direction_ = 0;
};

}  // namespace

PriceFile readPriceFile(std::istream& in, const PriceLimits& limits) {
    PriceFile file;
    Checker check(file, std::max<std::size_t>(limits.keep, 1));
    LineReader reader(in, limits);
    std::string line;
    bool haveHeader = false;
    while (!file.stopped) {
        const LineRead read = reader.next(line);
        if (read == LineRead::End) break;
        if (read == LineRead::TooBig) {
            check.error(0, "the file is larger than " + sizeText(limits.maxBytes), true);
        } else if (read == LineRead::TooLong) {
            // Not a price file; nothing after this can be trusted either.
            check.error(reader.number(), "the line is longer than " + std::to_string(limits.maxLine) + " characters",
                        true);
        } else {
            std::string_view text = line;
            if (reader.number() == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte order mark
            if (trimmed(text).empty()) continue;
            if (haveHeader) check.bar(reader.number(), text);
            else haveHeader = check.header(reader.number(), text);
        }
    }
    check.finish();
    if (file.stopped) return file;
    if (!haveHeader) check.error(0, "the file is empty", true);
    else if (file.barLines == 0 && file.ok()) check.error(0, "the file holds no price lines");
    return file;
}

PriceFile readPriceText(std::string_view text, const PriceLimits& limits) {
    std::istringstream in{std::string(text)};
    return readPriceFile(in, limits);
}

std::vector<std::string> describeProblems(const std::string& name, const std::vector<PriceProblem>& problems,
                                          int count) {
    std::vector<std::string> lines;
    for (const PriceProblem& p : problems)
        lines.push_back(name + ": " + (p.line > 0 ? "line " + std::to_string(p.line) + ": " : std::string()) + p.what);
    if (count > static_cast<int>(problems.size())) {
        const int more = count - static_cast<int>(problems.size());
        lines.push_back(name + ": " + std::to_string(more) + (more == 1 ? " more problem" : " more problems"));
    }
    return lines;
}

}  // namespace tavrix
