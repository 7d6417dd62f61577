#!/usr/bin/python3
"""The optimiser's SMA strategy in plain pandas, for a side-by-side figure.

The same work as BM_OptimizeSmaCross100x100 in bench_explore: 100 symbols of
530 daily bars (a random walk), 100 parameter sets (SMA periods 5..104). One
run: the close crossing its SMA (up buys, down sells and reverses, from the bar
after the period plus 5 on, as the program starts evaluating), the trades of
the first 70 % of the bars and of the last 30 %, each scanned from flat with
an open trade valued at the span's last close, and their metrics (trades, win
rate, compounded net gain, profit factor, closed-trade drawdown). Prints runs
per second. Written as a pandas user would write it, vectorised per run.

  /usr/bin/python3 bench/explore_pandas.py [SYMBOLS] [SETS]   (Debian's python3-pandas: scripts/setup --bench)
"""
import sys
import time

import numpy as np
import pandas as pd

BARS = 530


def walk(symbol):
    rng = np.random.default_rng(1000 + symbol)
    close = (50 + symbol % 50) * np.exp(np.cumsum(rng.normal(0.0003, 0.018, BARS)))
    days = pd.date_range("2022-01-03", periods=BARS, freq="D")
    return pd.DataFrame({"Close": close.astype(np.float32)}, index=days)


def span_metrics(close, signal):
    """Trades of one span scanned from flat; an open trade valued at the last close."""
    position = signal.replace(0, np.nan).ffill()
    change = position.ne(position.shift()) & position.notna()
    entries = close[change]
    sides = position[change]
    exits = entries.shift(-1)
    if len(exits):
        exits.iloc[-1] = close.iloc[-1]
    gains = 100 * sides * (exits - entries) / entries
    trades = len(gains)
    if trades == 0:
        return {"trades": 0, "win_rate": np.nan, "net_gain": 0.0, "profit_factor": np.nan, "max_drawdown": 0.0}
    equity = (1 + gains / 100).cumprod()
    closed = pd.concat([pd.Series([1.0]), equity.iloc[:-1]])
    drawdown = (1 - closed / closed.cummax()).max() * 100
    profit, loss = gains[gains > 0].sum(), -gains[gains < 0].sum()
    return {
        "trades": trades,
        "win_rate": 100 * (gains > 0).mean(),
        "net_gain": 100 * (equity.iloc[-1] - 1),
        "profit_factor": profit / loss if loss > 0 else (np.inf if profit > 0 else np.nan),
        "max_drawdown": drawdown,
    }


def run(frame, period):
    close = frame["Close"]
    sma = close.rolling(period).mean()
    before = close.shift(1) - sma.shift(1)
    now = close - sma
    signal = pd.Series(0, index=close.index)
    signal[(before <= 0) & (now > 0)] = 1
    signal[(before >= 0) & (now < 0)] = -1
    signal.iloc[: max(period + 5, 10) - 1] = 0
    first = 9  # the report's first bar, 10 counted from 1
    split = first + (BARS - first) * 70 // 100
    return (span_metrics(close.iloc[first:split], signal.iloc[first:split]),
            span_metrics(close.iloc[split:], signal.iloc[split:]))


def main():
    symbols = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    sets = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    frames = [walk(s) for s in range(symbols)]
    start = time.perf_counter()
    for frame in frames:
        for period in range(5, 5 + sets):
            run(frame, period)
    seconds = time.perf_counter() - start
    runs = symbols * sets
    print(f"pandas {pd.__version__}: {runs} runs ({symbols} symbols x {sets} SMA periods, {BARS} bars) "
          f"in {seconds:.2f} s: {runs / seconds:.0f} runs/s on one core")


if __name__ == "__main__":
    main()
