// The date axis: grid lines where the period changes, date or month labels
// below the last pane, and hour or week ticks on short charts.
#include <optional>
#include <string>

#include "chart/chart_context.h"
#include "chart/chart_format.h"
#include "chart/signal_marks.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix::chart {

namespace {

using std::chrono::sys_days;

// Date fields of one bar as the axis compares them with the previous bar; all keep their defaults
// when the date cell does not parse.
struct BarDate {
    std::optional<sys_days> day;
    int key = 0;      // intraday: day of the month; daily: month
    int minute = -1;  // intraday: the last two characters of the time text
    int weekday = 0;  // daily: Sunday = 1
};

// Intraday bars key on the day of the month and take the minute from the time text's last two
// characters, which stays -1 when the text is shorter or not a number; daily bars key on the month
// and record the weekday.
BarDate barDate(const ChartContext& ctx, int b) {
    BarDate d;
    const ColumnMap& m = ctx.cols();
    d.day = cellDay(ctx.table.cellText(b, m.date));
    if (ctx.intraday()) {
        if (d.day) d.key = static_cast<int>(dayOfMonth(*d.day));
        std::string_view time = ctx.table.textView(b, m.time);
        if (time.size() >= 2) {
            if (auto v = parseInt16(time.substr(time.size() - 2))) d.minute = *v;
        }
    } else if (d.day) {
        d.key = static_cast<int>(monthOf(*d.day));
        d.weekday = weekdayOf(*d.day);
    }
    return d;
}

// Bar counts that get a start label at the left edge; only 60 and 90 also get ticks.
bool isShortChoice(int bars) { return bars == 60 || bars == 90 || bars == 120; }
bool isTickChoice(int bars) { return bars == 60 || bars == 90; }

}  // namespace

void drawDateAxis(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    const int f = ctx.request.frequency;
    const bool minutes5or10 = f == 0 || f == 1;
    const bool minutes5to15 = f >= 0 && f <= 2;
    const bool minutes30or60 = f == 3 || f == 4;
    const bool daily = !ctx.intraday();
    // Row 2 puts the labels 14 below the last pane instead of 7, leaving room for the time text
    // written under the ticks.
    const int row = minutes5or10 && g.s * g.H > 7 * (g.T + g.P + g.B) ? 2 : 1;
    const double bottom = g.paneBottom[8];
    const double labelY = bottom + 7 * row;
    c.setFont(8);

    // Starting from the bar before S gives the first drawn bar something to compare with, as the
    // period and tick rules need.
    BarDate prev = barDate(ctx, g.S - 1);
    // Carries over between period changes: a change within the first five bars keeps the last
    // chosen dash style.
    bool solid = true;
    for (int b = g.S; b <= g.E; ++b) {
        const BarDate d = barDate(ctx, b);
        const double x = g.barX(b);

        // On 5–15 minute charts this is month/day; on daily charts it is the year, with the month
        // added in December; 30 and 60 minute charts get none.
        if (b == g.S && isShortChoice(g.bars) && d.day) {
            std::string first;
            if (minutes5to15) first = formatMonthSlashDay(*d.day);
            else if (daily) {
                char buf[16];
                if (monthOf(*d.day) == 12) std::snprintf(buf, sizeof buf, "%04d/%02u", yearOf(*d.day), monthOf(*d.day));
                else std::snprintf(buf, sizeof buf, "%04d", yearOf(*d.day));
                first = buf;
            }
            if (!first.empty()) c.text(g.xL, labelY, first, kBlack);
        }

        if (b == g.S || d.key != prev.key) {
            // Changes at bars S..S+4 get a grid line but no label.
            if (b - g.S > 4) {
                std::string label;
                if (d.day) {
                    if (minutes5to15) {
                        label = formatMonthSlashDay(*d.day);
                    } else if (minutes30or60) {
                        bool newDate = d.day != prev.day;
                        // With Sunday = 1, this labels the first date of a week: a Monday, or a
                        // Tuesday whose previous bar is a Friday.
                        bool weekStart = weekdayOf(*d.day) == 2 || (prev.day && weekdayOf(*prev.day) == 6);
                        if (newDate && weekStart) label = formatMonthSlashDay(*d.day);
                    } else {
                        label = std::string(shortMonthName(monthOf(*d.day)));
                    }
                }
                solid = !label.empty();
                if (!label.empty()) c.text(x - g.s, labelY, label, kBlack);
            }
            c.setPen({kGrey, 1, solid ? DashStyle::Solid : DashStyle::Dot});
            c.line(x, g.T, x, bottom);
        }

        if (isTickChoice(g.bars)) {
            // Daily: a Monday, or a Tuesday when the bar before was not a Monday. Intraday: a time
            // ending in "00", e.g. "10:00".
            bool tick = daily ? (d.weekday == 2 || (d.weekday == 3 && prev.weekday != 2)) : d.minute == 0;
            if (tick) {
                c.setPen({kBlack, 1});
                c.line(x, bottom, x, bottom - 3.5);
                if (row == 2) {
                    c.text(x - g.s, bottom + 0.7, std::string(text::trimView(ctx.table.textView(b, ctx.cols().time))),
                           kBlack);
                    c.setPen({kGrey, 1, DashStyle::Dot});
                    c.line(x, g.T, x, bottom);
                }
            }
        }
        prev = d;
    }
    c.setPen({kBlack, 1});
}

}  // namespace tavrix::chart
