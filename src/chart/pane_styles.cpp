/*
 * Maps each pane line colour to its RGB constant; a value outside the listed cases falls back to
 * black.
 */
#include "chart/pane_styles.h"

namespace tavrix::chart {

Rgb lineRgb(LineColour colour) {
    switch (colour) {
        case LineColour::Red:
            return kPaneRed;
        case LineColour::Blue:
            return kPaneBlue;
        case LineColour::Black:
            return kPaneBlack;
        case LineColour::Grey:
            return kPaneGrey;
        case LineColour::Green:
            return kPaneGreen;
    }
    return kPaneBlack;
}

}  // namespace tavrix::chart
