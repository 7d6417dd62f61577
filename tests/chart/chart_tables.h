#pragma once
// Quote tables and strategies for the chart tests.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fakes.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::test {

using std::chrono::sys_days;

struct Bar {
    std::string date;
    std::string time;  // intraday only
    double open = 0, high = 0, low = 0, close = 0, volume = 0;
};

inline std::string isoDate(sys_days day) {
    std::chrono::year_month_day ymd{day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return buf;
}

inline std::string mdyDate(sys_days day) {
    std::chrono::year_month_day ymd{day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02d", unsigned(ymd.month()), unsigned(ymd.day()), int(ymd.year()) % 100);
    return buf;
}

// Weekdays from `start` on, leaving out the given holidays.
inline std::vector<sys_days> tradingDays(sys_days start, int count, const std::vector<sys_days>& holidays = {}) {
    std::vector<sys_days> out;
    for (sys_days d = start; static_cast<int>(out.size()) < count; d += std::chrono::days{1}) {
        std::chrono::weekday w{d};
        if (w == std::chrono::Saturday || w == std::chrono::Sunday) continue;
        bool holiday = false;
        for (auto h : holidays) holiday = holiday || h == d;
        if (!holiday) out.push_back(d);
    }
    return out;
}

// A bar around a close: open a little below, high and low around both.
inline Bar barAround(double close, double volume = 1000) {
    Bar b;
    b.open = close - 0.25;
    b.high = close + 0.5;
    b.low = close - 0.75;
    b.close = close;
    b.volume = volume;
    return b;
}

// Daily bars on weekdays from 2024-01-01 (Monday 15 January left out), closes from f(i), i = 1..n.
inline std::vector<Bar> dailyBars(
    int n, const std::function<double(int)>& f = [](int i) { return 20 + 3 * std::sin(i / 7.0); }) {
    using namespace std::chrono;
    auto days = tradingDays(sys_days{2024y / January / 1}, n, {sys_days{2024y / January / 15}});
    std::vector<Bar> bars;
    for (int i = 1; i <= n; ++i) {
        Bar b = barAround(f(i), 1000 + 37 * (i % 11));
        b.date = isoDate(days[static_cast<std::size_t>(i - 1)]);
        bars.push_back(b);
    }
    return bars;
}

inline std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Fills the table as a load does: header, rows, barCount and lastShownBar; firstUsableBar 10.
inline void fillTable(QuoteTable& t, const std::vector<Bar>& bars, bool intraday = false) {
    t.setHeader(intraday ? "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME" : "Date,Open,High,Low,Close,Volume", intraday);
    int row = 0;
    for (const Bar& b : bars) {
        std::string line = b.date + ",";
        if (intraday) line += b.time + ",";
        line += number(b.open) + "," + number(b.high) + "," + number(b.low) + "," + number(b.close) + "," +
                number(b.volume);
        t.setRow(++row, line);
    }
    t.barCount = static_cast<std::int16_t>(bars.size());
    t.lastShownBar = t.barCount;
    t.firstUsableBar = 10;
    t.loadedSymbol = "TEST";
}

// A slot holding the catalogue item of `code` with the given parameters and source position.
inline IndicatorSlot slotOf(const std::string& code, std::string p1, std::string p2, std::string p3, int source = 4) {
    IndicatorSlot s;
    s.indicator = static_cast<std::int16_t>(cataloguePosition(code));
    s.param1 = std::move(p1);
    s.param2 = std::move(p2);
    s.param3 = std::move(p3);
    s.source = static_cast<std::int16_t>(source);
    return s;
}

// Source position of "Indicator #j - Line n" for any later slot.
inline int lineSource(int j, int n) { return 5 + 3 * (j - 1) + (n - 1); }

using Call = RecordingCanvas::Call;
using Op = RecordingCanvas::Op;

inline std::vector<Call> textsOf(const RecordingCanvas& c, const std::string& text) {
    std::vector<Call> out;
    for (const auto& call : c.calls)
        if (call.op == Op::Text && call.text == text) out.push_back(call);
    return out;
}

inline bool near(double a, double b, double tolerance = 1e-6) { return std::fabs(a - b) <= tolerance; }

}  // namespace tavrix::test
