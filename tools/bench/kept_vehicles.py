#!/usr/bin/env python3
"""The kept vehicles for the random vehicles' run: scenarios that once went wrong, kept.

The scenarios of KEPT that share their stands (weigher, zero readings, scale factors) make one
line, in the order of their file names, so that a case may need the vehicles before it in the
same program state; each gets the plate its line and place give it (L07-0001...).
Usage: kept_vehicles.py KEPT DIR FIRST_LINE  (writes DIR/line-N/scenarios/PLATE.ini from line
FIRST_LINE on, adds to DIR/vehicles.tsv, and prints the number of lines)
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from inspection_results import read_scenario  # noqa: E402
from vehicle_scenarios import plate_of, text_of  # noqa: E402

BOOKED_AXLES_MOST = 5


def stands_of(sections):
    one = dict(sections)
    weigher = one.get("line", {}).get("weigher", ["dedicated"])
    return repr((weigher, sorted(one["zero"].items()), sorted(one.get("scale", {}).items())))


def main():
    if len(sys.argv) != 4:
        print(__doc__.splitlines()[-3].strip(), file=sys.stderr)
        return 2
    kept, out, first = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
    lines = {}
    for path in sorted(kept.glob("*.ini")):
        sections = read_scenario(path)
        lines.setdefault(stands_of(sections), []).append((path.name, sections))
    booking = []
    for line, vehicles in enumerate(lines.values(), start=first):
        folder = out / f"line-{line}" / "scenarios"
        folder.mkdir(parents=True, exist_ok=True)
        for number, (name, sections) in enumerate(vehicles, start=1):
            plate = plate_of(line, number)
            sections = [
                (section, {"plate": [plate]} if section == "vehicle" else keys)
                for section, keys in sections
            ]
            (folder / f"{plate}.ini").write_text(f"# Kept: {name}\n" + text_of(sections))
            axles = sum(1 for section, _ in sections if section == "axle")
            booking.append(f"{plate}\t{min(axles, BOOKED_AXLES_MOST)}\n")
    with open(out / "vehicles.tsv", "a") as f:
        f.writelines(booking)
    print(len(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
