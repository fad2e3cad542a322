"""The checks of a chaos run against plantsim's record (record.py) and ThermoDesk's files: protocol
files well formed and readable by TrendScope; while a controller answered, ran a program and ThermoDesk
ran, a row at every logging tick in one file from the controller's comeback to the end of that stretch;
every file ended for a reason the record shows; each row's values the controller's when ThermoDesk read
them; error.log's fault and restore lines paired one per cable fault; memory and descriptors flat.

Each allowance follows from how ThermoDesk works:
- Ticks. The logging timer ticks every 1000 ms of the steady clock and a tick writes one row for every
  open protocol (PrtclPer=1), walking the plant file's devices from the last to the first; a row carries
  the wall clock's second at its write. A tick late past a second's boundary takes the next second and
  the following one, on time, the same again (a second skipped, then one repeated, or the other way
  round), and a tick that crosses the boundary while it walks gives the later second to the devices it
  writes after it. So within a file the seconds go up by one, but for a skip and a repeat that
  alternate. A second skipped is a lost row unless the file repeats a second later (its tick was late)
  or, near a boundary, no file of the same run of ThermoDesk has it (the whole tick was late) or the
  file's last row is of a crossing tick (the devices written after it have that second twice).
- Port down. While the port is down (the cable pulled) its recovery sets every credit to 0 without
  closing the files: a file's rows stop, and go on in the same file once the device is back, or the
  no-answer row closes it at a later failed exchange.
- Comeback. A controller that answers again is identified and has its state read within one polling
  round (every round asks every device, so a round lasts at most the longest time the record shows the
  controller's request counter standing still), and its row comes at the next tick: its first reply,
  one round, one tick and one record interval for the record's resolution. So too after ThermoDesk
  starts and after a program starts.
- Ends. A file's time is when its last line was written. When a controller stops answering, rows go on
  from its last state until the credit runs out and the no-answer row closes the file, so every tick
  before it has a row. When ThermoDesk is stopped, every file still open has the row of each tick before
  the stop, and of the last tick if a device written after it in that tick has one. A program's end is
  seen at the next state read: rows go on to the record's last running sample and a row that shows
  waiting closes the file. The ticks' times are known from the files that end with a row; a tick comes
  when due and writes its rows within milliseconds, and within CUT when a loaded machine delays it or it
  waits while the polling thread writes and syncs other devices' no-answer rows. So a tick due more than
  CUT before a stop or a no-answer row came before it, and ticks due more than CUT from a second's
  boundary cannot cross it: there a second that no file has is a skipped tick, its rows lost.
- Values. A row shows ThermoDesk's last good read of the controller, which failed reads can leave
  seconds old (LOOK_BACK, longer than any polling round of a chaos run; during a fault, from before it
  began). Its time in the phase places that read within its phase to a few milliseconds, and its phase,
  program, step and temperature must be the controller's then: the direct protocol's reply carries them
  together, the register protocol reads the temperature two exchanges before the time in the phase and
  program, step and phase the three after it, each exchange within ByteTime. The reads a file's rows show
  go forward in file order. Temperatures go over the line in 1/16 °C.
Times are seconds since 1970."""

import math
import re
from dataclasses import dataclass, field

from protocol_files import STAMP, stamp_seconds
from record import intersect, merge, running, subtract
from values import Controller, ReadTiming, compare_row

TICK = 1.0  # the logging timer's period
CUT = 0.25  # how late a tick may write its rows (see Ends)
PURGE_PAUSE = 0.002  # ThermoDesk's rest between purge and request
LOOK_BACK = 10.0  # how old a row's read may be, and the stretch of the record a polling round is measured in

START = "Запуск приложения."
FAULTS = {"Ошибка чтения из COM-порта.": "read", "Ошибка записи в COM-порт.": "write"}
RESTORES = {"Восстановление чтения из COM-порта.": "read", "Восстановление записи в COM-порт.": "write"}


@dataclass
class Lifetime:
    start: float
    end: float
    killed: bool
    samples: list = field(default_factory=list)  # (seconds, rss kB, descriptors)
    signalled: float = None  # when SIGKILL or SIGTERM was sent


@dataclass
class Outcome:
    rows_checked: int = 0
    values_compared: int = 0
    rows_implied: int = 0
    problems: list = field(default_factory=list)

    def problem(self, text):
        self.problems.append(text)


def lifetime_of(opened, lifetimes):
    """The run of ThermoDesk that opened a file in second `opened`: its first tick comes a tick after it
    starts, so the runs' seconds do not overlap."""
    for index, life in enumerate(lifetimes):
        if math.floor(life.start + TICK) <= opened <= life.end:
            return index
    return None


# ---- rows and ticks ----

def excused(protocol, start, end, pulled):
    """Whether every second strictly between `start` and `end` lies in a stretch when the port recovery
    held the device's credit at 0 (`pulled`: its (first, last) seconds for each device key)."""
    return any(first <= start + 1 and end - 1 <= last for first, last in pulled.get(protocol.key, []))


def segments(protocol, pulled):
    """The file's rows, split where the port was down."""
    out = [[]]
    for row in protocol.rows:
        if out[-1] and row.label - out[-1][-1].label > 1 and excused(protocol, out[-1][-1].label, row.label, pulled):
            out.append([])
        out[-1].append(row)
    return out


def near_a_boundary(grid):
    """Whether the ticks of a run of ThermoDesk can cross a second's boundary: they fall at the grid's
    times, later by the scatter seen, and may take CUT to write their rows; None (no tick seen) can."""
    if grid is None:
        return True
    phase = grid[0] % TICK
    return phase < CUT or phase + grid[1] + CUT >= TICK


def check_ticks(files, pulled, outcome):
    """One run of ThermoDesk: in each file a row at every tick (see the module's note on ticks)."""
    seconds = {row.label for protocol in files for row in protocol.rows}
    # Seconds that a tick late past a boundary gave to its devices: some file has them twice.
    crossings = {a.label for protocol in files for a, b in zip(protocol.rows, protocol.rows[1:]) if a.label == b.label}
    crossing = near_a_boundary(tick_grid(files))
    for protocol in files:
        if protocol.rows and protocol.rows[0].label != protocol.opened:
            outcome.problem(f"{protocol.name}: the first row is not of the tick that opened the file")
        for rows in segments(protocol, pulled):
            check_segment(protocol.name, rows, seconds if crossing else set(), crossings, crossing, outcome)


def check_segment(name, rows, seconds, crossings, crossing, outcome):
    """One file's rows while the port was up. Ticks far from a second's boundary (`crossing` false)
    give every second once; `seconds`: those some file of the run has."""
    steps = [after.label - before.label for before, after in zip(rows, rows[1:])]
    broken = [i for i, step in enumerate(steps) if step < 0 or step > 2]
    for i in broken:
        outcome.problem(f"{name}: {'rows out of order' if steps[i] < 0 else f'{steps[i] - 1} rows lost'} "
                        f"after {rows[i].label}")
    if broken:
        return
    offsets = [row.label - i for i, row in enumerate(rows)]
    if offsets and max(offsets) - min(offsets) > 1:
        outcome.problem(f"{name}: {len(rows)} rows over {rows[-1].label - rows[0].label + 1} seconds")
        return
    skips = [i for i, step in enumerate(steps) if step == 2]
    repeats = [i for i, step in enumerate(steps) if step == 0]
    for i in skips:
        lost = rows[i].label + 1
        late = any(j > i for j in repeats)  # the next tick, on time, gave its second again
        crossed = crossing and (lost not in seconds or (i + 2 == len(rows) and lost + 1 in crossings))
        if not late and not crossed:
            outcome.problem(f"{name}: the row of {lost} is lost")
    for i in repeats:
        # Two ticks may show the same state when it was not read again between them: only the seconds count.
        if i != 0 and not any(j < i for j in skips):
            outcome.problem(f"{name}: two rows of {rows[i].label}")


def tick_grid(files):
    """When the logging ticks of one run of ThermoDesk were due, as (a tick, the scatter of the ticks
    seen), from the last writes of the files that end with a data row; None without any."""
    ticks = [p.written for p in files if p.rows and p.no_answer is None]
    if not ticks:
        return None
    offsets = [(t - ticks[0]) % TICK for t in ticks]
    offsets = [o - TICK if o > TICK / 2 else o for o in offsets]
    return ticks[0] + min(offsets), max(offsets) - min(offsets)


def check_tails(files, life, order, pulled, outcome):
    """The last rows of one run of ThermoDesk: a file still open when it was stopped has the row of
    every tick that surely came before, and of the last tick if a device written after it in that
    tick has one; a file closed by a no-answer row has the row of every tick that surely came before
    that row (see the note on ends). `order`: each device's place in the plant file."""
    grid = tick_grid(files)
    if grid is None:
        return

    def sure_before(t):
        return grid[0] + math.floor((t - CUT - grid[1] - grid[0]) / TICK) * TICK

    at_end = [p for p in files if p.no_answer is None and not (p.rows and p.rows[-1].phase == 0)
              and not (life.signalled is not None and excused(p, math.floor(p.written), math.floor(life.signalled) + 1,
                                                              pulled))]
    newest = max((p.written for p in at_end), default=None)
    for protocol in at_end:
        if life.signalled is not None and protocol.written < sure_before(life.signalled) - TICK / 2:
            outcome.problem(f"{protocol.name}: last written at {protocol.written:.3f}, before the tick at "
                            f"{sure_before(life.signalled):.3f} that came before ThermoDesk was stopped")
        elif protocol.written < newest - TICK / 2 and any(
                order[other.key] < order[protocol.key] for other in at_end if other.written >= newest - TICK / 2):
            outcome.problem(f"{protocol.name}: no row of the last tick, at {newest:.3f}, though a device written "
                            f"after it in that tick has one")
    for protocol in files:
        last = protocol.rows[-1].label if protocol.rows else None
        if protocol.no_answer is not None and last is not None and last < math.floor(sure_before(protocol.written)) \
                and not excused(protocol, last, protocol.no_answer + 1, pulled):
            outcome.problem(f"{protocol.name}: rows stop at {protocol.rows[-1].label}, though a tick came at "
                            f"{sure_before(protocol.written):.3f}, before the no-answer row")


def window_end(b, bad, lifetimes, controller):
    """The last second a stretch that ends at `b` must have a row of (see the note on ends)."""
    dues = []
    if any(abs(start - b) < 1e-6 for start, _ in bad):
        dues.append(math.floor(b) - 1)
    if any(abs(life.end - b) < 1e-6 for life in lifetimes):
        dues.append(math.floor(b) - 2)
    before = [s for s in controller.around(b - controller.interval, b) if s.at < b and s.phase != 0]
    if before:
        dues.append(math.floor(before[-1].at) - 1)
    return min(dues) if dues else math.floor(b) - 2


def comeback(controller, start, end):
    """By when a device that answers again from `start` on has a row (see the note on comeback); None
    when the record shows no reply of it before `end`."""
    reply = controller.first_reply(start, end)
    if reply is None:
        return None
    return reply + controller.polling_round(reply - LOOK_BACK, reply + LOOK_BACK) + TICK + controller.interval


def check_windows(device, controller, record, lifetimes, files, outcome):
    """Rows at every tick while the controller answered, ran and ThermoDesk ran (see comeback, ends)."""
    bad = record.bad(device.address)
    alive = [(life.start, life.end) for life in lifetimes]
    answering = subtract([(0.0, record.end)], bad)
    runs = running(controller.samples, record.end)
    for a, b in intersect(intersect(answering, alive), runs):
        deadline = comeback(controller, a, b)
        if deadline is None:
            continue
        due = window_end(b, bad, lifetimes, controller)
        first = math.ceil(deadline)
        if due < first:
            continue
        outcome.rows_implied += due - first + 1
        if not any(p.rows and p.rows[0].label <= deadline and p.rows[-1].label >= due for p in files):
            held = "; ".join(f"{p.name} {p.rows[0].label}..{p.rows[-1].label}" for p in files
                             if p.rows and p.rows[-1].label >= a - 1 and p.rows[0].label <= b + 1) or "none"
            outcome.problem(f"device {device.key}: no file with rows from {deadline:.1f} to {due} (answering and "
                            f"running {a:.1f}..{b:.1f}; files then: {held}; faults then: "
                            f"{record.faults_during(a - 3, b)})")


def check_ends(device, record, lifetimes, files, pulled, outcome):
    """Each file ends with the no-answer row during a fault, a row that shows waiting, or the end of
    ThermoDesk's run (see the note on ends)."""
    bad = record.bad(device.address)
    for protocol in files:
        for row in protocol.rows[:-1]:
            if row.phase == 0:
                outcome.problem(f"{protocol.name}: a row that shows waiting before the last row")
        last = protocol.rows[-1].label if protocol.rows else protocol.opened
        if protocol.no_answer is not None:
            if not any(start <= protocol.no_answer + 1 and end >= protocol.no_answer - 1 for start, end in bad) \
                    and not excused(protocol, protocol.no_answer - 1, protocol.no_answer + 1, pulled):
                outcome.problem(f"{protocol.name}: a no-answer row at {protocol.no_answer} while the controller "
                                f"answered")
            if last < protocol.no_answer - 1 and not excused(protocol, last, protocol.no_answer, pulled):
                outcome.problem(f"{protocol.name}: rows stop at {last}, the no-answer row comes at "
                                f"{protocol.no_answer}")
        elif not (protocol.rows and protocol.rows[-1].phase == 0):
            life = lifetime_of(protocol.opened, lifetimes)
            if life is None or (last < math.floor(lifetimes[life].end) - 2
                                and not excused(protocol, last, math.floor(lifetimes[life].end) + 1, pulled)):
                outcome.problem(f"{protocol.name}: ends at {last} without an end line while ThermoDesk ran on")


# ---- values ----

def read_timing(protocol, byte_time):
    """The direct protocol's state reply carries every value at once; the register protocol reads the
    temperatures and then the time in the phase, then program, step and phase, one register an exchange,
    each exchange within the read time-out (ByteTime) after the pause that follows the purge."""
    if protocol == "dorvi":
        return ReadTiming()
    exchange = byte_time + PURGE_PAUSE
    return ReadTiming(temperature_before=2 * exchange, state_after=3 * exchange)


def check_values(device, controller, record, files, timing, outcome):
    """Each row's phase, program, step, time in the phase and temperature against the record, and the
    reads that the rows of a file show in their order (see the note on values)."""
    bad = record.bad(device.address)
    for protocol in files:
        earliest = -math.inf
        for row in protocol.rows:
            outcome.rows_checked += 1
            second = row.label
            read_from = second - LOOK_BACK
            for start, end in bad:
                if start <= second + 1 and end >= read_from:
                    read_from = min(read_from, start - LOOK_BACK)
            mismatch, reads = compare_row(row, controller, read_from, second + 1, timing, outcome)
            if mismatch:
                outcome.problem(f"{protocol.name}: the row of {second} shows {mismatch}, which the record does "
                                f"not show from {read_from:.2f} to {second + 1}")
            elif reads:
                later = [(max(start, earliest), end) for start, end in reads if end >= earliest]
                if not later:
                    outcome.problem(f"{protocol.name}: the row of {second} shows a state read before the one "
                                    f"the row before it shows")
                else:
                    earliest = min(start for start, _ in later)


# ---- all rows ----

def check_rows(devices, record, lifetimes, files, timing, outcome):
    controllers = {}
    for device in devices:
        samples = record.zones.get(device.address, [])
        if len(samples) < 2:
            outcome.problem(f"device {device.key}: the record has no samples of it")
            continue
        sections = record.sections.get((device.address, device.section)) if device.section else None
        controllers[device.key] = Controller(samples, record.interval, sections)
    # While the port is down its recovery holds every credit at 0: no rows, the file stays open.
    pulled = {key: [(math.floor(start) - 1, comeback(controller, end, record.end) or record.end)
                    for start, end in record.faults.get("cable", [])]
              for key, controller in controllers.items()}
    by_life = [[] for _ in lifetimes]
    for protocol in files:
        life = lifetime_of(protocol.opened, lifetimes)
        if life is None:
            outcome.problem(f"{protocol.name}: opened while no ThermoDesk ran")
        else:
            by_life[life].append(protocol)
    order = {device.key: i for i, device in enumerate(devices)}
    for life, life_files in zip(lifetimes, by_life):
        check_ticks(life_files, pulled, outcome)
        check_tails(life_files, life, order, pulled, outcome)
    for device in devices:
        controller = controllers.get(device.key)
        if controller is None:
            continue
        own = [p for p in files if p.key == device.key]
        check_windows(device, controller, record, lifetimes, own, outcome)
        check_ends(device, record, lifetimes, own, pulled, outcome)
        check_values(device, controller, record, own, timing, outcome)
    if outcome.rows_checked < outcome.rows_implied or outcome.rows_implied == 0:
        outcome.problem(f"{outcome.rows_checked} rows checked where the record implies {outcome.rows_implied}")


# ---- error.log ----

LOG_LINE = re.compile(STAMP + r" : (.*)$")


def read_error_log(path):
    entries = []
    if path.exists():
        for line in path.read_bytes().decode("cp1251").split("\r\n"):
            match = LOG_LINE.match(line)
            if match:
                entries.append((stamp_seconds(match.groups()), match.group(7)))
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


# ---- resources ----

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
