#!/usr/bin/env python3
"""The stored results of one inspection on the line rig.

check: works out every workdata (and wastebook) column that the inspection must have stored
from the scenario file and from linesim's transcript of the lines it sent, with the line's
own arithmetic written out here, and compares them with the database, as a table.
report: prints the vehicle's stored results as a table and draws its brake force curves.
report-seal: whether a report the program wrote shows the seal stored in sealbook for its test.
"""

import argparse
import decimal
import html
import itertools
import re
import shlex
import sqlite3
import struct
import sys
import zlib
from pathlib import Path

# Settings the rig leaves at the program's defaults.
RES_COUNT = 20
POLARITY = -1  # no Polarity value in the registry
WEIGH_HISTORY = 16


def trunc_div(a, b):
    """C's integer division: toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def trunc(x):
    return int(x)


def float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def one_decimal(x):
    """A ratio as "0.0" writes it: halves away from zero, judged on the exact value."""
    exact = decimal.Decimal(x)
    text = str(abs(exact).quantize(decimal.Decimal("0.1"), rounding=decimal.ROUND_HALF_UP))
    return "-" + text if exact < 0 and text != "0.0" else text


# --- inputs ------------------------------------------------------------------------------


def read_scenario(path):
    """Sections in file order, each a (name, {key: [words]})."""
    sections = []
    for raw in Path(path).read_text().splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            sections.append((line.strip("[]"), {}))
            continue
        key, _, value = line.partition("=")
        sections[-1][1][key.strip()] = value.split()
    return sections


class Scenario:
    def __init__(self, path):
        sections = read_scenario(path)
        one = {name: keys for name, keys in sections}
        self.plate = " ".join(one["vehicle"]["plate"])
        self.plates = one.get("line", {}).get("weigher", ["dedicated"]) == ["plates"]
        zero = one["zero"]
        self.zero_side_slip = int(zero["side_slip"][0])
        self.zero_brake = [int(v) for v in zero["brake"]]
        self.zero_weigh = [int(v) for v in zero["weigh"]]
        self.axles = [keys for name, keys in sections if name == "axle"]
        self.brakes = [keys for name, keys in sections if name == "brake"]


def read_settings(path):
    """The [section] key=value pairs of control.ini, lower-cased keys."""
    settings, section = {}, ""
    for raw in Path(path).read_bytes().decode("latin-1").splitlines():
        line = raw.strip()
        if line.startswith("["):
            section = line.strip("[]").lower()
        elif "=" in line:
            key, _, value = line.partition("=")
            settings[(section, key.strip().lower())] = value.strip()
    return settings


def read_registry(path):
    lines = Path(path).read_text().splitlines()
    return {name: float(value) for name, value in (line.split() for line in lines)}


def vehicle_part(lines, vehicle):
    """The lines of a day's transcript that belong to vehicle N: from its `vehicle N` line to
    the next vehicle's, or to the day's end."""
    part, inside = [], False
    for line in lines:
        parts = line.split(" ", 3)
        if parts[1:2] == ["vehicle"] or parts[1:3] == ["day", "over"]:
            inside = parts[1:3] == ["vehicle", str(vehicle)]
        if inside:
            part.append(line)
    if not part:
        raise SystemExit(f"the transcript has no vehicle {vehicle}")
    return part


class Transcript:
    """linesim's transcript: (seconds, 'recv' or 'send', text, note) per entry; the commands
    a silent board did not answer are left out, since they did nothing. Of a day's transcript,
    only the part of one vehicle when one is named."""

    def __init__(self, path, vehicle=None):
        self.entries = []
        lines = Path(path).read_text().splitlines()
        if vehicle is not None:
            lines = vehicle_part(lines, vehicle)
        for line in lines:
            parts = line.split(" ", 3)
            note = parts[3] if len(parts) > 3 else ""
            if parts[1] == "recv" and note == "unanswered, silent":
                continue
            self.entries.append((float(parts[0]), parts[1], parts[2], note))

    def received(self, command):
        return [i for i, e in enumerate(self.entries) if e[1] == "recv" and e[2] == command]

    def next_received(self, start, commands):
        for i in range(start + 1, len(self.entries)):
            if self.entries[i][1] == "recv" and self.entries[i][2] in commands:
                return i
        return len(self.entries)

    def sent(self, start, end):
        return [(e[0], e[2]) for e in self.entries[start:end] if e[1] == "send"]


VALUE_LINE = re.compile(r"([A-Z])(\d{4})(\d{4})$")
# The line reads a line from its end: bytes the board puts before it are not part of it.
SHORT_LINE = re.compile(r"[0-3]\d{3}$")


def is_status(text, code):
    return text.endswith(code)


def value_lines(lines, letter):
    """(seconds, raw left, raw right) of the value lines; noise before a line is not part of it."""
    found = []
    for seconds, text in lines:
        match = VALUE_LINE.search(text)
        if match and match.group(1) == letter:
            found.append((seconds, int(match.group(2)), int(match.group(3))))
    return found


# --- what the line works out ---------------------------------------------------------------


class Expected:
    """Columns with their expected text; a set of texts where the line's timing allows several."""

    def __init__(self):
        self.values = {}

    def put(self, column, value):
        self.values[column] = value if isinstance(value, set) else {value}


def side_slip(scenario, registry, settings, transcript, expected):
    start = transcript.received("c")[0]
    lines = value_lines(transcript.sent(start, transcript.next_received(start, "I")), "S")
    limit = int(settings.get(("threshold", "axleweightlimit"), 100))
    largest = 0
    for _, plate, weigher in lines:
        v = trunc((plate - scenario.zero_side_slip) * 100.0 / registry["SScale"]) * POLARITY
        if abs(v) > abs(largest):
            largest = v
        if trunc_div((weigher - scenario.zero_weigh[0]) * 1000, int(registry["XScaleL"])) > limit:
            break
    expected.put("SideSlip1", one_decimal(decimal.Decimal(largest) / 10))


def weighing(scenario, registry, transcript, expected):
    """Per axle, the smoothed loads of the lines shortly before the weigher was let go."""
    for axle, start in enumerate(transcript.received("W"), start=1):
        end = transcript.next_received(start, "I")
        lines = value_lines(transcript.sent(start, end), "X")
        released = transcript.entries[end][0] if end < len(transcript.entries) else lines[-1][0]
        history = [[0] * WEIGH_HISTORY, [0] * WEIGH_HISTORY]
        candidates = set()
        for index, (seconds, *raws) in enumerate(lines):
            for channel, scale in ((0, "XScaleL"), (1, "XScaleR")):
                raw = max(raws[channel], scenario.zero_weigh[channel])
                history[channel][index % WEIGH_HISTORY] = trunc(
                    (raw - scenario.zero_weigh[channel]) * 1000.0 / registry[scale]
                )
            left = trunc_div(sum(history[0]), WEIGH_HISTORY)
            right = trunc_div(sum(history[1]), WEIGH_HISTORY)
            total = left + right if scenario.plates else left
            if index >= WEIGH_HISTORY - 1 and released - 1.5 <= seconds <= released:
                candidates.add((total, left, right) if scenario.plates else (total,))
        expected.put(f"AxleWeight{axle}", {str(c[0]) for c in candidates})
        if scenario.plates:
            expected.put(f"WWeightL{axle}", {str(c[1]) for c in candidates})
            expected.put(f"WWeightR{axle}", {str(c[2]) for c in candidates})


def suspension(scenario, registry, transcript, stored, expected):
    """Each wheel's run: its short lines from its "a" or "b" to "usp"."""
    starts = sorted(transcript.received("a") + transcript.received("b"))
    ratios = {}
    wheels = ((1, "L"), (1, "R"), (2, "L"), (2, "R"))
    for start, (axle, side) in zip(starts, wheels):
        end = next(
            i
            for i, e in enumerate(transcript.entries)
            if i > start and e[1] == "send" and is_status(e[2], "usp")
        )
        channel = 0 if side == "L" else 1
        scale = int(registry["XScaleL" if side == "L" else "XScaleR"])

        def kg(text):
            return trunc_div((int(text[-4:]) - scenario.zero_weigh[channel]) * 1000, scale)

        samples = [kg(text) for _, text in transcript.sent(start, end) if SHORT_LINE.search(text)]
        static = int(stored[f"WWeight{side}{axle}"])
        if static < 81:
            continue
        lowest = static
        for v in samples:
            if 5 <= v < lowest:
                lowest = v
        series = ""
        for v in samples[:5500]:
            if v == 0:
                break
            series += f"{v} "
        ratio = float32(lowest * 100.0 / static)
        ratios[(axle, side)] = {ratio}
        expected.put(f"Absorb{side}{axle}", {one_decimal(ratio)})
        expected.put(f"SuspSer{side}{axle}", {series})
    # The last wheel's run gives the imbalance of both axles; a wheel too light to be rated
    # in this test counts 0, not a ratio of an earlier vehicle.
    if len(starts) < len(wheels):
        return
    for axle in (1, 2):
        lefts, rights = ratios.get((axle, "L"), {0.0}), ratios.get((axle, "R"), {0.0})
        expected.put(f"AbsorbX{axle}", {absorb_imbalance(l, r) for l in lefts for r in rights})


def absorb_imbalance(left, right):
    if left > right and left >= 1:
        x = abs(left - right) * 100 / left
    elif right >= 1:
        x = abs(left - right) * 100 / right
    else:
        x = 100
    return one_decimal(x)


def brake_attempts(transcript):
    """Every attempt of each brake run, in order: {run: [(axle, kind, index of its "B")]}."""
    runs = {}
    for index in transcript.received("B"):
        words = transcript.entries[index][3].split()
        if words[:1] == ["brake"]:
            runs.setdefault(int(words[1]), []).append((int(words[3]), words[4], index))
    return runs


def stopped_unbraked(sent, kind, spin_up):
    """Whether the tester's "BS" ended the attempt before braking began, so that it is
    measured again or given up. A park brake brakes from the spin-up's last value line on, so a
    "BS" after it ends the braking, which is then stored; a service brake brakes only after
    its rolling resistance."""
    stop = next((i for i, (_, text) in enumerate(sent) if is_status(text, "BS")), None)
    if stop is None:
        return False
    return kind == "service" or len(value_lines(sent[:stop], "B")) < spin_up


def brake_forces(scenario, registry, lines):
    forces = []
    for _, left, right in lines:
        pair = []
        for channel, scale in ((0, "BScaleL"), (1, "BScaleR")):
            raw = max((left, right)[channel], scenario.zero_brake[channel])
            pair.append(trunc((raw - scenario.zero_brake[channel]) * 9050.0 / registry[scale]))
        forces.append(tuple(pair))
    return forces


def first_largest(pairs, key):
    best = None
    for pair in pairs:
        if best is None or key(pair) > key(best):
            best = pair
    return best


def brakes(scenario, registry, settings, transcript, stored, expected, wastebook):
    """The brake columns of each run. Every braked attempt stores its result, and a retest's
    statement leaves out the ratios of the difference when its forces are equal, so those of an
    earlier attempt of the run stay."""
    spin_up = int(settings.get(("tm_limit", "startresafter"), 30))
    for run, attempts in sorted(brake_attempts(transcript).items()):
        kept = {}
        for (axle, kind, start), after in itertools.zip_longest(attempts, attempts[1:]):
            following = after[2] if after else len(transcript.entries)
            found = brake_attempt(
                scenario, registry, transcript, stored, wastebook, spin_up, axle, kind, start,
                following,
            )
            for column in set(kept) | set(found or {}):
                texts = (found or {}).get(column, {None})
                if None in texts:
                    texts = (texts - {None}) | kept.get(column, {None})
                kept[column] = texts
        for column, texts in kept.items():
            if texts != {None}:
                expected.put(column, texts)


def brake_attempt(scenario, registry, transcript, stored, wastebook, spin_up, axle, kind, start,
                  following):
    """{column: texts} that the attempt from its "B" at start stored, a text None where a
    timing leaves the column out; None when it stored nothing: the wheels came off centre
    before the rollers turned, or the tester stopped it before braking."""
    rolling = transcript.next_received(start, "5")
    if rolling > following:
        return None
    end = transcript.next_received(rolling, "I")
    # The rollers' lines until the program stopped them.
    sent = transcript.sent(rolling, end)
    if stopped_unbraked(sent, kind, spin_up):
        return None
    lines = value_lines(sent, "B")[spin_up:]
    forces = brake_forces(scenario, registry, lines)
    n = axle
    if kind == "park":
        left, right = first_largest(forces, sum)
        return {f"PFLAx{n}": {str(left)}, f"PFRAx{n}": {str(right)}}
    stopped_at = transcript.entries[end][0] if end < len(transcript.entries) else None
    times = [seconds for seconds, *_ in lines]
    found = {}
    phases = brake_phases(times, stopped_at)
    resistance = resistance_candidates(forces, times)
    stores = [
        list(service_brake(figures, resistance, stored, axle, wastebook))
        for figures in braking_figures(forces, phases)
    ]
    for columns in stores:
        for column, text in columns:
            found.setdefault(column, set()).add(text)
    # A column that some of the timings leave out (the ratios of the difference when both
    # forces come out equal) may also be empty.
    for column, texts in found.items():
        if any(all(c != column for c, _ in columns) for columns in stores):
            texts.add(None)
    for drawn in {drawn for drawn, _ in phases}:
        curve = forces[max(0, drawn - 700) : drawn]
        pad = [(0, 0)] * (700 - len(curve))
        for channel, side in ((0, "L"), (1, "R")):
            text = "".join(f"{p[channel]} " for p in pad + curve)
            found.setdefault(f"BF{side}SerialAx{axle}", set()).add(text)
    return found


# Lines the board sent this long before it received "I" may not have reached the program.
IN_FLIGHT = 0.15


def brake_phases(times, stopped_at):
    """Each (lines drawn, first line of braking) that the line's clock allows: the curve holds
    every line since the rolling resistance began, but for those still on their way when the
    program stopped the rollers; braking begins 4.2 s into it."""
    ends = {len(times)}
    if stopped_at is not None:
        ends |= {i for i, t in enumerate(times) if t >= stopped_at - IN_FLIGHT}
    starts = {i for i, t in enumerate(times) if 3.9 <= t - times[0] <= 4.6} or {len(times)}
    return {(e, min(b, e)) for e in ends for b in starts}


def braking_figures(forces, phases):
    """For each braking phase (lines drawn, first line of braking), the first pair of the
    largest sum and the first pair of the largest difference, (0, 0) each when it has no
    line; each different outcome once. A phase's figures follow from those of the phase one
    line shorter, so each start is walked once to its furthest end."""
    ends = {}
    for drawn, braking in phases:
        ends.setdefault(braking, set()).add(drawn)
    outcomes = set()
    for braking, drawn in ends.items():
        best = most = None
        for index in range(braking, max(drawn) + 1):
            if index in drawn:
                outcomes.add((best or (0, 0), most or (0, 0)))
            if index == len(forces):
                break
            pair = forces[index]
            if best is None or sum(pair) > sum(best):
                best = pair
            if most is None or abs(pair[0] - pair[1]) > abs(most[0] - most[1]):
                most = pair
    return outcomes


def service_brake(figures, resistance, stored, axle, wastebook):
    """(column, text) of the service brake, but for its curve, for the figures of one braking
    phase (braking_figures); a column comes once for each value the rolling resistance's
    timing allows."""
    n = axle
    (left, right), (d_left, d_right) = figures
    weight = int(stored[f"AxleWeight{axle}"])
    yield f"BFLAx{n}", str(left)
    yield f"BFRAx{n}", str(right)
    for r in resistance:
        yield f"ResLAx{n}", str(r[0])
        yield f"ResRAx{n}", str(r[1])
    x, d = abs(left - right), abs(d_left - d_right)
    if weight >= 10:
        newtons = weight * 9.8
        yield f"opBEffAx{n}", one_decimal((left + right) * 100 / newtons)
        for r in resistance:
            yield f"opResRatioLAx{n}", one_decimal(r[0] * 100 / newtons)
            yield f"opResRatioRAx{n}", one_decimal(r[1] * 100 / newtons)
        yield f"opXRatioAxW{n}", one_decimal(d * 100 / newtons)
        yield f"opXAtMaxBFAx{n}", str(x)
        yield f"opXRatioAtMaxBFAxW{n}", one_decimal(x * 100 / newtons)
    yield f"MaxDiffAx{n}", str(d)
    yield f"BFLAtMaxDiffAx{n}", str(d_left)
    yield f"BFRAtMaxDiffAx{n}", str(d_right)
    larger = max(left, right)
    if left != right and larger > (10 if wastebook else 0):
        yield f"opXRatioAxF{n}", one_decimal(d * 100.0 / larger)
        yield f"opXRatioAtMaxBFAxF{n}", one_decimal(x * 100.0 / larger)


def resistance_candidates(curve, times):
    """The rolling resistance for each end of its 4.2 s that the line's clock allows: the
    largest moving average over RES_COUNT lines, however small."""
    candidates = set()
    history = [(0, 0)] * RES_COUNT
    most = [0, 0]
    for index, pair in enumerate(curve):
        history[index % RES_COUNT] = pair
        for channel in (0, 1):
            average = trunc(float32(sum(p[channel] for p in history)) / RES_COUNT)
            most[channel] = max(most[channel], average)
        if 3.9 <= times[index] - times[0] <= 4.6:
            candidates.add(tuple(most))
    return candidates


# --- the database ----------------------------------------------------------------------------


def row_of(database, table, where, value):
    with sqlite3.connect(database) as connection:
        connection.row_factory = sqlite3.Row
        rows = connection.execute(f'select * from {table} where "{where}" = ?', (value,)).fetchall()
    return rows


def stored_texts(row, columns):
    """Column texts as the program wrote them: ratios with one decimal."""
    texts = {}
    for column in columns:
        value = row[column]
        if value is None:
            texts[column] = None
        elif isinstance(value, float):
            texts[column] = one_decimal(value)
        else:
            texts[column] = str(value)
    return texts


def compare(table, stored, expected, skip):
    """Prints a table of every column; returns the number of mismatches."""
    failures = 0
    print(f"{table}: {'column':<24} {'stored':<14} {'expected':<24} ok")
    for column, value in stored.items():
        if column in skip:
            continue
        wanted = expected.get(column)
        ok = value is None if wanted is None else value in wanted
        failures += not ok
        if value is None and wanted is None:
            continue
        shown = "NULL" if value is None else value
        want = "NULL" if wanted is None else " | ".join(sorted(w or "NULL" for w in wanted))
        if len(shown) > 14:
            shown = f"{len(shown.split())} values"
        if len(want) > 24:
            one = next(iter(wanted))
            want = f"{len(one.split())} values" if len(wanted) == 1 else "any of several"
        print(f"{table}: {column:<24} {shown:<14} {want:<24} {'ok' if ok else 'MISMATCH'}")
    for column in expected:
        if column not in stored:
            print(f"{table}: {column:<24} no such column")
            failures += 1
    return failures


def measured_results(scenario, registry, settings, transcript, raw):
    """The columns of everything but the brakes."""
    expected = Expected()
    expected.put("RegisterNumber", scenario.plate)
    expected.put("RepeatTimes", "2")
    if transcript.received("c"):
        side_slip(scenario, registry, settings, transcript, expected)
    weighing(scenario, registry, transcript, expected)
    if transcript.received("a"):
        suspension(scenario, registry, transcript, raw, expected)
    return expected


def workdata_results(scenario, registry, settings, transcript, raw, measured):
    """Every column the workdata row must hold, the brakes included."""
    workdata_expected = dict(measured.values)
    brake_expected = Expected()
    brakes(scenario, registry, settings, transcript, raw, brake_expected, wastebook=False)
    workdata_expected.update(brake_expected.values)
    return workdata_expected


def inspection_of(args):
    """The scenario, registry values, settings and transcript of an inspection, and its
    vehicle's workdata row; None for the row, told, when there is not exactly one."""
    scenario = Scenario(args.scenario)
    rows = row_of(args.database, "workdata", "RegisterNumber", scenario.plate)
    if len(rows) != 1:
        print(f"workdata: {len(rows)} rows of {scenario.plate}, not one")
    return (
        scenario,
        read_registry(args.registry),
        read_settings(args.settings),
        Transcript(args.transcript, args.vehicle),
        rows[0] if len(rows) == 1 else None,
    )


def check(args):
    scenario, registry, settings, transcript, row = inspection_of(args)
    if row is None:
        return 1
    columns = row.keys()
    stored = stored_texts(row, columns)
    raw = {c: row[c] for c in columns}

    expected = measured_results(scenario, registry, settings, transcript, raw)
    workdata_expected = workdata_results(scenario, registry, settings, transcript, raw, expected)
    failures = compare("workdata", stored, workdata_expected, skip={"TestDateTime"})
    if row["TestDateTime"] is None:
        print("workdata: no TestDateTime")
        failures += 1

    if settings.get(("behavior", "recordwasterbook")) == "yes":
        history = row_of(args.database, "wastebook", "TestDateTime", row["TestDateTime"])
        if len(history) != 1:
            print(f"wastebook: {len(history)} rows of the test at {row['TestDateTime']}, not one")
            return failures + 1
        # Weighing writes no history, nor does the test counter go there; the row's other
        # columns are the results of this test.
        wastebook_expected = {
            c: v
            for c, v in expected.values.items()
            if not re.match(r"(AxleWeight|WWeight|RepeatTimes)", c)
        }
        brake_history = Expected()
        brakes(scenario, registry, settings, transcript, raw, brake_history, wastebook=True)
        wastebook_expected.update(brake_history.values)
        history_row = history[0]
        failures += compare(
            "wastebook",
            stored_texts(history_row, history_row.keys()),
            wastebook_expected,
            skip={"TestDateTime"},
        )
        # Both rows take their curves from the same ring at the same moment.
        for column in history_row.keys():
            if re.fullmatch(r"BF[LR]SerialAx\d+", column) and history_row[column] != row[column]:
                print(f"wastebook: {column} is not the curve of the workdata row")
                failures += 1
    print(f"{failures} mismatches")
    return 1 if failures else 0


# --- the report --------------------------------------------------------------------------


def png(path, width, height, pixels):
    """An RGB picture from rows of (r, g, b) tuples."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    Path(path).write_bytes(
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def draw_curves(path, left, right):
    """Left (green) and right (amber) force over the 700 slots, with a grid every 1000 N."""
    width, height, margin = 720, 320, 10
    top = max(max(left + right, default=0), 1000)
    pixels = [[(0, 0, 0)] * width for _ in range(height)]
    step = (height - 2 * margin) / top
    for newtons in range(0, top + 1, 1000):
        y = height - margin - round(newtons * step)
        pixels[y] = [(50, 50, 50)] * width
    for values, colour in ((left, (60, 220, 60)), (right, (240, 200, 40))):
        previous = None
        for slot, newtons in enumerate(values):
            x, y = margin + slot, height - margin - round(newtons * step)
            span = range(min(y, previous), max(y, previous) + 1) if previous is not None else [y]
            for row in span:
                pixels[row][x] = colour
            previous = y
    png(path, width, height, pixels)


def report(args):
    rows = row_of(args.database, "workdata", "RegisterNumber", args.plate)
    if not rows:
        print(f"no workdata row of {args.plate}")
        return 1
    row = rows[0]
    print(f"{'column':<24} value")
    for column, value in stored_texts(row, row.keys()).items():
        if value is None:
            continue
        if "Serial" in column or "SuspSer" in column:
            numbers = [int(v) for v in value.split()]
            value = f"{len(numbers)} values, {min(numbers)} to {max(numbers)}"
        print(f"{column:<24} {value}")
    Path(args.out).mkdir(parents=True, exist_ok=True)
    for axle in range(1, 7):
        left, right = row[f"BFLSerialAx{axle}"], row[f"BFRSerialAx{axle}"]
        if left and right:
            picture = Path(args.out) / f"brake-axle{axle}.png"
            draw_curves(picture, [int(v) for v in left.split()], [int(v) for v in right.split()])
            print(f"brake force curve of axle {axle}: {picture}")
    return 0


# --- the printed report ---------------------------------------------------------------------

PASSED, FAILED, NOT_TESTED = "passed", "failed", "nottested"


def judged(passed):
    return PASSED if passed else FAILED


def imbalance(left, right):
    larger = max(left, right)
    return float32(abs(left - right) * 100 / larger) if larger else 0.0


def report_items(scenario, expected):
    """The report's items as the line judges them, from the results worked out from the
    scenario and the transcript: {item: [(words its printed line shows, verdict)]}, one
    choice for each value the line's timing allows."""
    axles = range(1, len(scenario.axles) + 1)

    items = {}
    for value in expected.get("SideSlip1", ()):
        items.setdefault("side slip", []).append((["1", value], judged(abs(float(value)) <= 5)))
    for n in axles:
        for column, passes in (
            (f"AbsorbL{n}", lambda v: v >= 40),
            (f"AbsorbR{n}", lambda v: v >= 40),
            (f"AbsorbX{n}", lambda v: v <= 15),
        ):
            for value in expected.get(column, ()):
                items.setdefault(column, []).append(([str(n), value], judged(passes(float(value)))))

    def forces(kind, n):
        """Each (left, right) the line's timing allows; empty when the axle has none."""
        lefts, rights = expected.get(f"{kind}LAx{n}", ()), expected.get(f"{kind}RAx{n}", ())
        return sorted({(int(left), int(right)) for left in lefts for right in rights})

    # The vehicle's weight for each choice of the axle weights.
    weights = {
        sum(int(w) for w in choice)
        for choice in itertools.product(*(expected.get(f"AxleWeight{n}", ()) for n in axles))
    }
    for n in axles:
        services, parks = forces("BF", n), forces("PF", n)
        if services or parks:
            items[f"brakes of axle {n}"] = [
                (
                    [str(n)] + [str(f) for f in (service or ()) + (park or ())],
                    judged(imbalance(*service) - 25 < 0.06) if service else NOT_TESTED,
                )
                for service in services or [None]
                for park in parks or [None]
            ]
    for kind, item, minimum in (("BF", "vehicleservice", 59.96), ("PF", "vehiclepark", 20.06)):
        braked = [forces(kind, n) for n in axles]
        if kind == "PF":
            braked = [f for f in braked if f]
        if braked and all(braked):
            totals = {sum(sum(pair) for pair in choice) for choice in itertools.product(*braked)}
            items[item] = [
                ([str(force), str(weight)], judged(force * 100 / (weight * 9.8) >= minimum))
                for force in sorted(totals)
                for weight in sorted(weights)
                if weight > 0
            ]
    # Failed when an item fails whatever the timing; either way when an item may fail.
    verdicts = [{v for _, v in choices} for choices in items.values()]
    passed = PASSED if any(PASSED in v for v in verdicts) else NOT_TESTED
    if any(v == {FAILED} for v in verdicts):
        overall = {FAILED}
    elif any(FAILED in v for v in verdicts):
        overall = {FAILED, passed}
    else:
        overall = {passed}
    items["verdict"] = [([], verdict) for verdict in sorted(overall)]
    return items


def report_check(args):
    """The text of the printed report (pdftotext -layout) against the scenario: the plate,
    every brake force the line must have stored and each item's verdict, on the line that
    shows the item. Labels and verdict words are the [report] texts of the settings."""
    scenario, registry, settings, transcript, row = inspection_of(args)
    if row is None:
        return 1
    raw = {c: row[c] for c in row.keys()}
    measured = measured_results(scenario, registry, settings, transcript, raw)
    expected = workdata_results(scenario, registry, settings, transcript, raw, measured)
    text = Path(args.text).read_text()
    lines = [line.split() for line in text.splitlines()]

    def words(key, default):
        return settings.get(("report", key), default).split()

    verdict_words = {
        PASSED: words("passed", "passed"),
        FAILED: words("failed", "failed"),
        NOT_TESTED: words("nottested", "not tested"),
    }
    labels = {
        "vehicleservice": words("vehicleservice", "Service brake force / weight force"),
        "vehiclepark": words("vehiclepark", "Park brake force / weight force"),
        "verdict": [*words("verdict", "Overall verdict")[:-1], words("verdict", "verdict")[-1] + ":"],
    }

    def holds(tokens, wanted):
        """Whether the line's words hold the wanted ones in their order."""
        at = 0
        for token in tokens:
            if at < len(wanted) and token == wanted[at]:
                at += 1
        return at == len(wanted)

    failures = 0
    if scenario.plate not in text:
        print(f"report: no plate {scenario.plate}")
        failures += 1
    for item, choices in report_items(scenario, expected).items():
        shown = [
            line
            for shown, verdict in choices
            for line in lines
            if holds(line, labels.get(item, []) + shown)
        ]
        ok = any(
            holds(line, labels.get(item, []) + shown + verdict_words[verdict])
            for shown, verdict in choices
            for line in lines
        )
        failures += not ok
        wanted = " | ".join(sorted({verdict for _, verdict in choices}))
        print(f"report: {item:<18} {wanted:<10} {'ok' if ok else 'MISMATCH'}  "
              f"{' '.join(shown[0]) if shown else 'no such line'}")
    print(f"report: {failures} mismatches")
    return 1 if failures else 0


def report_item(text, item):
    """The text of the report's cell marked with item, tags and all, or None."""
    found = re.search(f'data-item="{item}">(.*?)</td>', text, re.S)
    return found.group(1) if found else None


def report_seal(args):
    """The report's seal row against the seal row of its plate and test time in sealbook: its
    first eight digits, its number and line, and all 64 digits."""
    text = Path(args.report).read_text(encoding="utf-8")
    plate, tested, shown = (report_item(text, item) for item in ("plate", "tested", "seal"))
    if plate is None or tested is None or shown is None:
        print(f"report-seal: {args.report} lacks its plate, test time or seal row")
        return 1
    plate = html.unescape(plate)
    with sqlite3.connect(args.database) as connection:
        rows = connection.execute(
            'select "Seal", "Sequence", "Line" from sealbook where upper("RegisterNumber") = '
            'upper(?) and "TestDateTime" = ? order by "Line"', (plate, tested)).fetchall()
    if not rows:
        print(f"report-seal: no seal of {plate} tested {tested} in sealbook; the report shows "
              f"{shown!r}")
        return 1
    seal, sequence, line = rows[0]
    hexes = re.findall(r'<span class="seal(short|hex)">([0-9a-f]+)</span>', shown)
    number = re.sub(r"<[^>]*>", " ", shown)
    ok = (hexes == [("short", seal[:8]), ("hex", seal)] and
          re.search(rf"\b{sequence}\b", number) is not None and
          re.search(rf"\b{line}\b", number) is not None)
    print(f"report-seal: {plate} tested {tested}: sealbook {seal} (no. {sequence}, line {line}), "
          f"report {'shows it' if ok else 'MISMATCH: ' + shown}")
    return 0 if ok else 1


def booking(args):
    """What the operator books for the scenario's vehicle, as shell assignments for eval:
    every value quoted, since a plate may hold any character (O'NEIL 7)."""
    scenario = Scenario(args.scenario)
    service = sorted({int(b["axle"][0]) for b in scenario.brakes if b["kind"] == ["service"]})
    park = sorted({int(b["axle"][0]) for b in scenario.brakes if b["kind"] == ["park"]})
    values = {
        "plate": scenario.plate,
        "axles": len(scenario.axles),
        "side_slip": int("side_slip" in scenario.axles[0]),
        "service_axles": " ".join(map(str, service)),
        "park_axles": " ".join(map(str, park)),
        "suspension": int(any("absorption" in a for a in scenario.axles)),
    }
    for name, value in values.items():
        print(f"{name}={shlex.quote(str(value))}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    checking = commands.add_parser("check")
    for name in ("scenario", "transcript", "database", "registry", "settings"):
        checking.add_argument(name)
    checking.add_argument("--vehicle", type=int, help="of a day's transcript, vehicle N's part")
    reporting = commands.add_parser("report")
    for name in ("database", "plate", "out"):
        reporting.add_argument(name)
    commands.add_parser("booking").add_argument("scenario")
    report_checking = commands.add_parser("report-check")
    for name in ("scenario", "transcript", "database", "registry", "settings", "text"):
        report_checking.add_argument(name)
    report_checking.add_argument("--vehicle", type=int, help="as for check")
    report_sealing = commands.add_parser("report-seal")
    for name in ("report", "database"):
        report_sealing.add_argument(name)
    args = parser.parse_args()
    commands = {"check": check, "report": report, "booking": booking, "report-check": report_check,
                "report-seal": report_seal}
    return commands[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
