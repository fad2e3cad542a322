"""ThermoDesk's protocol files as the chaos checks read them: the header's form, every data row with
its values, the closing no-answer row, and whether TrendScope reads as many records. Times are seconds
since 1970; ThermoDesk runs with TZ=UTC, so the local times in its files read as UTC."""

import calendar
import re
import subprocess
from dataclasses import dataclass, field

HEADER_LABELS = ["Группа", "Устройство", "Деталь", "Операция", "Исполнитель", "Примечание",
                 "Время начала процесса"]
TITLE = ';;;;"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА"'
STAMP = r"(\d\d)\.(\d\d)\.(\d{4}) (\d\d):(\d\d):(\d\d)"
TEMPERATURE = r" ; (-?\d{3,4}),(-?\d{4,5})"
PHASES = {"  ОЖИДАНИЕ": 0, "   НАГРЕВ ": 0x20, "   ОХЛАЖД.": 0x30, "  ВЫДЕРЖКА": 0x40, "  --------": None}
ROW = re.compile(STAMP + TEMPERATURE + TEMPERATURE +
                 r';;" (?:(\d\d)  (\d\d)|--  --)(' + "|".join(re.escape(word) for word in PHASES) + ')'
                 r'  (?:(\d\d):(\d\d):(\d\d)|--------)  (?:ERR (\d\d)|------)"$')
NO_ANSWER = re.compile(STAMP + r';;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"$')
FILE_NAME = re.compile(r"^([0-9A-F]{2})([0-9A-F])([0-9A-F])-(\d{4})-(\d\d)-(\d\d)-(\d\d)-(\d\d)-(\d\d)\.csv$")


@dataclass
class Row:
    label: int  # the second it was written in
    temperature: float
    program: int  # None while waiting, as the row shows it
    step: int
    phase: int  # None: no named phase
    phase_time: int  # seconds in the phase; None while waiting
    text: str


@dataclass
class ProtocolFile:
    name: str
    key: tuple  # address, work zone, heating section
    opened: int  # the time in its name
    written: float  # its last write, to the file system's resolution: its last line's
    rows: list = field(default_factory=list)
    no_answer: int = None  # the closing no-answer row's second, if it has one


def stamp_seconds(groups):
    day, month, year, hour, minute, second = (int(g) for g in groups[:6])
    return calendar.timegm((year, month, day, hour, minute, second))


def fixed_point(whole, fraction):
    """ThermoDesk's "%04d,%05d": the whole degrees and the hundred-thousandths, each truncated toward zero
    and each with the sign."""
    return int(whole) + int(fraction) / 100000


def parse_row(line):
    match = ROW.match(line)
    if not match:
        return None
    g = match.groups()
    running = g[10] is not None
    return Row(stamp_seconds(g), fixed_point(g[6], g[7]), int(g[10]) if running else None,
               int(g[11]) if running else None, PHASES[g[12]],
               int(g[13]) * 3600 + int(g[14]) * 60 + int(g[15]) if g[13] is not None else None, line)


def read_protocol(path, outcome):
    """One protocol file after checking its form; None when its name or header is not a protocol's."""
    name = FILE_NAME.match(path.name)
    if not name:
        outcome.problem(f"{path.name}: not a protocol file name")
        return None
    lines = path.read_bytes().decode("cp1251").split("\r\n")
    if lines[-1] != "":
        outcome.problem(f"{path.name}: the last line has no line end")
    lines = lines[:-1]
    header = lines[:13]
    form_ok = len(header) == 13 and all(header[i] == "" for i in (0, 8, 10, 12))
    form_ok = form_ok and all(header[1 + i].startswith(f';;;;"{label}: ') and header[1 + i].endswith('"')
                              for i, label in enumerate(HEADER_LABELS))
    form_ok = form_ok and header[9] == ';;;;"' + "-" * 64 + '"' and header[11] == TITLE
    if not form_ok:
        outcome.problem(f"{path.name}: malformed header")
        return None
    opened = calendar.timegm(tuple(int(g) for g in name.groups()[3:]))
    protocol = ProtocolFile(path.name, tuple(int(g, 16) for g in name.groups()[:3]), opened,
                            path.stat().st_mtime_ns / 1e9)
    body = lines[13:]
    for number, line in enumerate(body):
        row = parse_row(line)
        if row:
            protocol.rows.append(row)
            continue
        no_answer = NO_ANSWER.match(line)
        if no_answer and number == len(body) - 1:
            protocol.no_answer = stamp_seconds(no_answer.groups())
        else:
            outcome.problem(f"{path.name}: line {14 + number} is neither a row nor a closing no-answer row: "
                            f"{line!r}")
    return protocol


def check_trendscope(trendscope, path, rows, outcome):
    result = subprocess.run([trendscope, "--records", str(path)], capture_output=True, text=True)
    printed = len(result.stdout.splitlines())
    if (rows and (result.returncode != 0 or printed != rows)) or (not rows and result.returncode != 1):
        outcome.problem(f"{path.name}: TrendScope read {printed} records (exit {result.returncode}), "
                        f"the file has {rows}")


def read_protocols(folder, trendscope, outcome):
    """Every protocol file of the folder, in name order; TrendScope reads each unless it is None."""
    files = []
    for path in sorted(folder.glob("*.csv")):
        protocol = read_protocol(path, outcome)
        if protocol:
            if trendscope:
                check_trendscope(trendscope, path, len(protocol.rows), outcome)
            files.append(protocol)
    return files
