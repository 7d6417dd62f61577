// wrapText: lines start at the line start; a blank ends a candidate line.
namespace tavrix {

template <typename Measure>
std::vector<std::string> wrapText(const std::string& text, float width, Measure measure) {
    std::vector<std::string> lines(1);
    std::size_t lineStart = 0;
    std::size_t lastBreak = 0;  // after the last blank passed
    bool passedBlank = false;
    for (std::size_t p = text.find(' '); p != std::string::npos; p = text.find(' ', p + 1)) {
        const std::string candidate = text.substr(lineStart, p - lineStart);
        if (measure(candidate) < width) {
            lines.back() = candidate;
        } else {
            if (!passedBlank) return lines;  // the first word does not fit: no text
            lines.push_back(text.substr(lastBreak, p - lastBreak));
            lineStart = lastBreak;
        }
        lastBreak = p + 1;
        passedBlank = true;
    }
    const std::string rest = text.substr(lineStart);
    if (measure(rest) <= width) {
        lines.back() = rest;
    } else if (passedBlank) {
        lines.back() = text.substr(lineStart, lastBreak - lineStart);
        lines.push_back(text.substr(lastBreak));
    }
    return lines;
}

}  // namespace tavrix
