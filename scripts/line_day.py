#!/usr/bin/env python3
"""A day of vehicles on the line rig: its vehicles, their verdicts and the day's results.

prepare: reads a day file (one scenario file a line, relative to the day file; `#` starts a
comment) and writes each vehicle's scenario, as the day's line plays it, into a folder: one
program start reads one set of stands from the registry, so every vehicle is played on the
stands of the first (its weigher and its scale factors); with --unique-plates each plate gets
the vehicle's number in front. Writes the folder's day.txt for linesim --day and prints one
line per vehicle: number, scenario file, name in the day file, plate, tab-separated.
verdict: the overall verdict of a report the program wrote (passed, failed, not tested).
table: the stored results of the day's plates, a column a line, a vehicle a column (a curve
as its count of values, the test's time as its time of day).
"""

import argparse
import re
import sqlite3
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from inspection_results import read_scenario, stored_texts  # noqa: E402


def day_names(day):
    """The scenario names of a day file, as linesim reads them."""
    names = []
    for raw in Path(day).read_text().splitlines():
        name = raw.split("#", 1)[0].strip(" \t\r")
        if name:
            names.append(name)
    if not names:
        raise SystemExit(f"{day}: names no scenario")
    return names


def on_stands(sections, weigher, scale):
    """The scenario's sections with the line's weigher and scale factors."""
    played = []
    for name, keys in sections:
        if name == "scale":
            continue
        keys = dict(keys)
        if name == "line":
            keys["weigher"] = weigher
        played.append((name, keys))
        if name == "vehicle":
            if not any(n == "line" for n, _ in sections):
                played.append(("line", {"weigher": weigher}))
            if scale:
                played.append(("scale", dict(scale)))
    return played


def scenario_text(sections):
    lines = []
    for name, keys in sections:
        lines.append(f"[{name}]")
        lines += [f"{key} = {' '.join(words)}" for key, words in keys.items()]
        lines.append("")
    return "\n".join(lines)


def prepare(args):
    folder = Path(args.folder)
    folder.mkdir(parents=True, exist_ok=True)
    base = Path(args.day).resolve().parent
    names = day_names(args.day)
    vehicles = [(name, read_scenario(base / name)) for name in names]
    first = dict(vehicles[0][1])
    weigher = first.get("line", {}).get("weigher", ["dedicated"])
    scale = first.get("scale", {})
    plates, listed, printed = set(), [], []
    for number, (name, sections) in enumerate(vehicles, start=1):
        played = on_stands(sections, weigher, scale)
        vehicle = dict(played)["vehicle"]
        plate = " ".join(vehicle["plate"])
        if args.unique_plates:
            plate = f"D{number:02d} {plate}"
            vehicle["plate"] = plate.split()
        elif plate in plates:
            raise SystemExit(f"{args.day}: the plate {plate} comes twice ({name})")
        plates.add(plate)
        file = folder / f"{number:02d}-{Path(name).name}"
        file.write_text(scenario_text(played))
        listed.append(file.name)
        printed.append(f"{number}\t{file}\t{name}\t{plate}")
    (folder / "day.txt").write_text("\n".join(listed) + "\n")
    print("\n".join(printed))
    return 0


VERDICT = re.compile(r'data-item="overall".*?<span class="(passed|failed|notTested)"', re.S)


def verdict(args):
    found = VERDICT.search(Path(args.report).read_text(encoding="utf-8", errors="replace"))
    if not found:
        print(f"{args.report}: no overall verdict", file=sys.stderr)
        return 1
    print({"passed": "passed", "failed": "failed", "notTested": "not tested"}[found.group(1)])
    return 0


def table(args):
    with sqlite3.connect(args.database) as connection:
        connection.row_factory = sqlite3.Row
        rows = []
        for plate in args.plates:
            found = connection.execute(
                'select * from workdata where "RegisterNumber" = ?', (plate,)
            ).fetchall()
            rows.append(stored_texts(found[0], found[0].keys()) if found else {})
    columns = [c for c in (rows[0].keys() if rows else []) if any(r.get(c) for r in rows)]
    for row in rows[1:]:
        columns += [c for c in row if c not in columns and row[c] is not None]

    def shown(column, value):
        if value is None:
            return "-"
        if column == "TestDateTime":
            return value.split()[-1]
        if len(value.split()) > 1 and all(w.lstrip("-").isdigit() for w in value.split()):
            return f"{len(value.split())}v"
        return value.replace(" ", "_")

    cells = [[shown(c, r.get(c)) for c in columns] for r in rows]
    widths = [max(len(str(n)), *(len(v) for v in vehicle)) for n, vehicle in enumerate(cells, 1)]
    print(f"{'vehicle':<20}" + "".join(f" {n:>{w}}" for n, w in enumerate(widths, 1)))
    for at, column in enumerate(columns):
        print(f"{column:<20}" + "".join(f" {c[at]:>{w}}" for c, w in zip(cells, widths)))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    preparing = commands.add_parser("prepare")
    preparing.add_argument("day")
    preparing.add_argument("folder")
    preparing.add_argument("--unique-plates", action="store_true")
    commands.add_parser("verdict").add_argument("report")
    tabling = commands.add_parser("table")
    tabling.add_argument("database")
    tabling.add_argument("plates", nargs="+")
    args = parser.parse_args()
    return {"prepare": prepare, "verdict": verdict, "table": table}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
