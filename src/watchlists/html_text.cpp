#include "watchlists/html_text.h"

#include <algorithm>
#include <cstring>

#include "watchlists/text_util.h"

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

}  // namespace

std::optional<std::string> htmlToCommaText(std::string_view html, std::string_view keyword, std::string_view openTag,
                                           std::string_view closeTag, std::string_view mode) {
    std::string upper = text::upper(html);
    if (mode == "ALLTEXT") return cellText(std::move(upper));

    std::string table;
    std::string w;
    const std::string key = text::upper(keyword), open = text::upper(openTag), close = text::upper(closeTag);
    std::size_t s = upper.find(key);
    std::size_t a = s == std::string::npos ? s : upper.rfind(open, s);
    if (a != std::string::npos) {
        for (;;) {
            std::size_t o = upper.find(open, s);
            std::size_t c = upper.find(close, s);
            if (c == std::string::npos) return std::nullopt;
            if (o == std::string::npos || o >= c) {
                table.assign(html.substr(a, c - a)).append(closeTag);
                if (mode != "TABLE") w.assign(upper, a, c - a).append(close);
                break;
            }
            s = c + open.size();
        }
    }
    if (mode == "TABLE") return table;
    return cellText(std::move(w));
}

}  // namespace tavrix
