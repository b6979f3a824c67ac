#!/usr/bin/python3
"""Charts and the balance bars of a `rungway sim --sweep` run, for designers.

sim-report.py RACES.jsonl OUTDIR [--campaign SKILL=FILE ...]

Writes OUTDIR/index.html with PNG charts (podium, falls, place distribution, race length, fall
times, bot idle, by skill and difficulty) and OUTDIR/bars.md, the bar table, which it also prints.
Campaign files (the JSON lines of `rungway sim --campaign`) add the difficulty each level was
played at. Uses Debian's python3-matplotlib.
"""

import argparse
import collections
import html
import json
import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def cells_of(races):
    cells = collections.OrderedDict()
    for race in races:
        cells.setdefault((race["skill"], race["difficulty"]), []).append(race)
    return cells


def rate(races, test):
    return 100.0 * sum(1 for r in races if test(r)) / len(races) if races else 0.0


def podium(r):
    return r["place"] is not None and r["place"] <= 3


def second_third(r):
    return r["place"] in (2, 3)


def by_axis(cells):
    skills = sorted({s for s, _ in cells})
    difficulties = sorted({d for _, d in cells})
    return skills, difficulties


def line_chart(cells, test, title, ylabel, path):
    skills, difficulties = by_axis(cells)
    fig, ax = plt.subplots(figsize=(7, 4.5))
    for d in difficulties:
        xs = [s for s in skills if (s, d) in cells]
        ax.plot(xs, [rate(cells[(s, d)], test) for s in xs], marker="o", label=f"difficulty {d}")
    ax.set_xlabel("autopilot skill")
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.set_ylim(0, 100)
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=96)
    plt.close(fig)


def place_chart(cells, path):
    labels = [f"{s:g} / d{d}" for s, d in cells]
    groups = [("1st", lambda r: r["place"] == 1), ("2nd", lambda r: r["place"] == 2),
              ("3rd", lambda r: r["place"] == 3), ("4th-6th", lambda r: r["place"] is not None and 4 <= r["place"] <= 6),
              ("7th or later", lambda r: r["place"] is not None and r["place"] >= 7),
              ("fell", lambda r: r["fell"]), ("no end", lambda r: r["place"] is None and not r["fell"])]
    fig, ax = plt.subplots(figsize=(max(7, 0.6 * len(labels)), 4.5))
    bottom = [0.0] * len(labels)
    for name, test in groups:
        values = [rate(races, test) for races in cells.values()]
        ax.bar(labels, values, bottom=bottom, label=name)
        bottom = [b + v for b, v in zip(bottom, values)]
    ax.set_ylabel("% of races")
    ax.set_title("The player's place by skill / difficulty")
    ax.tick_params(axis="x", rotation=60)
    ax.legend(fontsize=8, ncol=4)
    fig.tight_layout()
    fig.savefig(path, dpi=96)
    plt.close(fig)


def box_chart(cells, values_of, title, ylabel, path):
    labels = [f"{s:g} / d{d}" for s, d in cells]
    data = [values_of(races) or [0.0] for races in cells.values()]
    fig, ax = plt.subplots(figsize=(max(7, 0.6 * len(labels)), 4.5))
    ax.boxplot(data, labels=labels, showfliers=False)
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.tick_params(axis="x", rotation=60)
    ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=96)
    plt.close(fig)


def histogram(values, title, xlabel, path, bins=40):
    fig, ax = plt.subplots(figsize=(7, 4.5))
    ax.hist(values or [0.0], bins=bins)
    ax.set_xlabel(xlabel)
    ax.set_ylabel("count")
    ax.set_title(title)
    ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=96)
    plt.close(fig)


def campaign_chart(campaigns, path):
    fig, ax = plt.subplots(figsize=(7, 4.5))
    for skill, levels in campaigns.items():
        ax.plot([r["race"] for r in levels], [r["difficulty"] for r in levels], label=f"skill {skill}")
    ax.set_xlabel("level")
    ax.set_ylabel("difficulty")
    ax.set_title("Campaigns: the difficulty of each level")
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=96)
    plt.close(fig)


def first_level(levels, test):
    for r in levels:
        if test(r):
            return r["race"]
    return None


def bars(cells, campaigns, top):
    """The issue's bars, each as (bar, measured, met)."""
    rows = []

    def cell(skill, difficulty):
        return cells.get((skill, difficulty), [])

    def fmt(value):
        return "-" if value is None else f"{value:.1f} %"

    all_races = [r for races in cells.values() for r in races]
    stuck = [b for r in all_races for b in r["botRecords"] if b["outcome"] == "climbing"]
    idle = max((b["idleMax"] for r in all_races if r["difficulty"] in (0, 10, 20) for b in r["botRecords"]), default=0.0)
    rows.append(("every bot finishes or falls", f"{len(stuck)} bots left climbing", not stuck))
    rows.append(("no bot idle >= 30 s at d0, 10, 20", f"longest {idle:.1f} s", idle < 30))
    for skill, low, high in ((0.2, 5, None), (0.5, 25, 50), (0.7, 45, 70), (1.0, None, 85)):
        races = cell(skill, 0)
        value = rate(races, podium) if races else None
        ok = value is not None and (low is None or value >= low) and (high is None or value <= high)
        want = (f">= {low} %" if high is None else (f"<= {high} %" if low is None else f"{low}-{high} %"))
        rows.append((f"podium at d0, skill {skill:g}: {want}", fmt(value), ok))
    for d in (0, 10):
        series = [(s, rate(races, podium)) for (s, dd), races in sorted(cells.items()) if dd == d]
        ok = len(series) > 1 and all(a[1] <= b[1] for a, b in zip(series, series[1:]))
        rows.append((f"podium grows with skill at d{d}", ", ".join(f"{s:g}: {v:.1f}" for s, v in series), ok))
    base = rate(cell(0.7, 0), podium) if cell(0.7, 0) else None
    for d in (10, 20):
        races = cell(0.7, d)
        if races and base is not None:
            value = rate(races, podium)
            rows.append((f"skill 0.7 podium at d{d} below d0 ({base:.1f} %)", fmt(value), value < base))
            value = rate(races, second_third)
            rows.append((f"skill 0.7 2nd + 3rd at d{d} >= 10 %", fmt(value), value >= 10))
    races = cell(0.7, 0)
    if races:
        value = rate(races, lambda r: r["fell"])
        rows.append(("falls at d0, skill 0.7 <= 12 %", fmt(value), value <= 12))
    if 0.5 in campaigns:
        level = first_level(campaigns[0.5], lambda r: r["difficulty"] > 5)
        rows.append(("campaign skill 0.5 past difficulty 5 within 100 levels",
                     "never" if level is None else f"level {level}", level is not None and level <= 100))
    if 0.9 in campaigns:
        level = first_level(campaigns[0.9], lambda r: r["difficulty"] >= top)
        rows.append((f"campaign skill 0.9 reaches the cap (d{top}) at level 60 or later",
                     "never" if level is None else f"level {level}", level is None or level >= 60))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("races")
    parser.add_argument("outdir")
    parser.add_argument("--campaign", action="append", default=[], metavar="SKILL=FILE")
    parser.add_argument("--top", type=int, default=20, help="the game's top difficulty")
    args = parser.parse_args()

    races = load(args.races)
    if not races:
        sys.exit("sim-report: no races in " + args.races)
    campaigns = {}
    for item in args.campaign:
        skill, _, path = item.partition("=")
        campaigns[float(skill)] = load(path)
    os.makedirs(args.outdir, exist_ok=True)
    cells = cells_of(races)
    out = lambda name: os.path.join(args.outdir, name)  # noqa: E731

    charts = [("podium.png", "Podium"), ("falls.png", "Falls"), ("places.png", "Place distribution"),
              ("length.png", "Race length"), ("falltimes.png", "Fall times"), ("idle.png", "Bot idle")]
    line_chart(cells, podium, "Podium (1st to 3rd) by skill", "% of races", out("podium.png"))
    line_chart(cells, lambda r: r["fell"], "Falls of the player by skill", "% of races", out("falls.png"))
    place_chart(cells, out("places.png"))
    box_chart(cells, lambda rs: [r["raceLength"] for r in rs], "Seconds to the player's result", "s", out("length.png"))
    box_chart(cells, lambda rs: [r["raceLength"] for r in rs if r["fell"]], "When the player falls", "s",
              out("falltimes.png"))
    histogram([b["idleMax"] for r in races for b in r["botRecords"]], "Longest idle of each bot", "s", out("idle.png"))
    if campaigns:
        campaign_chart(campaigns, out("campaign.png"))
        charts.append(("campaign.png", "Campaigns"))

    rows = bars(cells, campaigns, args.top)
    table = ["| bar | measured | met |", "|---|---|---|"]
    table += [f"| {bar} | {value} | {'yes' if ok else 'NO'} |" for bar, value, ok in rows]
    cell_table = ["| skill | difficulty | races | podium % | 2nd+3rd % | falls % | median s |", "|---|---|---|---|---|---|---|"]
    for (s, d), rs in cells.items():
        cell_table.append(f"| {s:g} | {d} | {len(rs)} | {rate(rs, podium):.1f} | {rate(rs, second_third):.1f} | "
                          f"{rate(rs, lambda r: r['fell']):.1f} | {statistics.median(r['raceLength'] for r in rs):.1f} |")
    with open(out("bars.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(table + [""] + cell_table) + "\n")
    print("\n".join(table + [""] + cell_table))

    with open(out("index.html"), "w", encoding="utf-8") as f:
        f.write("<!doctype html><meta charset=utf-8><title>Race balance</title>\n<h1>Race balance</h1>\n")
        f.write(f"<p>{len(races)} races from {html.escape(args.races)}</p>\n<table border=1 cellpadding=4>\n")
        for bar, value, ok in rows:
            f.write(f"<tr><td>{html.escape(bar)}<td>{html.escape(value)}<td>{'yes' if ok else '<b>NO</b>'}\n")
        f.write("</table>\n")
        for name, title in charts:
            f.write(f"<h2>{title}</h2><img src='{name}' alt='{title}'>\n")


if __name__ == "__main__":
    main()
