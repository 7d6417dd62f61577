/*
 * Turns load failures into message text: one table pairs each loader error with its words, and
 * both the page fragments and the command-line line look errors up there. Page fragments set the
 * words in a larger font; errors without words fall back to a sentence naming the symbol.
 */
#include "chart/load_error_text.h"

#include "platform/html_escape.h"

namespace tavrix {

namespace {

struct ErrorWords {
    LoadError error;
    std::string_view words;
};

// clang-format off
constexpr ErrorWords kWords[] = {
    {LoadError::ServerBusy, "Server is Busy"},
    {LoadError::ServerBusyRetry, "Server is Busy, Please try again after 10 seconds !"},
    {LoadError::NotEnoughHistory, "Not Enough History or Server is Busy"},
    {LoadError::IntradayUnavailable, "Intraday Server is not available"},
    {LoadError::SignalServerUnavailable, "Signal Chart Server is not available"},
};
// clang-format on

std::string font(std::string_view words) { return "<font size=+1>" + std::string(words) + "</font>"; }

}  // namespace

// Linear search of the table; an error not listed, None included, gives an empty view.
std::string_view loadErrorWords(LoadError error) {
    for (const ErrorWords& w : kWords)
        if (w.error == error) return w.words;
    return {};
}

std::string loadErrorFragment(LoadError error, std::string_view shownSymbol, bool intraday) {
    // A save failure names the symbol, so it is built here rather than read from the table.
    if (error == LoadError::CannotSaveChart) return font("Cannot save Signal Chart for " + std::string(shownSymbol));
    if (std::string_view words = loadErrorWords(error); !words.empty()) return font(words);
    // The spelling "avaiable" is the system's own.
    std::string fragment = font("Cannot get Signal Chart for " + std::string(shownSymbol));
    if (intraday) fragment += "<br><br>Signal Chart Server is not avaiable";
    return fragment;
}

std::string noPricesFragment(std::string_view shownSymbol, std::string_view reason) {
    return font("No prices for " + std::string(shownSymbol)) + "<br><br>The data source: " + htmlEscape(reason);
}

std::string loadFailureLine(LoadError error, std::string_view symbol, std::string_view reason) {
    // A non-empty reason takes precedence over the error's words, whatever the error.
    if (!reason.empty()) return "no prices: " + std::string(reason);
    if (std::string_view words = loadErrorWords(error); !words.empty()) return std::string(words);
    return "Cannot get Signal Chart for " + std::string(symbol);
}

}  // namespace tavrix
