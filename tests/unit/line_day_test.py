#!/usr/bin/env python3
"""The day's scripts without the rig: a vehicle's part of a day's transcript, each vehicle's
scenario on the day's stands, and the overall verdict of a written report."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parents[2] / "scripts"
sys.path.insert(0, str(SCRIPTS))
from inspection_results import Transcript, read_scenario, vehicle_part  # noqa: E402

DAY_TRANSCRIPT = """\
0.100000 recv I
1.000000 recv 6 vehicle leaves
1.100000 vehicle 1 B-KX 4127 car_passes.ini
1.100000 recv S
1.200000 send S50000210
9.000000 recv c axle 1
20.000000 recv 6 vehicle leaves
30.000000 vehicle 2 HB-TR 8812 truck_retest.ini
30.000000 recv S
31.000000 recv c axle 1
40.000000 recv 6 vehicle leaves
50.000000 day over vehicle 2 again
50.000000 recv S
"""

PLATES = """\
[vehicle]
plate = B-KX 4127

[line]
weigher = plates
seed = 5

[zero]
side_slip = 5000
brake = 120 118
weigh = 210 205

[scale]
weigh = 3500 3500

[axle]
load = 480 470
"""

DEDICATED = """\
[vehicle]
plate = HB TR 8812

[zero]
side_slip = 5020
brake = 95 101
weigh = 180 176

[scale]
weigh = 2000 2000
brake = 5000 5000

[axle]
load = 1300 1250
"""

NO_SCALE = """\
[vehicle]
plate = M-GU 301

[line]
noise = 7

[zero]
side_slip = 4990
brake = 130 125
weigh = 200 198

[axle]
load = 450 440
"""


def prepare(folder, *scenarios, unique=False):
    """Writes the scenarios and a day of them, runs prepare; (status, printed lines, errors)."""
    for name, text in scenarios:
        (folder / name).write_text(text)
    (folder / "day.txt").write_text(
        "# a day\n" + "\n".join(f"  {name}  # vehicle" for name, _ in scenarios) + "\n\n"
    )
    result = subprocess.run(
        [sys.executable, str(SCRIPTS / "line_day.py"), "prepare", str(folder / "day.txt"),
         str(folder / "played")] + (["--unique-plates"] if unique else []),
        capture_output=True, text=True,
    )
    return result.returncode, result.stdout.splitlines(), result.stderr


class VehiclePart(unittest.TestCase):
    def test_each_vehicle_from_its_line_to_the_next(self):
        lines = DAY_TRANSCRIPT.splitlines()
        cases = [
            (1, 1.1, 20.0, ["S", "S50000210", "c", "6"]),
            (2, 30.0, 40.0, ["S", "c", "6"]),
        ]
        for vehicle, first, last, texts in cases:
            with self.subTest(vehicle=vehicle):
                part = vehicle_part(lines, vehicle)
                self.assertEqual(float(part[0].split()[0]), first)
                self.assertEqual(float(part[-1].split()[0]), last)
                with tempfile.NamedTemporaryFile("w", suffix=".txt") as file:
                    file.write(DAY_TRANSCRIPT)
                    file.flush()
                    entries = Transcript(file.name, vehicle).entries
                self.assertEqual([e[2] for e in entries if e[1] in ("recv", "send")], texts)

    def test_a_vehicle_the_day_did_not_play(self):
        with self.assertRaises(SystemExit):
            vehicle_part(DAY_TRANSCRIPT.splitlines(), 3)


class Prepare(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())

    def played(self, name):
        return dict(read_scenario(self.folder / "played" / name))

    def test_every_vehicle_on_the_first_ones_stands(self):
        status, lines, errors = prepare(
            self.folder, ("car.ini", PLATES), ("truck.ini", DEDICATED), ("given_up.ini", NO_SCALE)
        )
        self.assertEqual(status, 0, errors)
        self.assertEqual([line.split("\t")[::2] for line in lines],
                         [["1", "car.ini"], ["2", "truck.ini"], ["3", "given_up.ini"]])
        for name, line in (("02-truck.ini", {"weigher": ["plates"]}),
                           ("03-given_up.ini", {"weigher": ["plates"], "noise": ["7"]})):
            with self.subTest(name=name):
                sections = self.played(name)
                self.assertEqual(sections["line"], line)
                self.assertEqual(sections["scale"], {"weigh": ["3500", "3500"]})
                self.assertEqual(sections["zero"], dict(read_scenario(
                    self.folder / name[3:])).get("zero"))
        self.assertEqual((self.folder / "played" / "day.txt").read_text().split(),
                         ["01-car.ini", "02-truck.ini", "03-given_up.ini"])

    def test_default_stands_take_the_scale_away(self):
        status, _, errors = prepare(self.folder, ("given_up.ini", NO_SCALE), ("car.ini", PLATES))
        self.assertEqual(status, 0, errors)
        sections = self.played("02-car.ini")
        self.assertNotIn("scale", sections)
        self.assertEqual(sections["line"], {"weigher": ["dedicated"], "seed": ["5"]})

    def test_plates(self):
        cases = [
            (False, 1, []),
            (True, 0, ["D01 B-KX 4127", "D02 B-KX 4127"]),
        ]
        for unique, status, plates in cases:
            with self.subTest(unique=unique):
                got, lines, errors = prepare(
                    Path(tempfile.mkdtemp()), ("a.ini", PLATES), ("b.ini", PLATES), unique=unique
                )
                self.assertEqual(got, status)
                self.assertEqual([line.split("\t")[3] for line in lines], plates)
                if not unique:
                    self.assertIn("the plate B-KX 4127 comes twice", errors)


class Verdict(unittest.TestCase):
    def test_the_overall_verdict_not_an_items(self):
        cases = [("passed", "passed"), ("failed", "failed"), ("notTested", "not tested")]
        for span, printed in cases:
            with self.subTest(span=span):
                report = Path(tempfile.mkdtemp()) / "report.html"
                report.write_text(
                    '<td><span class="failed">F</span></td>\n'
                    f'<p class="verdict" data-item="overall">Verdict: <span class="{span}">'
                    "x</span></p>"
                )
                result = subprocess.run(
                    [sys.executable, str(SCRIPTS / "line_day.py"), "verdict", str(report)],
                    capture_output=True, text=True,
                )
                self.assertEqual(result.stdout.strip(), printed)


if __name__ == "__main__":
    unittest.main()
