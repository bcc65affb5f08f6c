#!/usr/bin/env python3
"""Random vehicles for the line: valid scenario files made from a seed.

Each line of the run is one program start with its stands (weigher on the suspension plates or
dedicated, zero readings and scale factors, the same for all its vehicles); its vehicles come
one after another, each with a plate of its own (L01-0001: line, vehicle): 2 to 6 axles (the
line weighs and brakes five at most; a sixth rolls through), wheel loads from a light car's to
a truck's within the weigher's range, a side slip within the plate's, absorptions on the first
two axles (plates only; now and then a wheel too light to be rated), service brakes of each
axle with their rolling resistance below or above 20 N, forces within the tester's range that
rise over 0.3 to 2.5 s, unequal ones that fail and are tested again, attempts off centre and
attempts the tester stops (three give the axle up), park brakes on any axles, a vehicle that
never reports that it left, and noise and split lines on the serial line.
Usage: random_vehicles.py SEED COUNT DIR [--lines N] [--first-line L]
  writes COUNT vehicles spread over N lines (default 2; odd lines weigh on the plates, even
  ones on a dedicated weigher) as DIR/line-L/scenarios/PLATE.ini, and DIR/vehicles.tsv: each
  vehicle's plate and the axle count its model is booked with.
"""

import argparse
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from vehicle_scenarios import plate_of, text_of  # noqa: E402

# The board's raw readings: four digits; the suspension's short lines begin with 0 to 3.
LARGEST_RAW = 9999
LARGEST_SUSPENSION_RAW = 3999
WEIGH_PER, BRAKE_PER, SIDE_SLIP_PER = 1000, 9050, 100
# The line weighs axles heavier than this (AxleWeightLimit), and rates wheels from this load.
LIGHTEST_AXLE = 130
RATED_WHEEL = 81
BOOKED_AXLES_MOST = 5


def raw_for(value, zero, scale, per):
    """The raw reading linesim sends for a value (rounded up, away from the zero)."""
    step = (abs(value) * scale + per - 1) // per
    return zero + (-step if value < 0 else step)


class Stands:
    """A line's stands: what every vehicle of one program start shares."""

    def __init__(self, rng, plates):
        self.plates = plates
        self.zero_side_slip = rng.randint(4800, 5200)
        self.zero_brake = [rng.randint(60, 160), rng.randint(60, 160)]
        self.zero_weigh = [rng.randint(150, 260), rng.randint(150, 260)]
        self.scale_side_slip = rng.choice([5000, 8000, 10000])
        # Plates: a car's wheel swinging to twice its load stays on a short line. Dedicated:
        # a truck's axle, or a coarser channel for a lighter one.
        if plates:
            weigh = rng.choice([3000, 3500, 4000])
        else:
            weigh = rng.choice([1000, 1200, 2000, 4000])
        self.scale_weigh = [weigh, weigh + rng.choice([0, 0, 50, -50])]
        brake = rng.choice([3500, 5000, 9050, 10000])
        self.scale_brake = [brake, brake + rng.choice([0, 0, 100, -100])]

    def weighs(self, left, right):
        zl, zr = self.zero_weigh
        sl, sr = self.scale_weigh
        if self.plates:
            return (raw_for(left, zl, sl, WEIGH_PER) <= LARGEST_RAW
                    and raw_for(right, zr, sr, WEIGH_PER) <= LARGEST_RAW)
        return raw_for(left + right, zl, sl, WEIGH_PER) <= LARGEST_RAW

    def shakes(self, left, right):
        """Whether a suspension run of these wheels fits the short lines."""
        zl, zr = self.zero_weigh
        sl, sr = self.scale_weigh
        return (raw_for(2 * left, zl, sl, WEIGH_PER) <= LARGEST_SUSPENSION_RAW
                and raw_for(2 * right, zr, sr, WEIGH_PER) <= LARGEST_SUSPENSION_RAW)

    def largest_wheel_force(self):
        """N, with room above it: a tester is not run at the end of its range."""
        return min((LARGEST_RAW - z) * BRAKE_PER // s for z, s in
                   zip(self.zero_brake, self.scale_brake)) * 9 // 10

    def largest_side_slip(self):
        """m/km in tenths, either way."""
        room = min(LARGEST_RAW - self.zero_side_slip, self.zero_side_slip)
        return min(99, room * SIDE_SLIP_PER // self.scale_side_slip - 1)

    def sections(self):
        return [
            ("zero", {
                "side_slip": [str(self.zero_side_slip)],
                "brake": [str(v) for v in self.zero_brake],
                "weigh": [str(v) for v in self.zero_weigh],
            }),
            ("scale", {
                "side_slip": [str(self.scale_side_slip)],
                "brake": [str(v) for v in self.scale_brake],
                "weigh": [str(v) for v in self.scale_weigh],
            }),
        ]


def wheel_loads(rng, stands, axles, light):
    """Wheel loads per axle, kg, that the weigher reads; a car's, a van's or a truck's."""
    kind = rng.choice(["car", "van", "truck"] if axles <= 3 else ["van", "truck", "truck"])
    wheel = {"car": (180, 520), "van": (350, 900), "truck": (700, 3500)}[kind]
    loads = []
    for axle in range(axles):
        # Lighter each time the weigher cannot read it; a small car's axle it always can.
        for _ in range(50):
            base = rng.randint(*wheel)
            left = base + rng.randint(-40, 40)
            right = base + rng.randint(-40, 40)
            if axle == 1 and light:
                left, right = rng.randint(60, RATED_WHEEL + 1), rng.randint(60, 120)
            if left + right > LIGHTEST_AXLE and stands.weighs(left, right):
                break
            wheel = (wheel[0] // 2 + 60, wheel[1] // 2 + 60)
        else:
            left, right = 200, 200
        loads.append((left, right))
    return loads


def pair(values):
    return [str(v) for v in values]


def brake_forces(rng, stands, axle_load, share):
    """Left and right forces of an axle braking with this share of its weight force."""
    # A heavy axle on a fine channel brakes with less of its weight rather than both wheels
    # at the end of the range.
    most = stands.largest_wheel_force()
    wheel = min(most / 1.15, max(40, axle_load * 9.8 * share / 2))
    return tuple(round(wheel * rng.uniform(0.85, 1.15)) for _ in range(2))


def brake_runs(rng, stands, loads, booked):
    runs = []
    park_axles = set()
    if rng.random() < 0.75:
        park_axles = {a for a in range(1, booked + 1) if rng.random() < 0.45} or {rng.randint(
            1, booked)}
    for axle in range(1, booked + 1):
        load = sum(loads[axle - 1])
        if rng.random() < 0.9:
            run = {"axle": [str(axle)], "kind": ["service"]}
            run["force"] = pair(brake_forces(rng, stands, load, rng.uniform(0.3, 0.95)))
            if rng.random() < 0.8:
                run["rise"] = [f"{rng.uniform(0.3, 2.5):.1f}"]
            resistance = rng.choice([(2, 19), (2, 19), (20, 60), (40, 150)])
            run["resistance"] = pair(
                min(stands.largest_wheel_force(), rng.randint(*resistance)) for _ in range(2))
            if rng.random() < 0.2:
                strong, weak = brake_forces(rng, stands, load, rng.uniform(0.3, 0.8))
                weak = round(strong * rng.uniform(0.2, 0.6))
                run["imbalance"] = pair((strong, weak) if rng.random() < 0.5 else (weak, strong))
                run["fails"] = [str(rng.choice([1, 1, 2]))]
            add_faults(rng, run)
            runs.append(run)
        if axle in park_axles:
            run = {"axle": [str(axle)], "kind": ["park"]}
            run["force"] = pair(brake_forces(rng, stands, load, rng.uniform(0.1, 0.45)))
            if rng.random() < 0.5:
                run["rise"] = [f"{rng.uniform(0.3, 2.0):.1f}"]
            add_faults(rng, run)
            runs.append(run)
    return runs


def add_faults(rng, run):
    if rng.random() < 0.12:
        run["stops"] = [str(rng.choice([1, 2, 3]))]
    if rng.random() < 0.1:
        run["off_centre"] = [str(rng.choice([1, 2]))]


def vehicle(rng, stands, plate, seed):
    axles = rng.choices([2, 3, 4, 5, 6], weights=[45, 25, 14, 10, 6])[0]
    booked = min(axles, BOOKED_AXLES_MOST)
    suspension = stands.plates and rng.random() < 0.7
    light = suspension and rng.random() < 0.12
    loads = wheel_loads(rng, stands, axles, light)
    if suspension and not all(stands.shakes(*loads[a]) for a in (0, 1)):
        # A car's front axles, light enough for the plates to shake them.
        loads[0] = (rng.randint(180, 480), rng.randint(180, 480))
        if not light:
            loads[1] = (rng.randint(180, 480), rng.randint(180, 480))
        suspension = all(stands.shakes(*loads[a]) for a in (0, 1))
    line = {"weigher": ["plates" if stands.plates else "dedicated"], "seed": [str(seed)]}
    if rng.random() < 0.3:
        line["noise"] = [str(rng.randint(5, 60))]
    if rng.random() < 0.3:
        line["split"] = [str(rng.randint(4, 40))]
    if rng.random() < 0.2:
        line["pace"] = pair(sorted(rng.sample(range(8, 25), 2)))
    sections = [("vehicle", {"plate": [plate]}), ("line", line)] + stands.sections()
    slip = stands.largest_side_slip()
    for index, (left, right) in enumerate(loads):
        axle = {"load": pair((left, right))}
        if index == 0:
            axle["side_slip"] = [f"{rng.randint(-slip, slip) / 10:.1f}"]
        if suspension and index < 2:
            axle["absorption"] = pair(rng.randint(5, 95) for _ in range(2))
        sections.append(("axle", axle))
    runs = brake_runs(rng, stands, loads, booked)
    if runs and rng.random() < 0.05:
        runs[-1]["leaves"] = ["no"]
    sections += [("brake", run) for run in runs]
    return sections, booked


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("seed", type=int)
    parser.add_argument("count", type=int)
    parser.add_argument("dir", type=Path)
    parser.add_argument("--lines", type=int, default=2)
    parser.add_argument("--first-line", type=int, default=1)
    args = parser.parse_args()
    if args.count < 1 or not 1 <= args.lines <= args.count or args.first_line < 1 or (
            args.first_line + args.lines - 1 > 99):
        parser.error("COUNT at least 1, 1 to COUNT lines, line numbers 1 to 99")
    rng = random.Random(args.seed)
    booking = []
    for n in range(args.lines):
        line = args.first_line + n
        stands = Stands(rng, plates=n % 2 == 0)
        folder = args.dir / f"line-{line}" / "scenarios"
        folder.mkdir(parents=True, exist_ok=True)
        count = args.count // args.lines + (n < args.count % args.lines)
        for number in range(1, count + 1):
            plate = plate_of(line, number)
            sections, booked = vehicle(rng, stands, plate, rng.randint(1, 10**9))
            (folder / f"{plate}.ini").write_text(
                f"# Random vehicle {number} of line {line}, seed {args.seed}.\n" +
                text_of(sections))
            booking.append(f"{plate}\t{booked}\n")
    with open(args.dir / "vehicles.tsv", "a") as out:
        out.writelines(booking)
    return 0


if __name__ == "__main__":
    sys.exit(main())
