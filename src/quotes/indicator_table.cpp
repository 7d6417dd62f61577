/*
 * Looks up indicator rows by code and evaluates guard rules over the three parameters. At compile
 * time a static_assert checks that every row has a nonempty code, a text naming that code, a
 * reference form, and a code and catalogue position no other row uses.
 */
#include "quotes/indicator_table.h"

namespace tavrix {

namespace {

// The code of a catalogue text: what lies between "(" and ")".
constexpr std::string_view codeInText(std::string_view text) {
    const auto open = text.find('('), close = text.find(')');
    // For "  EMA (EMA)", open is 6 and close is 10, so substr(7, 3) gives "EMA"; missing or
    // reversed brackets give "", which never matches a nonempty code.
    if (open == std::string_view::npos || close == std::string_view::npos || open > close) return {};
    return text.substr(open + 1, close - open - 1);
}

// Each row's text names its own code, and no code or catalogue position is used twice.
constexpr bool rowsAgree() {
    const auto rows = indicatorTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].code.empty() || codeInText(rows[i].text) != rows[i].code || !rows[i].reference) return false;
        // Each row is compared with every earlier row, which catches any duplicate pair once.
        for (std::size_t j = 0; j < i; ++j)
            if (rows[j].code == rows[i].code || rows[j].position == rows[i].position) return false;
    }
    return true;
}
static_assert(rowsAgree(),
              "every indicator row needs its own code, a text naming it, a reference form and its own position");

}  // namespace

const IndicatorDef* findIndicator(std::string_view code) {
    if (code.empty()) return nullptr;
    // Linear search; the compile-time check keeps codes unique, so the first match is the only
    // one.
    for (const auto& def : indicatorTable())
        if (def.code == code) return &def;
    return nullptr;
}

bool guardHolds(Guard guard, int p1, int p2, int p3) {
    switch (guard) {
        case Guard::Always:
            return true;
        case Guard::Any:
            // A parameter counts only when above 0, so 0 (not supplied) and negative values both
            // fail.
            return p1 > 0 || p2 > 0 || p3 > 0;
        case Guard::P1:
            return p1 > 0;
        case Guard::P1AndP2:
            return p1 > 0 && p2 > 0;
        case Guard::P1OrP2:
            return p1 > 0 || p2 > 0;
        case Guard::All:
            return p1 > 0 && p2 > 0 && p3 > 0;
    }
    // Reached only by a Guard value outside the listed enumerators, which then never holds.
    return false;
}

bool isOverlayCode(std::string_view code) {
    const IndicatorDef* def = findIndicator(code);
    return def && def->overlay();
}

const PaneStyle* findPaneStyle(std::string_view code) {
    const IndicatorDef* def = findIndicator(code);
    return def && def->plot == Plot::Pane ? &def->pane : nullptr;
}

}  // namespace tavrix
