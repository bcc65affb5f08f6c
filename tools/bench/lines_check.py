#!/usr/bin/env python3
"""The check of the rows the load test's lines stored, independent of the program.

Every column of every workdata and wastebook row is compared with what the results check of
the whole inspections (scripts/inspection_results.py) works out for the row's vehicle from its
own scenario and its board's transcript; a column the vehicle's test does not store must be
empty. Each vehicle has its one workdata row and its one history row of its test time, and no
row belongs to no vehicle of the run. A value that is not the vehicle's own is shown with the
vehicles it would have been right for.
Usage: lines_check.py [--wrong FILE] REGISTRY DUMP FOLDER...
  REGISTRY: the stands' registry values (linesim --registry), for each line whose folder has
  no registry.txt of its own; DUMP: workdata.csv and wastebook.csv (psql, csv, header, null
  '<NULL>') and numeric.txt (the columns of type numeric); FOLDER: a line's folder
  (control.ini, vehicles.tsv, scenarios/, transcripts/). --wrong FILE: each vehicle with a
  problem, its line's folder and its plate, a line each.
"""

import argparse

import csv
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import inspection_results as rules  # noqa: E402

NULL = "<NULL>"
SHOWN = 12
# The booking's stamp; a row's own, not a result.
SKIP = {"TestDateTime"}


def read_rows(path):
    csv.field_size_limit(1 << 30)
    with open(path, newline="") as f:
        return [
            {c: (None if v == NULL else v) for c, v in row.items()} for row in csv.DictReader(f)
        ]


def texts(row, numeric):
    """Column texts as the results check compares them: ratios with one decimal."""
    return {
        c: (rules.one_decimal(v) if v is not None and c in numeric else v) for c, v in row.items()
    }


def expected_rows(folder, plate, registry, settings, workdata):
    """What the vehicle's workdata and wastebook rows must hold, as the results check works
    them out: {column: set of texts}; the raw workdata row gives the curve lengths and the
    weights that the brakes' figures depend on."""
    scenario = rules.Scenario(folder / "scenarios" / f"{plate}.ini")
    transcript = rules.Transcript(folder / "transcripts" / f"{plate}.txt")
    measured = rules.measured_results(scenario, registry, settings, transcript, workdata)
    work = rules.workdata_results(scenario, registry, settings, transcript, workdata, measured)
    # As the results check has it: no weighing nor test counter in the history row.
    history = {
        c: v
        for c, v in measured.values.items()
        if not re.match(r"(AxleWeight|WWeight|RepeatTimes)", c)
    }
    brakes = rules.Expected()
    rules.brakes(scenario, registry, settings, transcript, workdata, brakes, wastebook=True)
    history.update(brakes.values)
    return work, history


def axle_of(column):
    """The axle of a brake column (BFLAx2, opXRatioAxW2...); None for any other."""
    found = re.search(r"Ax[WF]?(\d)$", column)
    return int(found.group(1)) if found else None


def zero_slots(workdata, axle):
    """The slots at the start of the axle's stored curves that hold 0 on both sides: the
    padding, and the zero forces a curve of a wheel rolling almost freely may begin with."""
    left = (workdata.get(f"BFLSerialAx{axle}") or "").split()
    right = (workdata.get(f"BFRSerialAx{axle}") or "").split()
    count = 0
    for l, r in zip(left, right):
        if l != "0" or r != "0":
            break
        count += 1
    return count


def agrees(stored, wanted, axle):
    return all(
        stored[table].get(c) in wanted[table][c]
        for table in stored
        for c in wanted[table]
        if axle_of(c) == axle
    )


def shortened(value):
    if value is None:
        return "NULL"
    return value if len(value) <= 24 else f"{len(value.split())} values"


class Check:
    def __init__(self, dump, folders, registry):
        self.numeric = set(Path(dump, "numeric.txt").read_text().split())
        # Each line's stands may be their own.
        self.registries = {
            folder: rules.read_registry(folder / "registry.txt")
            if (folder / "registry.txt").exists() else registry
            for folder in folders
        }
        self.wrong = set()  # the plates of the vehicles with a problem
        self.rows = {t: read_rows(Path(dump, f"{t}.csv")) for t in ("workdata", "wastebook")}
        self.vehicles = {}  # plate: (folder, test time, settings)
        self.problems = {"whole": [], "own": [], "values": []}
        self.compared = 0
        for folder in folders:
            settings = rules.read_settings(folder / "control.ini")
            for line in (folder / "vehicles.tsv").read_text().splitlines():
                _, plate, time = line.split("\t")
                if plate in self.vehicles:
                    self.note("own", plate, f"{plate}: booked twice")
                self.vehicles[plate] = (folder, time, settings)

    def note(self, kind, plate, text):
        self.problems[kind].append(text)
        self.wrong.add(plate)

    def run(self):
        rows = {}
        for table, all_rows in self.rows.items():
            for row in all_rows:
                plate = row["RegisterNumber"]
                if plate not in self.vehicles:
                    self.problems["own"].append(f"{table}: a row of no vehicle of the run, {plate}")
                    continue
                rows.setdefault((table, plate), []).append(row)
        expected = {}
        for plate, (folder, time, settings) in sorted(self.vehicles.items()):
            own = {}
            for table in ("workdata", "wastebook"):
                found = rows.get((table, plate), [])
                mine = [r for r in found if r["TestDateTime"] == time]
                for r in found:
                    if r["TestDateTime"] != time:
                        self.note("own", plate, f"{table} {plate}: a row of test time"
                                  f" {r['TestDateTime']} (booked {time})")
                if len(mine) != 1:
                    self.note("whole", plate,
                              f"{table} {plate}: {len(mine)} rows of its test time {time}, not one")
                else:
                    own[table] = mine[0]
            if "workdata" not in own:
                continue
            try:
                work, history = expected_rows(
                    folder, plate, self.registries[folder], settings, own["workdata"]
                )
            except (KeyError, ValueError, TypeError, StopIteration, IndexError) as e:
                self.note("whole", plate,
                          f"{plate}: its results cannot be worked out from the row: {e!r}")
                continue
            wanted = {"workdata": work, "wastebook": history}
            stored = {table: texts(row, self.numeric) for table, row in own.items()}
            for axle in {axle_of(c) for c in work} - {None}:
                if not agrees(stored, wanted, axle):
                    self.curve_start(folder, plate, settings, own["workdata"], stored, wanted, axle)
            expected[plate] = wanted
            for table in own:
                self.compare(table, plate, stored[table], wanted[table])
        self.name_writers(expected)

    def curve_start(self, folder, plate, settings, workdata, stored, wanted, axle):
        """The results check takes the zeros before a curve's first force on the left for
        padding; a curve that begins with zero forces is longer than that. Tries each length
        those zeros allow and keeps the axle's figures of the one the row agrees with."""
        taken = len(re.match(r"(0 )*", workdata.get(f"BFLSerialAx{axle}") or "").group(0)) // 2
        zeros = zero_slots(workdata, axle)
        for padding in range(zeros, max(-1, zeros - 20), -1):
            if padding == taken:
                continue
            row = dict(workdata)
            row[f"BFLSerialAx{axle}"] = "0 " * padding + "1 " * (700 - padding)
            work, history = expected_rows(folder, plate, self.registries[folder], settings, row)
            other = {"workdata": work, "wastebook": history}
            if agrees(stored, other, axle):
                for table in wanted:
                    wanted[table].update(
                        {c: v for c, v in other[table].items() if axle_of(c) == axle}
                    )
                return

    def compare(self, table, plate, stored, wanted):
        for column, value in stored.items():
            if column in SKIP:
                continue
            choices = wanted.get(column)
            self.compared += 1
            if choices is None and value is None or choices is not None and value in choices:
                continue
            if value is None:
                self.note("whole", plate, f"{table} {plate}: {column} is empty")
                continue
            want = "NULL" if choices is None else " | ".join(sorted(shortened(c) for c in choices))
            self.wrong.add(plate)
            self.problems["values"].append(
                (table, plate, column, value, f"{table} {plate}: {column} holds {shortened(value)},"
                 f" not {want if len(want) <= 40 else 'any of several'}")
            )
        for column in wanted:
            if column not in stored:
                self.problems["whole"].append(f"{table}: no column {column}")

    def name_writers(self, expected):
        """A wrong value, with the vehicles it would have been right for."""
        found = []
        for table, plate, column, value, text in self.problems["values"]:
            others = sorted(
                other
                for other, rows in expected.items()
                if other != plate and value in rows[table].get(column, ())
            )
            if others:
                text += f"; right for {', '.join(others[:3])}"
                text += f" and {len(others) - 3} more" if len(others) > 3 else ""
            found.append(text)
        self.problems["values"] = found


def report(name, passed, problems):
    if not problems:
        print(f"check: {name}: {passed}")
        return
    print(f"check: {name}: {len(problems)} problems")
    for problem in problems[:SHOWN]:
        print(f"check:   {problem}")
    if len(problems) > SHOWN:
        print("check:   ...")


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Usage: ")[1].splitlines()[0])
    parser.add_argument("--wrong", type=Path)
    parser.add_argument("registry", type=Path)
    parser.add_argument("dump", type=Path)
    parser.add_argument("folders", type=Path, nargs="+")
    args = parser.parse_args()
    check = Check(args.dump, args.folders, rules.read_registry(args.registry))
    check.run()
    if args.wrong:
        args.wrong.write_text("".join(
            f"{check.vehicles[plate][0]} {plate}\n" for plate in sorted(check.wrong)
            if plate in check.vehicles))
    print(f"check: {len(check.vehicles)} vehicles of {len(args.folders)} lines, {check.compared}"
          " stored columns compared with the scenario and the transcript")
    report("whole", "every vehicle's workdata and history rows are there, no value missing",
           check.problems["whole"])
    report("own", "every row is a vehicle's of the run, of its test time", check.problems["own"])
    report("values", "every column holds what the vehicle's scenario and transcript make of it,"
           " and nothing where they make nothing", check.problems["values"])
    return 1 if any(check.problems.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
