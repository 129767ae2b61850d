#!/usr/bin/env python3
"""Draws the levels' difficulty curve from the runs of `ricochet --sweep N --sweep-csv FILE`.

Usage: levels_chart.py RUNS.csv OUT.png

Top: the share of seeds each player wins, per level (the bot, the bot at a person's pace, the
tap-only player). Bottom: the median game time of the wins of the bot and of the human-paced
player, per level.
"""
import csv
import statistics
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")  # no display: the chart goes to a file
import matplotlib.pyplot as plt  # noqa: E402

PLAYERS = [("bot", "bot", "#1f77b4"), ("human-paced", "human-paced bot", "#d62728"),
           ("tap-only", "tap-only", "#7f7f7f")]


def main(runs_path, out_path):
    runs = defaultdict(list)  # (level, player) -> [(won, seconds)]
    modes = {}
    with open(runs_path, newline="") as f:
        for row in csv.DictReader(f):
            level = int(row["level"])
            modes[level] = row["mode"]
            runs[(level, row["player"])].append((row["won"] == "1", float(row["seconds"])))
    levels = sorted(modes)
    if not levels:
        sys.exit(f"{runs_path}: no runs")
    seeds = max(len(v) for v in runs.values())
    fig, (share, times) = plt.subplots(2, 1, figsize=(8, 6.5), sharex=True,
                                       gridspec_kw={"height_ratios": [3, 2]})
    for player, label, colour in PLAYERS:
        wins = [sum(w for w, _ in runs[(l, player)]) for l in levels]
        share.plot(levels, [100 * w / seeds for w in wins], "o-", color=colour, label=label)
        if player == "tap-only":
            continue
        medians = [statistics.median([s for w, s in runs[(l, player)] if w] or [float("nan")])
                   for l in levels]
        times.plot(levels, medians, "o-", color=colour, label=label)
    share.set_ylabel(f"levels won (% of {seeds} seeds)")
    share.set_ylim(-5, 105)
    share.axhline(95, color="#1f77b4", linestyle=":", linewidth=1)
    share.text(levels[-1], 91, "the bot's bar: 95%", ha="right", fontsize=8, color="#1f77b4")
    share.legend(loc="center left", fontsize=9)
    share.grid(alpha=0.3)
    share.set_title("Ricochet's twelve levels over seeds 1 to %d (headless, 1/60 s)" % seeds)
    times.set_ylabel("median win (game s)")
    times.set_xlabel("level (odd: stickman, even: number cubes)")
    times.set_xticks(levels)
    times.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(out_path, dpi=110)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
