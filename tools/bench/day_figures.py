#!/usr/bin/env python3
"""The figures of a day on the line: what the program held after each vehicle.

Reads the lines scripts/inspection-day.sh appends with INSPLINE_DAY_FIGURES (vehicle=N
name=value...; "-" for a figure the system does not give), prints each figure's first, last
and largest value and its growth per vehicle over the second half of the day (the slope of a
least-squares line), and writes the data and a gnuplot script that draws each figure against
the vehicle number.
Usage: day_figures.py FIGURES DATA PLOT_SCRIPT PNG
"""

import sys
from pathlib import Path

FIGURES = [
    ("working_set", "working set", "MB", 1 << 20),
    ("private_bytes", "private bytes", "MB", 1 << 20),
    ("private_committed", "private committed", "MB", 1 << 20),
    ("gdi_objects", "GDI objects", "", 1),
    ("user_objects", "USER objects", "", 1),
    ("handles", "handles", "", 1),
    ("threads", "threads", "", 1),
    ("journal_bytes", "results journal", "KB", 1 << 10),
    ("log_bytes", "logs", "KB", 1 << 10),
    ("linux_rss_anon", "Linux: anonymous RSS", "MB", 1 << 20),
    ("linux_open_files", "Linux: open files", "", 1),
]


# The figures Windows reports; a 0 among them is one the system does not count.
WINDOWS = {
    "working_set",
    "private_bytes",
    "private_committed",
    "gdi_objects",
    "user_objects",
    "handles",
    "threads",
}


def read(path):
    samples = []
    for line in Path(path).read_text().splitlines():
        fields = dict(word.split("=", 1) for word in line.split())
        samples.append(
            {k: (None if v == "-" else int(v)) for k, v in fields.items()}
        )
    return samples


def slope(points):
    """The least-squares slope of (x, y) points; 0 for fewer than two."""
    if len(points) < 2:
        return 0.0
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0


def shown(value, unit, divisor):
    if value is None:
        return "-"
    if divisor == 1:
        return f"{value:g}"
    return f"{value / divisor:.2f} {unit}"


def main():
    if len(sys.argv) != 5:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    figures, data, script, picture = sys.argv[1:]
    samples = read(figures)
    if not samples:
        print(f"{figures}: no samples", file=sys.stderr)
        return 1
    # A figure an older sampler did not take is left out; "-" is one the system did not give.
    sampled = [f for f in FIGURES if any(f[0] in s for s in samples)]
    half = samples[len(samples) // 2 :] if len(samples) > 2 else samples
    print(f"{'figure':<16} {'first':>12} {'last':>12} {'largest':>12} {'growth/vehicle':>18}")
    for key, title, unit, divisor in sampled:
        values = [s.get(key) for s in samples]
        known = [v for v in values if v is not None]
        if not known:
            print(f"{title:<16} {'-':>12} {'-':>12} {'-':>12} {'not given':>18}")
            continue
        growth = slope([(s["vehicle"], s[key]) for s in half if s.get(key) is not None])
        per = f"{growth / divisor:+.3f} {unit}".strip() if divisor > 1 else f"{growth:+.2f}"
        print(
            f"{title:<16} {shown(values[0], unit, divisor):>12} "
            f"{shown(values[-1], unit, divisor):>12} {shown(max(known), unit, divisor):>12} "
            f"{per:>18}"
        )
    with open(data, "w") as out:
        out.write("# vehicle " + " ".join(k for k, *_ in sampled) + "\n")
        for s in samples:
            row = [str(s["vehicle"])]
            for key, _, _, divisor in sampled:
                value = s.get(key)
                row.append("NaN" if value is None else f"{value / divisor:g}")
            out.write(" ".join(row) + "\n")
    panels = []
    last = samples[-1]["vehicle"]
    for column, (key, title, unit, _) in enumerate(sampled, start=2):
        label = f"{title} ({unit})" if unit else title
        values = [s.get(key) for s in samples]
        if all(v is None for v in values):
            panels.append(
                f'set title "{label}"\nset label 1 "not given by this system" at graph 0.5,0.5 center\n'
                f"plot [1:{max(last, 2)}] [0:1] -1 notitle\nunset label 1"
            )
            continue
        zero = key in WINDOWS and all(v == 0 for v in values)
        if zero:
            panels.append('set label 1 "reported as 0: not counted" at graph 0.5,0.6 center')
        panels.append(
            f'set title "{label}"\n'
            f"plot '{data}' using 1:{column} with linespoints pt 7 ps 0.6 lc rgb '#1f6fb4' notitle"
            + ("\nunset label 1" if zero else "")
        )
    Path(script).write_text(
        f"set terminal pngcairo size 1600,1050 font 'sans,10'\n"
        f"set output '{picture}'\n"
        "set multiplot layout 3,4 title 'inspline.exe after each vehicle of the day'\n"
        "set xlabel 'vehicle'\nset grid\nset key off\n"
        f"set xtics {1 if last <= 12 else 5}\nset mxtics {1 if last <= 12 else 5}\n"
        + "\n".join(panels)
        + "\nunset multiplot\n"
    )
    return 0


if __name__ == "__main__":
    sys.exit(main())
