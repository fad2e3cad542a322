"""The chaos run's checks find what they are there to find: a lost row, a malformed protocol file, an
unpaired or extra fault line, growing memory. Synthetic files of a few seconds each."""

import tempfile
import time
import unittest
from pathlib import Path

import checks
import plan as planning

T0 = 1_700_000_000  # a whole second


def record(lines):
    path = Path(tempfile.mkdtemp()) / "plant.record"
    path.write_text("".join(f"{int(at * 1000)} {text}\n" for at, text in lines))
    return checks.read_record(path)


def running_record(seconds, events=()):
    """Controller 0x10 running from T0 for `seconds`, with the given event lines."""
    line = "zone 0x10.1 phase=32 program=1 step=1 requests=1 replies=1"
    zone = [(T0 + i * 0.25, line) for i in range(seconds * 4)]
    return record(sorted(zone + list(events)))


def stamp(at):
    return time.strftime("%d.%m.%Y %H:%M:%S", time.gmtime(at))


def row(at):
    return f'{stamp(at)} ; 0500,06250 ; 0000,00000;;" 01  01   НАГРЕВ   00:00:16  ------"'


def protocol_text(rows, header=None):
    labels = [f';;;;"{label}: x"' for label in checks.HEADER_LABELS]
    header = header or ([""] + labels + ["", ';;;;"' + "-" * 64 + '"', "", checks.TITLE, ""])
    return "\r\n".join(header + [row(at) for at in rows]) + "\r\n"


class RowsTest(unittest.TestCase):
    device = planning.Device(0x10, 0)

    def problems(self, rows, events=()):
        outcome = checks.Outcome()
        life = checks.Lifetime(T0, T0 + 30, killed=True)
        rows_of = {self.device.key: set(rows)}
        checks.check_rows([self.device], running_record(30, events), [life], rows_of, outcome)
        return outcome

    def test_cases(self):
        every = [T0 + i for i in range(1, 30)]
        cases = [
            ("a row every second", every, (), 0),
            ("one label skipped by the timer", [t for t in every if t != T0 + 10], (), 0),
            ("two rows lost", [t for t in every if t not in (T0 + 10, T0 + 11)], (), 1),
            ("rows only after a silent spell", [t for t in every if not T0 + 8 <= t <= T0 + 14],
             [(T0 + 8, "command fault 0x10 silent -> ok"), (T0 + 13, "command fault 0x10 none -> ok")], 0),
            ("no row at all", [], (), 1),
        ]
        for name, rows, events, expected in cases:
            with self.subTest(name):
                outcome = self.problems(rows, events)
                self.assertEqual(len(outcome.problems), expected, outcome.problems)
                self.assertGreater(outcome.rows_checked + expected, 0)


class ProtocolFileTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("well formed", protocol_text([T0, T0 + 1]), 0),
            ("a header line missing", protocol_text([T0], header=["", ';;;;"Группа: Печь"']), 1),
            ("a torn last row", protocol_text([T0])[:-20], 1),
            ("a no-answer row at the end", protocol_text([T0]) + stamp(T0 + 1) +
             ';;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"\r\n', 0),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                path = Path(tempfile.mkdtemp()) / "1010-2023-11-14-22-13-20.csv"
                path.write_bytes(text.encode("cp1251"))
                outcome = checks.Outcome()
                checks.read_protocol(path, outcome)
                self.assertEqual(len(outcome.problems), expected, outcome.problems)


class ErrorLogTest(unittest.TestCase):
    cable = [(T0 + 10, "line unplugged"), (T0 + 13, "line back")]

    def problems(self, messages, life_end=T0 + 30, killed=False):
        entries = [(at, message) for at, message in messages]
        outcome = checks.Outcome()
        life = checks.Lifetime(T0, life_end, killed)
        checks.check_error_log(entries, [life], record(self.cable), outcome)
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


if __name__ == "__main__":
    unittest.main()
