#include "platform/ini_check.h"

#include <vector>

#include "platform/files.h"

namespace tavrix {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether a value's double quotes are all closed; a backslash escapes the next character.
bool quotesClosed(std::string_view value) {
    bool open = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') ++i;
        else if (value[i] == '"') open = !open;
    }
    return !open;
}

// Why one record (a line with its continuation lines) would be misread; empty when it reads.
std::string problemOf(std::string_view record) {
    if (record.size() > kMaxIniLineLength)
        return "it is longer than " + std::to_string(kMaxIniLineLength) + " characters";
    for (char c : record)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') return "it holds a control character";
    const std::string_view line = trimmed(record);
    if (line.empty() || line.front() == ';' || line.front() == '#') return {};
    if (line.front() == '[') return line.find(']') == std::string_view::npos ? "a section name is not closed" : "";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "it is not a \"key=value\" line";
    if (trimmed(line.substr(0, equals)).empty()) return "the key is empty";
    if (!quotesClosed(line.substr(equals + 1))) return "a double quote is not closed";
    return {};
}

// True when a line goes on in the next one (it ends in an unescaped backslash).
bool continues(std::string_view line) {
    std::size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

}  // namespace

IniCheck checkIniText(std::string_view text, const std::string& path) {
    IniCheck result{ReadReport(path, files::FileKind::Settings), {}};
    const std::vector<std::string> lines = files::splitLinesAnyEnd(text);
    for (std::size_t i = 0; i < lines.size();) {
        const int first = static_cast<int>(i) + 1;
        std::string record = lines[i++];
        while (continues(record) && i < lines.size()) record += "\n" + lines[i++];
        if (std::string why = problemOf(record); !why.empty()) {
            result.report.skip(first, std::move(why));
            continue;
        }
        result.checked += record;
        result.checked += '\n';
    }
    return result;
}

}  // namespace tavrix
