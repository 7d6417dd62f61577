// The frame, legend row, price grid, title, quote header, time stamp and the
// price bars with their signal marks.
#include <algorithm>
#include <string>

#include "chart/chart_context.h"
#include "chart/chart_format.h"
#include "chart/signal_marks.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix::chart {

namespace {

constexpr Rgb kFallingCandle{153, 0, 51};
const std::string kEightBlanks(8, ' ');

}  // namespace

// Draws each piece at the running x and moves x on by that piece's width in the current font, so
// the pieces sit end to end. Returns the x after the last piece, or the start x for an empty list,
// for the caller to continue from.
double drawPieces(Canvas& c, double x, double y, const std::vector<TextPiece>& pieces) {
    for (const auto& p : pieces) {
        c.text(x, y, p.text, p.colour);
        x += c.textWidth(p.text);
    }
    return x;
}

// Grey lines, 3 wide: one at the top edge T and one at each pane's bottom. On intraday charts the
// line at paneBottom[1] is left out.
void drawFrame(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    c.setPen({kGrey, 3});
    c.line(g.xL, g.T, g.xR, g.T);
    for (std::size_t k = 0; k < g.paneBottom.size(); ++k) {
        if (k == 1 && ctx.intraday()) continue;
        c.line(g.xL, g.paneBottom[k], g.xR, g.paneBottom[k]);
    }
}

void drawLegendRow(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    c.setFont(6);
    c.setPen({kBlack, 1});
    const double Y = g.paneBottom[8];
    const double x0 = g.xL + g.s;
    const double r = g.markRadius();
    const double top = Y + 31.5;
    auto w = [&](const std::string& t) { return c.textWidth(t); };

    drawLongMark(c, x0, Y + 42, r);
    c.text(x0 + w(" "), top, " Long", kBlack);

    // Each mark and label is placed by measuring a, the labels so far padded with blanks, in the
    // font 6 set above. Changing a label's text or padding shifts everything after it.
    std::string a = " Long" + std::string(5, ' ');
    drawCloseLongMark(c, g.xL + w(a + " "), Y + 38.5, r);
    c.text(g.xL + w(a + "  "), top, " Close Long", kBlack);

    a += " Close Long" + std::string(8, ' ');
    drawShortMark(c, g.xL + w(a), Y + 35, r);
    c.text(g.xL + w(a + " "), top, " Sell Short", kBlack);

    a += " Sell Short" + std::string(5, ' ');
    drawCoverShortMark(c, g.xL + w(a + " "), Y + 38.5, r);
    c.text(g.xL + w(a + "  "), top, " Cover Short", kBlack);
    c.setPen({kBlack, 1});
}

void drawPriceGrid(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    c.setFont(8);
    c.setPen({kGrey, 1});
    // Six lines, i from 0 to 5, split the price range into five equal steps, each value rounded
    // half-even to cents. Example: min 10 and max 20 give 14.00 at i = 2.
    for (int i = 0; i <= 5; ++i) {
        double v = roundHalfEven(((g.priceMax - g.priceMin) * i / 5 + g.priceMin) * 100, 0) / 100;
        double y = g.priceY(v);
        c.line(g.xL, y, g.xR, y);
        // Labels sit right of xR, 7 above their line. Values above 500 lose their decimals: 512.34
        // goes through fixed0, 498.5 through fixed2.
        c.text(g.xR, y - 7, v > 500 ? " " + fixed0(v) : " " + fixed2(v), kBlack);
    }
    c.setPen({kBlack, 1});
}

// The extra mark goes 12 past the title's end; with both flags set, only the sample mark is drawn.
void drawTitle(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    c.setFont(10);
    std::string title = text::upper(ctx.request.symbol) + "  -  SIGNAL CHART " +
                        (ctx.table.realTimeBar ? " ( Real-Time )" : " ( Delayed )");
    c.text(ctx.g.xL, ctx.g.T - 49, title, kBlack);
    // Generated prices are said on the chart itself, so an image shown or
    // saved anywhere cannot pass for a chart of market data.
    if (ctx.table.samplePrices) c.text(ctx.g.xL + c.textWidth(title) + 12, ctx.g.T - 49, kSamplePricesMark, kRed);
    // Adjusted prices are said too: their old closes differ from the ones
    // printed at the time.
    else if (ctx.table.adjustedPrices)
        c.text(ctx.g.xL + c.textWidth(title) + 12, ctx.g.T - 49, kAdjustedPricesMark, kBlack);
}

// Sets ctx.headerRight, the header's right end, which drawTimeStamp reads, so this step must run
// before it.
void drawQuoteHeader(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ColumnMap& m = ctx.cols();
    const QuoteTable& t = ctx.table;
    const int e = ctx.g.E;
    double o, h, l, cl = ctx.at(e, m.close), chg;
    // Daily: bar E's own open, high and low, and the change from the close of bar E - 1.
    if (!ctx.intraday()) {
        o = ctx.at(e, m.open);
        h = ctx.at(e, m.high);
        l = ctx.at(e, m.low);
        chg = cl - ctx.at(e - 1, m.close);
    } else {
        // The whole day of bar E: back to the first bar of its date.
        const auto day = cellDay(t.cellText(e, m.date));
        int first = e;
        while (first > 1 && cellDay(t.cellText(first - 1, m.date)) == day) --first;
        o = ctx.at(first, m.open);
        h = ctx.at(first, m.high);
        l = ctx.at(first, m.low);
        // High and low cover every bar of the day up to E. chg compares with the close of bar
        // first - 1, the prior day's last bar, e.g. close(45) - close(39).
        for (int b = first; b <= e; ++b) {
            h = std::max<double>(h, ctx.at(b, m.high));
            l = std::min<double>(l, ctx.at(b, m.low));
        }
        chg = cl - ctx.at(first - 1, m.close);
    }
    std::string f = text::replaceAll(ctx.request.frequencyText, "Min", " Minutes");
    std::string text = "O:" + fixed2(o) + "  H:" + fixed2(h) + "  L:" + fixed2(l) + "  C:" + fixed2(cl) +
                       "  Chg:" + fixed2(chg) + "    ( " + f + ", " + std::to_string(ctx.g.bars) + " bar )";
    c.setFont(8);
    c.text(ctx.g.xL, ctx.g.T - 24.5, text, kBlack);
    ctx.headerRight = ctx.g.xL + c.textWidth(text);
}

void drawTimeStamp(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ColumnMap& m = ctx.cols();
    const int e = ctx.g.E;
    std::string dateText = ctx.table.cellText(e, m.date);
    auto day = cellDay(dateText);
    // A date cell that parses is reformatted; otherwise the trimmed cell text is shown as it is.
    std::string date = day ? formatYearMonthDay(*day) : std::string(text::trimView(dateText));
    std::string stamp;
    if (!ctx.intraday()) {
        stamp = day ? date + " 00:00" : date;
    } else if (m.time >= 0) {
        std::string time = ctx.table.cellText(e, m.time);
        // The time is shown only when the table marks the bar real-time or the time text carries "
        // ( RT )"; otherwise the stamp ends in " ( DL )".
        bool realTime = ctx.table.realTimeBar || time.find(" ( RT )") != std::string::npos;
        stamp = realTime ? date + " " + time : date + " ( DL )";
    } else {
        stamp = date;
    }
    // Right-aligned so the stamp ends eight blanks' width short of the image edge, measured in the
    // font left by drawQuoteHeader.
    const double x = ctx.g.imageWidth() - c.textWidth(kEightBlanks) - c.textWidth(stamp);
    // On a narrow chart with long prices the stamp would run into the quote
    // header; it then goes up beside the title, where there is room.
    const bool collides = x < ctx.headerRight + c.textWidth(" ");
    c.text(x, collides ? ctx.g.T - 46 : ctx.g.T - 21, stamp, kBlack);
}

void drawSideBorders(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    c.setPen({kGrey, 3});
    c.line(g.xL, g.T, g.xL, g.paneBottom[8]);
    c.line(g.xR, g.T, g.xR, g.paneBottom[8]);
    c.setPen({kBlack, 1});
}

void drawPriceBars(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    const ColumnMap& m = ctx.cols();
    const double r = g.markRadius();
    auto y = [&](double v) { return g.priceY(v); };
    // Long and cover-short marks go at paneBottom[0], the price pane's bottom; short and
    // close-long marks go at the top T.
    auto mark = [&](int b, double x) {
        switch (Mark mk = markOf(ctx.table.textView(b, m.signal))) {
            case Mark::Long:
            case Mark::CoverShort:
                drawMark(c, mk, x, g.paneBottom[0], r);
                break;
            case Mark::Short:
            case Mark::CloseLong:
                drawMark(c, mk, x, g.T, r);
                break;
            case Mark::None:
                break;
        }
    };

    switch (ctx.request.chartType) {
        case ChartType::Candle: {
            // Candle sizes scale with the bar step: cw = s / 30, a body 20 cw wide, the wick at 10
            // cw. With s = 30, the body is 20 wide and the wick sits at x + 10.
            const double cw = g.s / 30;
            for (int b = g.S; b <= g.E; ++b) {
                const double x = g.barX(b);
                const double o = ctx.at(b, m.open), h = ctx.at(b, m.high), l = ctx.at(b, m.low),
                             cl = ctx.at(b, m.close);
                // A close equal to the open counts as rising, giving a black outline on a white
                // body; falling candles are outlined and filled in kFallingCandle.
                const bool rising = cl >= o;
                const Rgb colour = rising ? kBlack : kFallingCandle;
                c.setPen({colour, 1});
                c.line(x + 10 * cw, y(h), x + 10 * cw, y(l));
                c.box(x, y(o), x + 20 * cw, y(cl), true, rising ? kWhite : kFallingCandle);
                mark(b, x + 10 * cw);
            }
            break;
        }
        case ChartType::Ohlc: {
            // q = s / 4: the high-low line at x + q, the open tick from x to x + q, the close tick
            // from x + q to x + 3q.
            const double q = g.s / 4;
            for (int b = g.S; b <= g.E; ++b) {
                const double x = g.barX(b);
                c.setPen({kBlack, 1});
                c.line(x + q, y(ctx.at(b, m.low)), x + q, y(ctx.at(b, m.high)));
                c.line(x + q, y(ctx.at(b, m.close)), x + 3 * q, y(ctx.at(b, m.close)));
                c.line(x, y(ctx.at(b, m.open)), x + q, y(ctx.at(b, m.open)));
                mark(b, x);
            }
            break;
        }
        case ChartType::Line: {
            const double q = g.s / 4;
            // Starts at S + 1 because each segment joins the previous close to this one. Each
            // segment runs from x + q to x + 5q, one step s wide; s = 8 gives x + 2 to x + 10.
            for (int b = g.S + 1; b <= g.E; ++b) {
                const double x = g.xL + (b - g.S) * g.s;
                c.setPen({kBlack, 1});
                c.line(x + q, y(ctx.at(b - 1, m.close)), x + 5 * q, y(ctx.at(b, m.close)));
                mark(b, x);
            }
            break;
        }
    }
    // Leaves the pen black and 1 wide for the steps that follow.
    c.setPen({kBlack, 1});
}

}  // namespace tavrix::chart
