#include "quotes/price_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/text_util.h"
#include "quotes/number_text.h"
#include "quotes/price_fields.h"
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
        unterminated_ = false;
        for (;; c = buffer_->sbumpc()) {
            if (c == EOF) {
                unterminated_ = true;
                return LineRead::Line;
            }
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
    // The last line read ended with the input, without a line end.
    bool unterminated() const { return unterminated_; }

private:
    std::streambuf* buffer_;
    bool unterminated_ = false;
    PriceLimits limits_;
    int number_ = 0;
    std::size_t bytes_ = 0;
};

// A field's text for a message: quoted, and cut when long.
std::string shown(std::string_view text) {
    if (text.size() > 24) return "\"" + std::string(text.substr(0, 24)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string tenDigits(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

using PC = PriceColumn;
constexpr int index(PC c) { return static_cast<int>(c); }

// The columns the price table knows by name: a column of the file that bears
// one of these names without being used as it is set aside.
constexpr std::array<PC, 6> kTableColumns = {PC::Date, PC::Open, PC::High, PC::Low, PC::Close, PC::Volume};
bool isTableName(std::string_view name) {
    for (PC c : kTableColumns)
        if (text::equalsNoCase(name, columnName(c))) return true;
    return false;
}

// A field as the table takes it: no separator inside.
std::string tableField(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

// One usable line on its way to the file's bars.
struct Row {
    PriceBar bar;
    std::vector<std::string> fields;
    DateField date;          // as read; Numeric until the file's order is known
    bool hasVolume = false;  // the line had a volume
    double adjClose = 0, adjVolume = 0, split = 1;
};

class Checker {
public:
    Checker(PriceFile& file, std::size_t keep, const PriceReadOptions& options)
        : file_(file), keep_(keep), options_(options), order_(options.dateOrder) {}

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
    // A remark on the whole file: always listed.
    void note(std::string what) {
        file_.warnings.push_back({0, std::move(what)});
        ++file_.warningCount;
    }

    // The header line; false when it cannot be one.
    bool header(int line, std::string_view text) {
        headerLine_ = line;
        position_.fill(-1);
        form_ = numberFormFor(separatorOf(text));
        if (!splitFields(text, form_.separator, names_)) {
            error(line, "a quoted name of the header is not closed", true);
            return false;
        }
        std::vector<PC> used(names_.size(), PC::None);
        // Names the column map gives come first; a column bearing the name of
        // one mapped from elsewhere is set aside.
        std::array<bool, kPriceColumns> mapped{};
        for (const auto& [ours, theirs] : options_.columns) {
            const PC column = columnNamed(ours) == PC::Price ? PC::Close : columnNamed(ours);
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (column != PC::None && text::equalsNoCase(names_[i], theirs)) {
                    used[i] = column;
                    mapped[static_cast<std::size_t>(index(column))] = true;
                    break;
                }
        }
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (used[i] != PC::None) continue;
            PC column = columnNamed(names_[i]);
            if (column != PC::None && mapped[static_cast<std::size_t>(index(column))]) column = PC::None;
            used[i] = column;
        }
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (used[i] == PC::None) continue;
            int& at = position_[static_cast<std::size_t>(index(used[i]))];
            if (at >= 0) {
                error(line,
                      "the header names " + std::string(columnName(used[i])) + " twice (columns " +
                          std::to_string(at + 1) + " and " + std::to_string(i + 1) + ")",
                      true);
                return false;
            }
            at = static_cast<int>(i);
        }
        // A last price is the close where the file has no Close column.
        if (at(PC::Close) < 0 && at(PC::Price) >= 0)
            std::swap(position_[static_cast<std::size_t>(index(PC::Close))],
                      position_[static_cast<std::size_t>(index(PC::Price))]);
        file_.closeOnly = at(PC::Close) >= 0 && at(PC::Open) < 0 && at(PC::High) < 0 && at(PC::Low) < 0;
        if (file_.closeOnly)
            for (PC c : {PC::Open, PC::High, PC::Low}) position_[static_cast<std::size_t>(index(c))] = at(PC::Close);

        std::string missing;
        for (PC c : {PC::Date, PC::Open, PC::High, PC::Low, PC::Close})
            if (at(c) < 0) missing += std::string(missing.empty() ? "" : ", ") + columnName(c);
        // A file without a Date column may name it on a second header line.
        if (missing == "Date") dateLater_ = true;
        else if (!missing.empty()) {
            error(line, "the header names no " + missing + " column (it needs Date, Open, High, Low and Close)", true);
            return false;
        }
        file_.hasVolume = at(PC::Volume) >= 0;
        return true;
    }

    // `unterminated`: the input ended inside this line, so it may be cut short.
    void bar(int line, std::string_view text, bool unterminated = false) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return error(line, "it holds binary data");
        }
        Row row;
        row.bar.line = line;
        if (!splitFields(text, form_.separator, row.fields)) return error(line, "a quoted field is not closed");
        std::vector<std::string>& fields = row.fields;
        if (file_.barLines == 0 && pending_.empty() && continuations_ < 2 && continuation(line, fields)) return;
        if (dateLater_) {
            error(headerLine_, "the header names no Date column (it needs Date, Open, High, Low and Close)", true);
            return;
        }
        // A last line without its end and without all its fields is an answer cut short.
        const bool cut = unterminated && (fields.size() < names_.size() || fields.back().empty());
        // Empty fields a spreadsheet left at the end are no fields.
        while (fields.size() > names_.size() && fields.back().empty()) fields.pop_back();
        const auto count = static_cast<int>(fields.size());
        if (cut)
            return error(line, "the line is cut short: it has " + plural(count, "field", "fields") +
                                   "; the header has " + std::to_string(names_.size()));
        if (count > static_cast<int>(names_.size()) || count <= lastNeeded())
            return error(line, "it has " + plural(count, "field", "fields") + "; the header has " +
                                   std::to_string(names_.size()));
        fields.resize(names_.size());
        // Any file may write decimal commas (inside quotes where commas separate); its first line tells.
        if (!formDecided_) {
            formDecided_ = true;
            if (std::any_of(fields.begin(), fields.end(), showsDecimalComma)) form_ = {form_.separator, ',', '.', true};
        }

        constexpr std::array<PC, 4> kPrices = {PC::Open, PC::High, PC::Low, PC::Close};
        std::array<NumberRead, 4> read{};
        std::array<std::string, 4> why;
        for (std::size_t i = 0; i < kPrices.size(); ++i)
            read[i] = price(fields, kPrices[i], value(row.bar, kPrices[i]), why[i]);
        // A day the source has no prices for.
        if (std::all_of(read.begin(), read.end(), [](NumberRead r) { return r == NumberRead::Missing; })) {
            if (file_.missingRows++ == 0) firstMissing_ = line;
            return;
        }
        for (std::size_t i = 0; i < kPrices.size(); ++i)
            if (read[i] != NumberRead::Ok) return error(line, why[i]);
        if (row.bar.high < row.bar.low) return error(line, "the High value is below the Low value");
        for (PC c : {PC::Open, PC::Close}) {
            if (value(row.bar, c) > row.bar.high)
                return error(line, "the " + std::string(columnName(c)) + " value is above the High value");
            if (value(row.bar, c) < row.bar.low)
                return error(line, "the " + std::string(columnName(c)) + " value is below the Low value");
        }
        std::string problem;
        if (at(PC::AdjClose) >= 0 && price(fields, PC::AdjClose, row.adjClose, problem) != NumberRead::Ok)
            return error(line, problem);
        if (file_.hasVolume && !volume(row, problem)) return error(line, problem);
        if (at(PC::AdjVolume) >= 0 && !otherNumber(fields, PC::AdjVolume, row.adjVolume, problem))
            return error(line, problem);
        if (at(PC::SplitFactor) >= 0) {
            if (!otherNumber(fields, PC::SplitFactor, row.split, problem)) return error(line, problem);
            if (row.split == 0) row.split = 1;  // some sources write 0 on days without a split
        }

        const std::string& dateText = fields[static_cast<std::size_t>(at(PC::Date))];
        row.date = readDateField(dateText);
        if (row.date.kind == DateField::Kind::None)
            return error(line, "the date " + shown(dateText) + " is not a date");
        if (row.date.kind == DateField::Kind::Numeric && order_ == DateOrder::Auto) {
            const DateOrder shownOrder = orderShownBy(row.date);
            if (shownOrder == DateOrder::Auto) {
                pending_.push_back(std::move(row));
                return;
            }
            order_ = shownOrder;
        }
        pending_.push_back(std::move(row));
        flushPending();
    }

    void finish() {
        if (!pending_.empty()) {
            order_ = options_.dateOrder == DateOrder::Auto ? DateOrder::MonthFirst : options_.dateOrder;
            note(
                "the dates could be read day first or month first; they were read month first "
                "(--date-order dmy reads them day first)");
            flushPending();
        }
        if (dateLater_ && !file_.stopped && file_.barLines == 0 && file_.errorCount == 0)
            error(headerLine_, "the header names no Date column (it needs Date, Open, High, Low and Close)", true);
        file_.dateOrder = numericDates_ ? order_ : DateOrder::Auto;
        file_.newestFirst = direction_ < 0;
        if (file_.newestFirst) std::reverse(rows_.begin(), rows_.end());
        if (file_.missingRows > 0)
            note(plural(file_.missingRows, "row is", "rows are") + " marked as missing (null, - or empty) and " +
                 (file_.missingRows == 1 ? "was" : "were") + " skipped, the first on line " +
                 std::to_string(firstMissing_));
        if (withoutVolume_ > 0)
            note(plural(withoutVolume_, "row has", "rows have") + " no volume (the first on line " +
                 std::to_string(firstWithoutVolume_) + "); " + (withoutVolume_ == 1 ? "its bar is" : "their bars are") +
                 " kept without volume");
        if (file_.closeOnly) note("the file has only closes: each bar's open, high and low are its close");
        adjust();
        writeTable();
    }

private:
    int at(PC c) const { return position_[static_cast<std::size_t>(index(c))]; }
    static double& value(PriceBar& bar, PC c) {
        switch (c) {
            case PC::Open:
                return bar.open;
            case PC::High:
                return bar.high;
            case PC::Low:
                return bar.low;
            default:
                return bar.close;
        }
    }

    // The last field a line must have; Volume may be left off the end of a line.
    int lastNeeded() const {
        int last = -1;
        for (PC c : {PC::Date, PC::Open, PC::High, PC::Low, PC::Close, PC::AdjClose}) last = std::max(last, at(c));
        return last;
    }

    // Lines right after the header that name columns or tickers instead of a bar
    // (",AAPL,AAPL,..." or "Date,,,,," of spreadsheet exports): skipped, said once.
    bool continuation(int line, const std::vector<std::string>& fields) {
        if (fields.size() != names_.size()) return false;
        if (at(PC::Date) >= 0 &&
            readDateField(fields[static_cast<std::size_t>(at(PC::Date))]).kind != DateField::Kind::None)
            return false;
        double v = 0;
        for (const std::string& f : fields)
            if (readNumber(f, form_, true, v) == NumberRead::Ok) return false;
        if (dateLater_)
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (columnNamed(fields[i]) == PC::Date && !usedElsewhere(static_cast<int>(i))) {
                    position_[static_cast<std::size_t>(index(PC::Date))] = static_cast<int>(i);
                    if (at(PC::Price) == static_cast<int>(i))
                        position_[static_cast<std::size_t>(index(PC::Price))] = -1;
                    dateLater_ = false;
                }
        ++continuations_;
        warning(line, "a second header line; it is skipped");
        return true;
    }

    // A column the file uses for something other than a last price.
    bool usedElsewhere(int column) const {
        for (int c = 0; c < kPriceColumns; ++c)
            if (c != index(PC::Price) && position_[static_cast<std::size_t>(c)] == column) return true;
        return false;
    }

    // A number of a line: Ok with its value, Missing (a field the source left
    // empty or marked), or why it cannot be one. `why` is set unless Ok.
    NumberRead number(const std::vector<std::string>& fields, PC c, bool volume, double largest, double& value,
                      std::string& why) const {
        const std::string& text = fields[static_cast<std::size_t>(at(c))];
        NumberRead read = readNumber(text, form_, volume, value);
        if (read == NumberRead::Ok && std::fabs(value) > largest) read = NumberRead::TooLarge;
        if (read == NumberRead::Ok) return read;
        const std::string name = columnName(c);
        switch (read) {
            case NumberRead::Ok:
                break;
            case NumberRead::Missing:
                why = "the " + name + " value is missing";
                break;
            case NumberRead::NotANumber:
                why = "the " + name + " value " + shown(text) + " is not a number";
                break;
            case NumberRead::NotFinite:
                why = "the " + name + " value " + shown(text) + " is not a finite number";
                break;
            case NumberRead::TooLarge:
                why = "the " + name + " value " + shown(text) + " is too large";
                break;
        }
        return read;
    }

    // A price: a positive number. Zero and negative prices are refused (NotANumber, with why).
    NumberRead price(const std::vector<std::string>& fields, PC c, double& value, std::string& why) const {
        NumberRead read = number(fields, c, false, kMaxPrice, value, why);
        if (read == NumberRead::Ok && value <= 0) {
            why = "the " + std::string(columnName(c)) + " value is " + (value == 0 ? "zero" : "negative");
            read = NumberRead::NotANumber;
        }
        return read;
    }

    // A count or factor that may be missing (`out` is then left as it is); negative ones are refused.
    bool otherNumber(const std::vector<std::string>& fields, PC c, double& out, std::string& why) const {
        double v = 0;
        const NumberRead read = number(fields, c, c == PC::AdjVolume, kMaxVolume, v, why);
        if (read == NumberRead::Missing) return true;
        if (read != NumberRead::Ok) return false;
        if (v < 0) {
            why = "the " + std::string(columnName(c)) + " value is negative";
            return false;
        }
        out = v;
        return true;
    }

    bool volume(Row& row, std::string& why) {
        double v = 0;
        const NumberRead read = number(row.fields, PC::Volume, true, kMaxVolume, v, why);
        if (read == NumberRead::Missing) {
            if (withoutVolume_++ == 0) firstWithoutVolume_ = row.bar.line;
            return true;
        }
        if (read != NumberRead::Ok) return false;
        if (v < 0) {
            why = "the Volume value is negative";
            return false;
        }
        if (v == 0) warning(row.bar.line, "the volume is 0; the bar is kept without volume");
        row.bar.volume = v;
        row.hasVolume = true;
        return true;
    }

    // Lines waiting for the file's date order go on once it is known, in their order.
    void flushPending() {
        while (!pending_.empty()) {
            Row row = std::move(pending_.front());
            pending_.pop_front();
            if (row.date.kind == DateField::Kind::Numeric) {
                numericDates_ = true;
                auto day = numericDay(row.date, order_);
                if (!day) {
                    error(row.bar.line, "the date " + shown(row.fields[static_cast<std::size_t>(at(PC::Date))]) +
                                            " is not a date (the file's dates are " + orderText() + ")");
                    continue;
                }
                row.bar.date = *day;
            } else {
                row.bar.date = row.date.day;
            }
            order(std::move(row));
        }
    }

    std::string orderText() const {
        switch (order_) {
            case DateOrder::DayFirst:
                return "day first";
            case DateOrder::YearFirst:
                return "year first";
            default:
                return "month first";
        }
    }

    // Dates run one way through the whole file; a line against it, or a date
    // already there, cannot be placed.
    void order(Row row) {
        const PriceBar& bar = row.bar;
        if (previous_) {
            if (bar.date == previous_->date && options_.repeatedDays) return;  // the first line of the day stands
            if (bar.date == previous_->date)
                return error(bar.line,
                             "the date " + isoDate(bar.date) + " is also on line " + std::to_string(previous_->line));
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
            rows_.push_back(std::move(row));
            if (rows_.size() > keep_) rows_.pop_front();
        } else if (rows_.size() < keep_) {
            rows_.push_back(std::move(row));
        }
    }

    // Bars scaled to the adjusted close, so splits and dividends are no price
    // moves; volumes in today's shares where the file says how.
    void adjust() {
        if (at(PC::AdjClose) < 0 || options_.raw || rows_.empty()) return;
        double later = 1;  // split factors of the bars after this one
        for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
            PriceBar& b = it->bar;
            const double factor = it->adjClose / b.close;
            b.open *= factor;
            b.high *= factor;
            b.low *= factor;
            b.close = it->adjClose;
            // Ten significant digits: no noise of the multiplication in the
            // written prices (166.5102, not 166.51019999999997).
            for (double* v : {&b.open, &b.high, &b.low}) *v = std::stod(tenDigits(*v));
            // Rounding must not put the close or the open outside the bar.
            b.high = std::max(b.high, b.close);
            b.low = std::min(b.low, b.close);
            b.open = std::clamp(b.open, b.low, b.high);
            if (at(PC::AdjVolume) >= 0 && it->hasVolume) b.volume = it->adjVolume;
            else if (at(PC::SplitFactor) >= 0) b.volume *= later;
            later *= it->split;
        }
        file_.adjusted = true;
        note("the prices are adjusted to the " + names_[static_cast<std::size_t>(at(PC::AdjClose))] +
             " column (splits and dividends); --raw keeps the raw prices");
    }

    // The header and the lines as the table takes them.
    void writeTable() {
        std::vector<std::string> header = names_;
        for (std::size_t i = 0; i < header.size(); ++i) {
            PC used = PC::None;
            for (PC c : kTableColumns)
                if (at(c) == static_cast<int>(i) &&
                    !(file_.closeOnly && c != PC::Close && c != PC::Date && c != PC::Volume))
                    used = c;
            if (used != PC::None) {
                if (!text::equalsNoCase(header[i], columnName(used))) header[i] = columnName(used);
            } else if (isTableName(header[i])) {
                header[i] = "unused " + header[i];
            }
            header[i] = tableField(header[i]);
        }
        if (file_.closeOnly) header.insert(header.end(), {"Open", "High", "Low"});
        file_.header.clear();
        for (std::size_t i = 0; i < header.size(); ++i) file_.header += (i ? "," : "") + header[i];

        for (Row& row : rows_) {
            PriceBar& b = row.bar;
            std::vector<std::string>& f = row.fields;
            auto put = [&](PC c, double v) {
                std::string& text = f[static_cast<std::size_t>(at(c))];
                if (parseNumber(text) != v) text = shortestText(v);  // the table reads the text as it is
            };
            auto& date = f[static_cast<std::size_t>(at(PC::Date))];
            // The file's own date text where the table reads the same day from it
            // (numeric dates are ambiguous to it), else the ISO date.
            if (row.date.kind == DateField::Kind::Numeric || date.find(',') != std::string::npos ||
                parseSourceDate(date) != b.date)
                date = isoDate(b.date);
            if (!file_.closeOnly)
                for (PC c : {PC::Open, PC::High, PC::Low}) put(c, value(b, c));
            put(PC::Close, b.close);
            if (file_.hasVolume) {
                if (row.hasVolume) put(PC::Volume, b.volume);
                else f[static_cast<std::size_t>(at(PC::Volume))] = "0";
            }
            b.text.clear();
            for (std::size_t i = 0; i < f.size(); ++i) b.text += (i ? "," : "") + tableField(f[i]);
            if (file_.closeOnly) {
                const std::string c = "," + f[static_cast<std::size_t>(at(PC::Close))];
                b.text += c + c + c;
            }
            file_.bars.push_back(std::move(b));
        }
        rows_.clear();
    }

    struct Previous {
        std::chrono::sys_days date;
        int line;
    };
    PriceFile& file_;
    std::size_t keep_;
    const PriceReadOptions& options_;
    NumberForm form_;
    bool formDecided_ = false;
    std::vector<std::string> names_;
    std::array<int, kPriceColumns> position_{};
    int headerLine_ = 0;
    bool dateLater_ = false;
    int continuations_ = 0;
    DateOrder order_;
    bool numericDates_ = false;
    std::deque<Row> pending_;
    std::deque<Row> rows_;
    std::optional<Previous> previous_;
    int direction_ = 0;
    int firstMissing_ = 0;
    int withoutVolume_ = 0, firstWithoutVolume_ = 0;
};

}  // namespace

PriceFile readPriceFile(std::istream& in, const PriceLimits& limits, const PriceReadOptions& options) {
    PriceFile file;
    Checker check(file, std::max<std::size_t>(limits.keep, 1), options);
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
            if (text::trimView(text).empty()) continue;
            if (haveHeader) check.bar(reader.number(), text, reader.unterminated());
            else haveHeader = check.header(reader.number(), text);
        }
    }
    check.finish();
    if (file.stopped) return file;
    if (!haveHeader) check.error(0, "the file is empty", true);
    else if (file.barLines == 0 && file.ok()) check.error(0, "the file holds no price lines");
    return file;
}

PriceFile readPriceText(std::string_view text, const PriceLimits& limits, const PriceReadOptions& options) {
    std::istringstream in{std::string(text)};
    return readPriceFile(in, limits, options);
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
