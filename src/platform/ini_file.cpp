/*
 * Reads the settings text in the INI form that Qt's settings store writes, and serves it through
 * the SettingsStore interface. parseIniText splits the text into lines and joins any line that
 * ends in an odd run of backslashes with the line after it. It keeps the current section as a
 * "Section/" prefix, decodes each key with unescapedName and each value with unescapedValue, then
 * drops or unwraps Qt's "@" type marks. IniFileSettings fills its map once, in its constructor,
 * and then looks values up as "section/key". userSettingsFile gives the usual path to build it
 * with.
 */
#include "platform/ini_file.h"

#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

// Gives the value 0–15 of a hex digit, or -1 for any other character; every caller tests for >= 0
// before it uses the value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A code unit of an escape as UTF-8.
void appendUtf8(std::string& out, unsigned code) {
    // Covers code units up to 0xFFFF in one to three bytes, which is why the value escapes mask to
    // 16 bits; for example 0x20AC becomes 0xE2 0x82 0xAC.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A section or key name: "%XX" is a byte, "%UXXXX" a character, "\" the "/" of a key path.
std::string unescapedName(std::string_view name) {
    std::string out;
    // A "%" not followed by "U" and four hex digits, or by two hex digits, stays as it is; for
    // example "a%20b\c" gives "a b/c" and "50%" stays "50%".
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\\') {
            out += '/';
        } else if (c == '%' && i + 5 < name.size() && name[i + 1] == 'U' && hexDigit(name[i + 2]) >= 0 &&
                   hexDigit(name[i + 3]) >= 0 && hexDigit(name[i + 4]) >= 0 && hexDigit(name[i + 5]) >= 0) {
            unsigned code = 0;
            for (std::size_t k = 2; k <= 5; ++k) code = code * 16 + static_cast<unsigned>(hexDigit(name[i + k]));
            appendUtf8(out, code);
            // Together with the loop's ++i, this passes over all six characters of "%UXXXX".
            i += 5;
        } else if (c == '%' && i + 2 < name.size() && hexDigit(name[i + 1]) >= 0 && hexDigit(name[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(name[i + 1]) * 16 + hexDigit(name[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void chopTrailingBlanks(std::string& s, std::size_t limit) {
    while (s.size() > limit && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

// A value as Qt's store reads it: blanks before it skipped, blanks after it
// dropped unless quoted, escapes decoded, items of a list joined by ",".
std::string unescapedValue(std::string_view raw) {
    // An escape letter that is not in this table, and is not x, an octal digit or a line break,
    // drops both the backslash and the letter.
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                           {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    // items holds the finished items of a list; current is the item being built.
    std::vector<std::string> items;
    std::string current;
    bool inQuotes = false;
    bool quoted = false;        // the current item had a quoted part
    std::size_t chopLimit = 0;  // trailing blanks before this point came from quotes or escapes
    std::size_t i = 0;
    // After skipping blanks in the raw text, this moves chopLimit to the end of current, so
    // trailing-blank chopping can never reach text that was already added.
    const auto skipBlanks = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
        chopLimit = current.size();
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            // A backslash as the last character adds nothing.
            if (++i >= raw.size()) break;
            const char e = raw[i++];
            bool named = false;
            for (const auto& escape : kEscapes) {
                if (e == escape[0]) {
                    current += escape[1];
                    named = true;
                    break;
                }
            }
            if (named) {
            } else if (e == 'x') {
                unsigned code = 0;
                // Reads any number of hex digits and keeps the low 16 bits; "\x20AC" adds three
                // UTF-8 bytes, and "\x41g" stops at "g" and gives "A" then "g".
                while (i < raw.size() && hexDigit(raw[i]) >= 0)
                    code = code * 16 + static_cast<unsigned>(hexDigit(raw[i++]));
                appendUtf8(current, code & 0xFFFF);
            } else if (e >= '0' && e <= '7') {
                // Octal runs as long as the digits do; "\101" is 65, which is "A".
                unsigned code = static_cast<unsigned>(e - '0');
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
                    code = code * 8 + static_cast<unsigned>(raw[i++] - '0');
                appendUtf8(current, code & 0xFFFF);
            } else if (e == '\n' || e == '\r') {
                // A line continued on the next one.
                if (i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e) ++i;
            }
            // Escaped blanks such as "\t" at the end of an item are kept, because the chop stops
            // here.
            chopLimit = current.size();
        } else if (c == '"') {
            ++i;
            // An item with any quoted part is never chopped, so its trailing blanks stay.
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipBlanks();
            else chopLimit = current.size();
        } else if (c == ',' && !inQuotes) {
            // A comma outside quotes ends an item; the blanks after it are skipped.
            if (!quoted) chopTrailingBlanks(current, chopLimit);
            items.push_back(std::move(current));
            current.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            // A plain run is copied up to the next backslash, quote or comma; a comma inside
            // quotes stops the run but is then copied by this same branch on the next pass.
            std::size_t j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
            current.append(raw.substr(i, j - i));
            i = j;
        }
    }
    if (!quoted) chopTrailingBlanks(current, chopLimit);
    // One item comes back as it is. A list is joined by ",": `a , "b,c"` gives the items "a" and
    // "b,c", and so "a,b,c".
    if (items.empty()) return current;
    items.push_back(std::move(current));
    std::string joined;
    for (std::size_t k = 0; k < items.size(); ++k) joined += (k ? "," : "") + items[k];
    return joined;
}

// True when a line goes on in the next one (it ends in an unescaped backslash).
bool continues(std::string_view line) {
    // Counts the backslashes at the end of the line: two are one escaped backslash and do not
    // continue it, three do.
    std::size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

}  // namespace

std::string userSettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise HOME is used, or "." when
    // HOME is unset or empty.
    if (config && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : ".") + "/.config";
    }
    return folder + "/kelvane/kelvane.ini";
}

std::map<std::string, std::string> parseIniText(std::string_view text) {
    std::map<std::string, std::string> values;
    const std::vector<std::string> lines = files::splitLinesAnyEnd(text);
    std::string prefix;  // "Section/"; empty in [General]
    for (std::size_t n = 0; n < lines.size();) {
        std::string record = lines[n++];
        while (continues(record) && n < lines.size()) record += "\n" + lines[n++];
        const std::string_view line = text::trimView(record);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A "[" line with no "]" is ignored, and the previous section stays in force.
            if (close == std::string_view::npos) continue;
            // [General] holds the keys outside any section; a section named
            // General is written [%General].
            const std::string_view raw = text::trimView(line.substr(1, close - 1));
            // The comparison ignores case, so "[%General]" gives the prefix "General/", while
            // "[Main%20View]" gives "Main View/".
            if (text::equalsNoCase(raw, "general")) prefix.clear();
            else if (text::equalsNoCase(raw, "%general")) prefix = std::string(raw.substr(1)) + "/";
            else prefix = unescapedName(raw) + "/";
            continue;
        }
        // The first "=" splits the line, so a value may itself hold "=".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = unescapedName(text::trimView(line.substr(0, equals)));
        if (key.empty()) continue;
        std::string value = unescapedValue(line.substr(equals + 1));
        // Qt's own marks for values that are not plain text.
        if (value.rfind("@@", 0) == 0) {
            value.erase(0, 1);
        } else if (value == "@Invalid()" || value.rfind("@Variant(", 0) == 0) {
            values.erase(prefix + key);
            continue;
        } else {
            for (const char* wrapper : {"@String(", "@ByteArray("}) {
                const std::string open = wrapper;
                if (value.rfind(open, 0) == 0 && value.back() == ')') {
                    value = value.substr(open.size(), value.size() - open.size() - 1);
                    break;
                }
            }
        }
        // A later line of the same key overwrites the earlier one.
        values[prefix + key] = std::move(value);
    }
    return values;
}

IniFileSettings::IniFileSettings(const std::string& path) {
    // When the read fails, values_ stays empty.
    if (auto bytes = files::readFile(path, files::FileKind::Settings)) values_ = parseIniText(*bytes);
}

std::string IniFileSettings::get(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    // Looks up the same "prefix + key" path that parseIniText stores.
    auto it = values_.find(section + "/" + key);
    return it == values_.end() ? defaultValue : it->second;
}

void IniFileSettings::set(const std::string& section, const std::string& key, const std::string& value) {
    // Only the in-memory map changes; nothing is written back to the file.
    values_[section + "/" + key] = value;
}

void IniFileSettings::remove(const std::string& section, const std::string& key) { values_.erase(section + "/" + key); }

}  // namespace tavrix
