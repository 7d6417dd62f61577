#include "watchlists/html_text.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/text_util.h"

namespace tavrix {

namespace {

// Removes every non-overlapping occurrence of token, scanning left to right
// over the original text (a removal never forms a new match in this pass).
void removeAll(std::string& s, std::string_view token) {
    std::size_t at = s.find(token);
    if (at == std::string::npos) return;
    std::size_t w = at, r = at + token.size();
    for (;;) {
        std::size_t next = s.find(token, r);
        std::size_t stop = next == std::string::npos ? s.size() : next;
        if (stop > r) std::memmove(&s[w], &s[r], stop - r);
        w += stop - r;
        if (next == std::string::npos) break;
        r = next + token.size();
    }
    s.resize(w);
}

// Appends text leaving out CR, LF and TAB and collapsing runs of blanks and
// runs of commas to one; the same result as removing those characters and
// then repeating the blank and comma replacements until nothing changes.
class CellWriter {
public:
    explicit CellWriter(std::size_t capacity) {
        out_.resize(capacity + 1);
        p_ = out_.data();
    }
    void put(std::string_view chunk) {
        char* p = p_;
        char last = p == out_.data() ? '\0' : p[-1];
        for (char c : chunk) {
            if (c == '\r' || c == '\n' || c == '\t') continue;
            if (c == last && (c == ' ' || c == ',')) continue;
            *p++ = c;
            last = c;
        }
        p_ = p;
    }
    std::string take() {
        out_.resize(static_cast<std::size_t>(p_ - out_.data()));
        return std::move(out_);
    }

private:
    std::string out_;
    char* p_;
};

std::string cellText(std::string w) {
    for (std::string_view entity : {"&GT;", "&LT;", "&NBSP;"}) removeAll(w, entity);
    w.erase(std::remove(w.begin(), w.end(), ','), w.end());

    // A tag is replaced by at most as many characters as it has ("<TR...>" by "<TR,").
    CellWriter out(w.size());
    const std::string_view text(w);
    std::size_t start = 0;
    for (;;) {
        std::size_t a = text.find('<', start);
        std::size_t g = a == std::string_view::npos ? a : text.find('>', a);
        if (g == std::string_view::npos) {  // no further tag: the rest is text
            out.put(text.substr(start));
            break;
        }
        bool row = text.compare(a, 3, "<TR") == 0;
        out.put(text.substr(start, (row ? a + 3 : a) - start));
        out.put(",");
        start = g + 1;
    }
    return out.take();
}

// Finds a fixed text within [from, to) of a text; long texts are searched by
// skipping (Boyer-Moore-Horspool), so a tag search never crawls over every "<".
class Finder {
public:
    explicit Finder(std::string_view needle) : needle_(needle), searcher_(needle_.cbegin(), needle_.cend()) {}
    Finder(const Finder&) = delete;
    Finder& operator=(const Finder&) = delete;
    std::size_t operator()(std::string_view text, std::size_t from, std::size_t to) const {
        if (from > to || to > text.size()) return std::string_view::npos;
        if (needle_.empty()) return from;
        auto first = text.begin() + static_cast<std::ptrdiff_t>(from);
        auto last = text.begin() + static_cast<std::ptrdiff_t>(to);
        auto [at, end] = searcher_(first, last);
        return at == last ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
    }

private:
    std::string needle_;
    std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher_;
};

}  // namespace

std::optional<std::string> htmlToCommaText(std::string_view html, std::string_view keyword, std::string_view openTag,
                                           std::string_view closeTag, CommaTextMode mode) {
    std::string upper = text::upper(html);
    if (mode == CommaTextMode::AllText) return cellText(std::move(upper));

    const std::string key = text::upper(keyword), open = text::upper(openTag), close = text::upper(closeTag);
    const std::string_view u(upper);
    std::size_t s = u.find(key);
    std::size_t a = s == std::string_view::npos ? s : u.rfind(open, s);
    if (a == std::string_view::npos) return mode == CommaTextMode::Table ? std::string() : cellText(std::string());

    // From the keyword on: the next close tag ends the table unless a table
    // opens before it; then that inner table is skipped with its close.
    const Finder findOpen(open), findClose(close);
    std::size_t c;
    for (;;) {
        c = findClose(u, s, u.size());
        if (c == std::string_view::npos) return std::nullopt;
        // an open tag starting before c
        std::size_t o = findOpen(u, s, std::min(u.size(), c + open.size() - (open.empty() ? 0 : 1)));
        if (o == std::string_view::npos || o >= c) break;
        s = c + open.size();
    }
    if (mode == CommaTextMode::Table) return std::string(html.substr(a, c - a)).append(closeTag);
    upper.resize(c);
    upper.erase(0, a);
    upper.append(close);
    return cellText(std::move(upper));
}

}  // namespace tavrix
