"""The chaos run's checks find what they are there to find. The files of a short real run (testdata/, both
serial protocols) pass them and every kind of damage to them is caught: a row deleted, every other row
deleted, a temperature changed, a row repeated, a row moved to another second, a no-answer row removed;
and 200 random single rows deleted. Synthetic cases for the tick rules, the file form, error.log and
the resources."""

import json
import os
import random
import sys
import tarfile
import tempfile
import time
import unittest
from pathlib import Path

import checks
import plan as planning
import protocol_files
import record as records

T0 = 1_700_000_000  # a whole second
HERE = Path(__file__).resolve().parent
DELETIONS = 200


def stamp(at):
    return time.strftime("%d.%m.%Y %H:%M:%S", time.gmtime(at))


def row(at, temperature="0500,06250"):
    return f'{stamp(at)} ; {temperature} ; 0000,00000;;" 01  01   НАГРЕВ   00:00:16  ------"'


def protocol_text(rows, header=None):
    labels = [f';;;;"{label}: x"' for label in protocol_files.HEADER_LABELS]
    header = header or ([""] + labels + ["", ';;;;"' + "-" * 64 + '"', "", protocol_files.TITLE, ""])
    return "\r\n".join(header + rows) + "\r\n"


def protocol(seconds, name="1010", phase=0.5):
    """A parsed file of rows at the given seconds, opened at the first, its ticks `phase` into a second."""
    opened = time.strftime("%Y-%m-%d-%H-%M-%S", time.gmtime(seconds[0]))
    file = protocol_files.ProtocolFile(f"{name}-{opened}.csv", (0x10, 1, 0), seconds[0], seconds[-1] + phase)
    file.rows = [protocol_files.parse_row(row(at, f"{500 + i:04d},00000")) for i, at in enumerate(seconds)]
    return file


class TickTest(unittest.TestCase):
    def test_cases(self):
        every = list(range(T0, T0 + 20))
        # A tick that crossed a second's boundary while it wrote: the devices written after it have that
        # second twice, the file that ends there only once.
        crossed = every[:18] + [every[19]] + every[19:] + [T0 + 20]
        late = every[:5] + every[6:10] + [every[9]] + every[10:]
        # Ticks just before a second's boundary may fall either side of it; ticks in mid-second may not.
        near, far = 0.97, 0.5
        cases = [
            ("a row every second", every, every, far, 0),
            ("a tick late past a second, the next on time", late, every, near, 0),
            ("the same far from a second's boundary", late, every, far, 0),
            ("a second no device has, far from a boundary", every[:5] + every[6:], every[:5] + every[6:], far, 1),
            ("the first two rows in one second", [every[0]] + every[:19], every, near, 0),
            ("the last row written past a second that others have twice", every[:18] + every[19:], crossed, near, 0),
            ("the last but one row lost", every[:18] + every[19:], every, near, 1),
            ("one row lost", every[:5] + every[6:], every, near, 1),
            ("a second skipped twice without a repeat", every[:5] + every[6:9] + every[10:], every, near, 1),
            ("two rows lost in a row", every[:5] + every[7:], every, near, 1),
            ("a second repeated without one skipped", every[:5] + [every[5]] + every[5:], every, near, 1),
            ("rows out of order", every[:5] + [every[6], every[5]] + every[7:], every, near, 1),
        ]
        for name, seconds, others, phase, expected in cases:
            with self.subTest(name):
                outcome = checks.Outcome()
                checks.check_ticks([protocol(seconds, phase=phase), protocol(others, "1110", phase)], {}, outcome)
                self.assertEqual(len(outcome.problems) > 0, expected > 0, outcome.problems)

    def test_rows_stop_while_the_port_is_down_and_go_on_in_the_same_file(self):
        seconds = list(range(T0, T0 + 5)) + list(range(T0 + 12, T0 + 20))
        key = (0x10, 1, 0)
        for pulled, expected in (({key: [(T0 + 4, T0 + 13)]}, 0), ({key: [(T0 + 6, T0 + 13)]}, 1), ({}, 1)):
            with self.subTest(pulled=pulled):
                outcome = checks.Outcome()
                checks.check_ticks([protocol(seconds)], pulled, outcome)
                self.assertEqual(len(outcome.problems), expected, outcome.problems)

    def test_a_second_no_device_has(self):
        """Near a boundary the whole tick was late; in mid-second it was skipped, every row of it lost."""
        seconds = list(range(T0, T0 + 5)) + list(range(T0 + 6, T0 + 10))
        for phase, expected in ((0.97, 0), (0.5, 2)):
            with self.subTest(phase=phase):
                outcome = checks.Outcome()
                checks.check_ticks([protocol(seconds, phase=phase), protocol(seconds, "1110", phase)], {}, outcome)
                self.assertEqual(len(outcome.problems), expected, outcome.problems)

    def test_the_same_row_twice(self):
        file = protocol(list(range(T0, T0 + 5)))
        file.rows.insert(3, file.rows[2])
        outcome = checks.Outcome()
        checks.check_ticks([file], {}, outcome)
        self.assertEqual(len(outcome.problems), 1, outcome.problems)


class ProtocolFileTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("well formed", protocol_text([row(T0), row(T0 + 1)]), 0),
            ("a header line missing", protocol_text([row(T0)], header=["", ';;;;"Группа: Печь"']), 1),
            ("a torn last row", protocol_text([row(T0)])[:-20], 1),
            ("a no-answer row at the end", protocol_text([row(T0), stamp(T0 + 1) +
                                                          ';;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"']), 0),
            ("a no-answer row in the middle", protocol_text([row(T0), stamp(T0 + 1) +
                                                             ';;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"',
                                                             row(T0 + 2)]), 1),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                path = Path(tempfile.mkdtemp()) / "1010-2023-11-14-22-13-20.csv"
                path.write_bytes(text.encode("cp1251"))
                outcome = checks.Outcome()
                protocol_files.read_protocol(path, outcome)
                self.assertEqual(len(outcome.problems), expected, outcome.problems)

    def test_values_of_a_row(self):
        parsed = protocol_files.parse_row(
            '05.03.2013 14:07:09 ; -003,-50000 ; 0000,00000;;" 03  02   НАГРЕВ   01:02:03  ------"')
        self.assertEqual((parsed.temperature, parsed.program, parsed.step, parsed.phase, parsed.phase_time),
                         (-3.5, 3, 2, 0x20, 3723))
        waiting = protocol_files.parse_row(
            '05.03.2013 14:07:09 ; 0020,00000 ; 0000,00000;;" --  --  ОЖИДАНИЕ  --------  ------"')
        self.assertEqual((waiting.program, waiting.phase, waiting.phase_time), (None, 0, None))


class ErrorLogTest(unittest.TestCase):
    cable = [(T0 + 10, "line unplugged"), (T0 + 13, "line back")]

    def problems(self, messages, life_end=T0 + 30, killed=False):
        path = Path(tempfile.mkdtemp()) / "plant.record"
        path.write_text("".join(f"{int(at * 1000)} {text}\n" for at, text in self.cable))
        outcome = checks.Outcome()
        life = checks.Lifetime(T0, life_end, killed)
        checks.check_error_log(messages, [life], records.read_record(path), outcome)
        return outcome.problems

    def test_cases(self):
        start = (T0, checks.START)
        fault = (T0 + 10, "Ошибка чтения из COM-порта.")
        restore = (T0 + 15, "Восстановление чтения из COM-порта.")
        cases = [
            ("one pair for the pulled cable", [start, fault, restore], T0 + 30, False, 0),
            ("no fault line for it", [start], T0 + 30, False, 1),
            ("never restored", [start, fault], T0 + 30, False, 2),
            ("killed while the cable was out", [start, fault], T0 + 12, True, 0),
            ("a fault while the cable was in",
             [start, fault, restore, (T0 + 25, fault[1]), (T0 + 26, restore[1])], T0 + 30, False, 1),
        ]
        for name, messages, end, killed, expected in cases:
            with self.subTest(name):
                self.assertEqual(len(self.problems(messages, end, killed)), expected)


class ResourcesTest(unittest.TestCase):
    def test_growth_and_descriptors(self):
        cases = [("flat", 0, 20, 0), ("growing", 100, 20, 1), ("leaking descriptors", 0, None, 1)]
        for name, rss_step, fds, expected in cases:
            with self.subTest(name):
                life = checks.Lifetime(T0, T0 + 40, True)
                life.samples = [(T0 + i, 10000 + rss_step * i, 10 + i if fds is None else fds)
                                for i in range(40)]
                outcome = checks.Outcome()
                checks.check_resources([life], 4, outcome)
                self.assertEqual(len(outcome.problems), expected, outcome.problems)


class RealRun:
    """One protocol's folder of the recorded run, read once; files are damaged in memory and only the
    damaged one is parsed again."""

    def __init__(self, work):
        runs = json.loads((work / "runs.json").read_text())
        self.devices = [planning.Device(address, section) for address, section in runs["devices"]]
        self.lifetimes = [checks.Lifetime(**life) for life in runs["lifetimes"]]
        self.timing = checks.read_timing(runs["protocol"], runs["byte_time"])
        self.record = records.read_record(work / "plant.record")
        self.folder = work / "протоколы"
        paths = sorted(self.folder.glob("*.csv"))
        self.texts = {path.name: path.read_bytes().decode("cp1251").split("\r\n") for path in paths}
        self.files = protocol_files.read_protocols(self.folder, None, checks.Outcome())
        self.scratch = Path(tempfile.mkdtemp())

    def problems(self, name=None, lines=None):
        """The problems of the run with file `name` made of `lines` instead. A file that lost its last line
        was last written a tick earlier."""
        outcome = checks.Outcome()
        files = list(self.files)
        if name:
            original = self.folder / name
            path = self.scratch / name
            path.write_bytes("\r\n".join(lines).encode("cp1251"))
            written = original.stat().st_mtime_ns - (10 ** 9 if lines[-2] != self.texts[name][-2] else 0)
            os.utime(path, ns=(written, written))
            files = [protocol_files.read_protocol(path, outcome) if p.name == name else p for p in files]
        checks.check_rows(self.devices, self.record, self.lifetimes, files, self.timing, outcome)
        return outcome

    def came_close_after_a_tick(self, name):
        """Whether the file ends with a no-answer row written so soon after a logging tick that the
        files cannot tell whether the tick came first (checks.CUT)."""
        closing = next(p for p in self.files if p.name == name)
        life = checks.lifetime_of(closing.opened, self.lifetimes)
        grid = checks.tick_grid([p for p in self.files if checks.lifetime_of(p.opened, self.lifetimes) == life])
        return closing.no_answer is not None and (closing.written - grid[0]) % checks.TICK < checks.CUT + grid[1]

    def row_lines(self, name):
        """Indexes of the data rows of a file."""
        return [i for i, line in enumerate(self.texts[name]) if i >= 13 and protocol_files.ROW.match(line)]


class RealRunTest(unittest.TestCase):
    """The files of a short real run: `bench/chaos/run.sh 1` packed with testdata/pack.sh."""

    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp())
        with tarfile.open(HERE / "testdata" / "run.tar.gz") as archive:
            archive.extractall(cls.folder)
        cls.runs = {protocol: RealRun(cls.folder / protocol) for protocol in ("dorvi", "register")}

    def test_the_run_as_it_was_passes(self):
        for protocol, run in self.runs.items():
            with self.subTest(protocol):
                outcome = run.problems()
                self.assertEqual(outcome.problems, [])
                self.assertGreater(outcome.rows_implied, 0)
                self.assertGreaterEqual(outcome.rows_checked, outcome.rows_implied)

    def damaged(self, damage):
        """For each protocol: the longest file's lines as `damage` leaves them, and the run's problems."""
        for protocol, run in self.runs.items():
            name = max(run.texts, key=lambda n: len(run.row_lines(n)))
            lines = list(run.texts[name])
            rows = run.row_lines(name)
            damage(lines, rows)
            with self.subTest(protocol=protocol, file=name):
                self.assertNotEqual(run.problems(name, lines).problems, [], "the damage went unseen")

    def test_one_row_deleted(self):
        self.damaged(lambda lines, rows: lines.pop(rows[len(rows) // 2]))

    def test_every_other_row_deleted(self):
        def damage(lines, rows):
            for i in reversed(rows[1::2]):
                del lines[i]
        self.damaged(damage)

    def test_a_temperature_changed(self):
        def damage(lines, rows):
            line = lines[rows[len(rows) // 2]]
            value = protocol_files.parse_row(line).temperature + 5
            lines[rows[len(rows) // 2]] = line[:22] + f"{int(value):04d},{round(value % 1 * 100000):05d}" + line[32:]
        self.damaged(damage)

    def test_a_row_repeated(self):
        self.damaged(lambda lines, rows: lines.insert(rows[len(rows) // 2], lines[rows[len(rows) // 2]]))

    def test_a_row_moved_to_another_second(self):
        def damage(lines, rows):
            moved, later = rows[len(rows) // 2], rows[len(rows) // 2 + 2]
            lines[moved] = lines[later][:19] + lines[moved][19:]
            lines.insert(later, lines.pop(moved))
        self.damaged(damage)

    def test_a_no_answer_row_removed(self):
        removed = 0
        for protocol, run in self.runs.items():
            for name, text in run.texts.items():
                if len(text) > 1 and protocol_files.NO_ANSWER.match(text[-2]):
                    with self.subTest(protocol=protocol, file=name):
                        problems = run.problems(name, text[:-2] + text[-1:]).problems
                        self.assertNotEqual(problems, [], "a file without its no-answer row went unseen")
                    removed += 1
        self.assertGreater(removed, 0, "the run has no no-answer row to remove")

    def test_random_single_rows_deleted(self):
        """Every one is caught but the last row before a no-answer row that came within checks.CUT of a
        tick: whether that tick came before it, the files cannot tell."""
        rng = random.Random(26)
        choices = [(protocol, name, i) for protocol, run in self.runs.items()
                   for name in run.texts for i in run.row_lines(name)]
        missed, undecidable = [], []
        for protocol, name, i in rng.sample(choices, DELETIONS):
            run = self.runs[protocol]
            lines = list(run.texts[name])
            deleted = lines.pop(i)
            if not run.problems(name, lines).problems:
                last = i == run.row_lines(name)[-1]
                (undecidable if last and run.came_close_after_a_tick(name) else missed).append(
                    f"{protocol}/{name}: {deleted}")
        print(f"\nrandom single-row deletions caught: {DELETIONS - len(missed) - len(undecidable)} of {DELETIONS}"
              f"{''.join(f'; not decidable from the files: {text}' for text in undecidable)}", file=sys.stderr)
        self.assertEqual(missed, [])


if __name__ == "__main__":
    unittest.main()
