#pragma once
// Symbol entry: the current symbol put into the chosen quick link of the
// current tab, the Advanced Charting tab's charts and the generated pages.
#include <string>
#include <vector>

namespace tavrix {

class HubContext;

class SymbolActions {
public:
    explicit SymbolActions(HubContext& hub) : hub_(hub) {}

    void processSymbol(const std::string& pppSymbol);
    // The current-symbol rule: the box upper-cased in place, then the box,
    // the checked tree items, the selected symbol or "MSFT".
    std::string currentSymbolRule();
    void goClicked();
    // Enter in the symbol box.
    void symbolBoxEnter();
    void openLinkWithSymbol(const std::string& url, const std::string& symbol);
    void showGlanceChart(int linkNumber, const std::string& symbols, int pane);
    void showDetailChart(const std::string& symbol, int pane);

private:
    void writeGeneratedPage(const std::vector<std::string>& lines, int pane);

    HubContext& hub_;
};

}  // namespace tavrix
