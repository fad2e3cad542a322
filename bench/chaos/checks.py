"""The checks of a chaos run against plantsim's record: protocol files well formed and readable by
TrendScope, no row lost while a controller answered and ThermoDesk ran, error.log's fault and restore
lines paired one per cable fault, ThermoDesk's memory and descriptors flat. Times are seconds since 1970;
ThermoDesk runs with TZ=UTC, so the local times in its files read as UTC."""

import calendar
import re
import subprocess
from dataclasses import dataclass, field

# A device's rows resume within this time after it answers again (identify, a state read, then the next
# logging tick; seen up to 4 s for 20 register devices on a loaded machine), and its last row may be
# the one in flight when the window closes.
COMEBACK = 10.0
TAIL = 2.0

HEADER_LABELS = ["Группа", "Устройство", "Деталь", "Операция", "Исполнитель", "Примечание",
                 "Время начала процесса"]
TITLE = ';;;;"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА"'
STAMP = r"(\d\d)\.(\d\d)\.(\d{4}) (\d\d):(\d\d):(\d\d)"
TEMPERATURE = r" ; -?\d{3,4},-?\d{4,5}"
ROW = re.compile(STAMP + TEMPERATURE + TEMPERATURE +
                 r';;" (\d\d  \d\d|--  --)(  ОЖИДАНИЕ|   НАГРЕВ |   ОХЛАЖД\.|  ВЫДЕРЖКА|  --------)'
                 r'  (\d\d:\d\d:\d\d|--------)  (ERR \d\d|------)"$')
NO_ANSWER = re.compile(STAMP + r';;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"$')
FILE_NAME = re.compile(r"^([0-9A-F]{2})([0-9A-F])([0-9A-F])-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.csv$")
LOG_LINE = re.compile(STAMP + r" : (.*)$")

START = "Запуск приложения."
FAULTS = {"Ошибка чтения из COM-порта.": "read", "Ошибка записи в COM-порт.": "write"}
RESTORES = {"Восстановление чтения из COM-порта.": "read", "Восстановление записи в COM-порт.": "write"}


def stamp_seconds(match):
    day, month, year, hour, minute, second = (int(g) for g in match.groups()[:6])
    return calendar.timegm((year, month, day, hour, minute, second))


@dataclass
class Lifetime:
    start: float
    end: float
    killed: bool
    samples: list = field(default_factory=list)  # (seconds, rss kB, descriptors)


@dataclass
class Outcome:
    rows_checked: int = 0
    problems: list = field(default_factory=list)

    def problem(self, text):
        self.problems.append(text)


# ---- intervals: sorted lists of (start, end) ----

def intersect(a, b):
    out, i, j = [], 0, 0
    while i < len(a) and j < len(b):
        start, end = max(a[i][0], b[j][0]), min(a[i][1], b[j][1])
        if start < end:
            out.append((start, end))
        if a[i][1] < b[j][1]:
            i += 1
        else:
            j += 1
    return out


def subtract(a, b):
    out = []
    for start, end in a:
        for cut_start, cut_end in b:
            if cut_end <= start or cut_start >= end:
                continue
            if cut_start > start:
                out.append((start, cut_start))
            start = max(start, cut_end)
        if start < end:
            out.append((start, end))
    return out


def merge(intervals):
    out = []
    for start, end in sorted(intervals):
        if out and start <= out[-1][1]:
            out[-1] = (out[-1][0], max(out[-1][1], end))
        else:
            out.append((start, end))
    return out


# ---- plantsim's record ----

@dataclass
class Record:
    phases: dict = field(default_factory=dict)  # address -> [(seconds, phase)] of work zone 1
    faults: dict = field(default_factory=dict)  # address or "line" or "cable" -> [(start, end)]
    kinds: list = field(default_factory=list)  # (start, end, where, kind) of every fault, for reports
    end: float = 0.0

    def faults_during(self, start, end):
        return ", ".join(f"{where if isinstance(where, str) else hex(where)} {kind} {a:.1f}..{b:.1f}"
                         for a, b, where, kind in self.kinds if a < end and b > start) or "none"


def read_record(path):
    record, open_since, kind_of = Record(), {}, {}
    for line in path.read_text().splitlines():
        words = line.split()
        at = int(words[0]) / 1000
        record.end = max(record.end, at)
        if words[1] == "zone" and words[2].endswith(".1"):
            phase = int(words[3].split("=")[1])
            record.phases.setdefault(int(words[2][:-2], 16), []).append((at, phase))
        elif words[1:3] == ["command", "fault"] and words[-1] == "ok":
            where = "line" if words[3] == "line" else int(words[3], 16)
            if where in open_since:
                close_fault(record, where, open_since.pop(where), at, kind_of[where])
            if words[4] != "none":
                open_since[where], kind_of[where] = at, words[4]
        elif words[1:3] == ["line", "unplugged"]:
            open_since["cable"], kind_of["cable"] = at, "pulled"
        elif words[1:3] == ["line", "back"] and "cable" in open_since:
            close_fault(record, "cable", open_since.pop("cable"), at, "pulled")
    for where, since in open_since.items():
        close_fault(record, where, since, record.end, kind_of[where])
    return record


def close_fault(record, where, start, end, kind):
    record.faults.setdefault(where, []).append((start, end))
    record.kinds.append((start, end, where, kind))


def running(samples, until):
    spans = []
    for (at, phase), (next_at, _) in zip(samples, samples[1:] + [(until, 0)]):
        if phase != 0:
            spans.append((at, next_at))
    return merge(spans)


# ---- protocol files ----

def read_protocol(path, outcome):
    """The row times of one protocol file, after checking its form."""
    name = path.name
    lines = path.read_bytes().decode("cp1251").split("\r\n")
    if lines[-1] != "":
        outcome.problem(f"{name}: the last line has no line end")
    lines = lines[:-1]
    header = lines[:13]
    expected_empty = [0, 8, 10, 12]
    form_ok = len(header) == 13 and all(header[i] == "" for i in expected_empty)
    form_ok = form_ok and all(header[1 + i].startswith(f';;;;"{label}: ') and header[1 + i].endswith('"')
                              for i, label in enumerate(HEADER_LABELS))
    form_ok = form_ok and header[9] == ';;;;"' + "-" * 64 + '"' and header[11] == TITLE
    if not form_ok:
        outcome.problem(f"{name}: malformed header")
        return []
    rows, body = [], lines[13:]
    for number, line in enumerate(body):
        match = ROW.match(line)
        if match:
            rows.append(stamp_seconds(match))
        elif not (number == len(body) - 1 and NO_ANSWER.match(line)):
            outcome.problem(f"{name}: line {14 + number} is neither a row nor a closing no-answer row: "
                            f"{line!r}")
    return rows


def check_trendscope(trendscope, path, rows, outcome):
    result = subprocess.run([trendscope, "--records", str(path)], capture_output=True, text=True)
    printed = len(result.stdout.splitlines())
    if (rows and (result.returncode != 0 or printed != rows)) or (not rows and result.returncode != 1):
        outcome.problem(f"{path.name}: TrendScope read {printed} records (exit {result.returncode}), "
                        f"the file has {rows}")


def device_rows(folder, trendscope, outcome):
    rows = {}
    for path in sorted(folder.glob("*.csv")):
        match = FILE_NAME.match(path.name)
        if not match:
            outcome.problem(f"{path.name}: not a protocol file name")
            continue
        times = read_protocol(path, outcome)
        check_trendscope(trendscope, path, len(times), outcome)
        key = (int(match.group(1), 16), int(match.group(2), 16), int(match.group(3), 16))
        rows.setdefault(key, set()).update(times)
    return rows


# ---- the checks ----

def check_rows(devices, record, lifetimes, rows, outcome):
    alive = [(life.start, life.end) for life in lifetimes]
    shared = merge(record.faults.get("line", []) + record.faults.get("cable", []))
    for device in devices:
        bad = merge(shared + record.faults.get(device.address, []))
        answering = subtract([(0.0, record.end)], bad)
        runs = running(record.phases.get(device.address, []), record.end)
        windows = intersect(intersect(answering, alive), runs)
        seen = rows.get(device.key, set())
        for start, end in windows:
            last = int(end - TAIL)
            first = min((t for t in seen if start <= t <= last), default=None)
            if first is None or first > start + COMEBACK:
                if last > start + COMEBACK:
                    outcome.problem(f"device {device.key}: no row within {COMEBACK:g} s of {start:.1f} "
                                    f"(answering and running until {end:.1f})")
                continue
            # One label may be missing where a tick fell just either side of a second; two cannot.
            inside = sorted(t for t in seen if first <= t <= last)
            outcome.rows_checked += len(inside)
            for before, after in zip(inside, inside[1:] + [max(last, inside[-1])]):
                if after - before > 2:
                    outcome.problem(f"device {device.key}: {after - before - 1} rows lost after {before} "
                                    f"(answering and running {start:.1f}..{end:.1f}; faults then: "
                                    f"{record.faults_during(before - 3, after)})")


def read_error_log(path):
    entries = []
    if path.exists():
        for line in path.read_bytes().decode("cp1251").split("\r\n"):
            match = LOG_LINE.match(line)
            if match:
                entries.append((stamp_seconds(match), match.group(7)))
    return entries


def near(at, span):
    """Whether a log line's time belongs to a cable fault: one-second stamps, reopening every 2 s."""
    return span[0] - 1 <= at <= span[1] + 4


def check_error_log(entries, lifetimes, record, outcome):
    cables = record.faults.get("cable", [])
    lives, current = [], None
    for at, message in entries:
        if message == START:
            current = []
            lives.append(current)
        elif current is not None and (message in FAULTS or message in RESTORES):
            current.append((at, message))
    if len(lives) != len(lifetimes):
        outcome.problem(f"error.log: {len(lives)} starts for {len(lifetimes)} runs of ThermoDesk")
    for life, lines in zip(lifetimes, lives):
        periods, open_fault = [], {}
        for at, message in lines:
            direction = FAULTS.get(message) or RESTORES[message]
            if message in FAULTS:
                if direction in open_fault:
                    outcome.problem(f"error.log: a second {direction} fault at {at} before the restore")
                open_fault[direction] = at
                if not any(near(at, cable) for cable in cables):
                    outcome.problem(f"error.log: {direction} fault at {at} while the cable was in")
            else:
                if direction not in open_fault:
                    outcome.problem(f"error.log: {direction} restore at {at} without a fault")
                    continue
                periods.append((open_fault.pop(direction), at))
        for direction, at in open_fault.items():
            if not (life.killed and any(near(life.end, cable) for cable in cables)):
                outcome.problem(f"error.log: {direction} fault at {at} never restored")
        # Every cable pull that this run lived through from start to end is one fault period of it.
        for cable in cables:
            if life.start + 2 <= cable[0] and cable[1] + 6 <= life.end:
                count = len(merge([p for p in periods if near(p[0], cable)]))
                if count != 1:
                    outcome.problem(f"error.log: {count} fault periods for the cable pulled "
                                    f"{cable[0]:.1f}..{cable[1]:.1f}")


def check_resources(lifetimes, devices, outcome):
    """Memory and descriptors stay flat: after a warm-up, RSS grows by less than 1 MB and descriptors vary
    only by the protocol files open at a time, each counted twice (a logging tick syncs the files through
    a second descriptor). Returns the largest growth (kB) and the descriptor range."""
    growth, low, high = 0, None, None
    for life in lifetimes:
        settled = [s for s in life.samples if s[0] >= life.start + 10]
        if len(settled) < 5:
            continue
        rss = [s[1] for s in settled]
        fds = [s[2] for s in settled]
        growth = max(growth, rss[-1] - min(rss[:3]))
        low = min(fds) if low is None else min(low, min(fds))
        high = max(fds) if high is None else max(high, max(fds))
        if rss[-1] - min(rss[:3]) > 1024:
            outcome.problem(f"run from {life.start:.0f}: RSS grew from {min(rss[:3])} kB to {rss[-1]} kB")
        if max(fds) - min(fds) > 2 * devices:
            outcome.problem(f"run from {life.start:.0f}: descriptors ranged {min(fds)}..{max(fds)}")
    return growth, low, high
