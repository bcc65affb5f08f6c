#!/usr/bin/env python3
"""The vehicles of the load test: one scenario file per vehicle, derived from a base scenario.

Each vehicle gets its plate (L01-0001: line, vehicle), a seed of its own for the board's line
timing, and values of its own within ranges that keep the base scenario's course (the same
items, attempts and verdicts): wheel loads, the side slip, the absorptions, the brake forces
and the rolling resistance. A value stored in another vehicle's row then shows.
Usage: vehicle_scenarios.py BASE LINES VEHICLES DIR  (writes DIR/line-N/scenarios/PLATE.ini)
"""

import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from inspection_results import read_scenario  # noqa: E402


def plate_of(line, vehicle):
    return f"L{line:02d}-{vehicle:04d}"


def scaled(words, rng, least, most):
    return [str(max(1, round(int(w) * rng.uniform(least, most)))) for w in words]


def unequal(force, resistance, rng):
    """Brake forces whose difference is plainly larger than that of the rolling resistance:
    the results check takes the largest difference over the whole curve, the line over the
    braking alone, and they agree only when braking makes the larger one."""
    left, right = (int(f) for f in force)
    least = abs(int(resistance[0]) - int(resistance[1])) + 50
    if abs(left - right) < least:
        right = left + (1 if right >= left else -1) * (least + rng.randint(0, 100))
    return [str(left), str(right)]


def derive(sections, line, vehicle):
    """The base scenario's sections with this vehicle's values."""
    rng = random.Random(line * 10000 + vehicle)
    derived = []
    for name, keys in sections:
        keys = dict(keys)
        if name == "vehicle":
            keys["plate"] = [plate_of(line, vehicle)]
        elif name == "line":
            keys["seed"] = [str(int(keys.get("seed", ["1"])[0]) + line * 10000 + vehicle)]
        elif name == "axle":
            # Lighter or a little heavier, so that the brakes' share of the weight force stays
            # on the same side of its limits.
            keys["load"] = scaled(keys["load"], rng, 0.90, 1.03)
            if "side_slip" in keys:
                keys["side_slip"] = [f"{rng.randint(-40, 40) / 10:.1f}"]
            if "absorption" in keys:
                shift = rng.randint(-10, 10)
                keys["absorption"] = [
                    str(min(95, max(41, int(a) + shift + rng.randint(-2, 2))))
                    for a in keys["absorption"]
                ]
        elif name == "brake":
            if keys["kind"] == ["service"]:
                resistance = scaled(keys.get("resistance", ["40", "40"]), rng, 0.6, 1.5)
                keys["resistance"] = resistance
                keys["force"] = unequal(scaled(keys["force"], rng, 1.02, 1.15), resistance, rng)
            else:
                keys["force"] = scaled(keys["force"], rng, 0.95, 1.15)
        derived.append((name, keys))
    if not any(name == "line" for name, _ in derived):
        derived.insert(1, ("line", {"seed": [str(1 + line * 10000 + vehicle)]}))
    return derived


def text_of(sections):
    return "".join(
        f"[{name}]\n"
        + "".join(f"{key} = {' '.join(words)}\n" for key, words in keys.items())
        + "\n"
        for name, keys in sections
    )


def main():
    if len(sys.argv) != 5:
        print(__doc__.splitlines()[-1].strip(), file=sys.stderr)
        return 2
    base, lines, vehicles, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), Path(sys.argv[4])
    sections = read_scenario(base)
    for line in range(1, lines + 1):
        folder = out / f"line-{line}" / "scenarios"
        folder.mkdir(parents=True, exist_ok=True)
        for vehicle in range(1, vehicles + 1):
            path = folder / f"{plate_of(line, vehicle)}.ini"
            path.write_text(text_of(derive(sections, line, vehicle)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
