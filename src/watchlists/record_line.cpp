/*
 * Builds and reads the comma-separated record lines of the data files. storable, quoted and
 * lengthProblem serve writing. parseRecord scans one line field by field, and readRecordLines
 * reads a size-bounded file and splits it into lines for parseRecord.
 */
#include "watchlists/record_line.h"

#include "platform/files.h"

namespace tavrix::records {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// Commas may stay in a text because a quoted field ends only at the next double quote.
bool storable(std::string_view text) { return text.find_first_of("\"\r\n") == std::string_view::npos; }

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text)
        if (c != '"' && c != '\r' && c != '\n') out += c;
    out += '"';
    return out;
}

std::string lengthProblem(std::size_t length, std::size_t limit) {
    // A length equal to the limit passes: 4096 characters with the default limit give an empty
    // problem.
    if (length <= limit) return {};
    return "a text is longer than " + std::to_string(limit) + " characters";
}

std::optional<std::vector<std::string>> parseRecord(std::string_view line, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<std::vector<std::string>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && isBlank(line[i])) ++i;
        if (i < n && line[i] == '"') {
            // There is no escape: "a,b",3 gives the fields a,b and 3.
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return fail("a double quote is not closed");
            fields.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            while (i < n && isBlank(line[i])) ++i;
            // Only blanks may follow a closing quote before the comma or the end of the line.
            if (i < n && line[i] != ',') return fail("there is text after a closing double quote");
        } else {
            std::size_t comma = line.find(',', i);
            std::size_t stop = comma == std::string_view::npos ? n : comma;
            std::size_t e = stop;
            while (e > i && isBlank(line[e - 1])) --e;
            // A bare field keeps inner blanks and loses trailing ones; two commas in a row give an
            // empty field.
            fields.emplace_back(line.substr(i, e - i));
            i = stop;
        }
        // An empty line gives one empty field, not a failure.
        if (i >= n) return fields;
        ++i;  // the comma
        std::size_t next = i;
        while (next < n && isBlank(line[next])) ++next;
        // "a, " fails because only blanks follow the comma.
        if (next >= n) return fail("the line ends after a comma");  // the record was cut
    }
}

std::optional<std::vector<std::string>> readRecordLines(const std::string& path, ReadReport* report) {
    const files::ReadResult read = files::readBounded(path, files::FileKind::List);
    if (!read.ok()) {
        // A missing file gives nullopt without a note; other failures are noted only when a report
        // is given.
        if (report && !read.missing) report->refuse(read.reason);
        return std::nullopt;
    }
    return files::splitLinesAnyEnd(*read.bytes);
}

}  // namespace tavrix::records
