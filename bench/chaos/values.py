"""A protocol row's values against one controller's samples in plantsim's record (see the note on values
in checks.py): phase, program and step among the samples of the row's reading time, the time in the
phase placing that read to a few milliseconds, and the temperature the furnace had then."""

import bisect
import math
from dataclasses import dataclass

QUANTUM = 1 / 16 + 1e-4  # the line's temperature step, and the record's 4 decimals
PHASE_TIME_STEP = 1000  # a row shows whole seconds in the phase (ms of furnace time), truncated
PHASE_TIME_ROUNDING = 50  # ms of furnace time: the register protocol sends the time in minutes as a float


class Controller:
    """One controller's samples, with the temperatures of the device compared (its own for a work zone,
    its section's for a heating section)."""

    def __init__(self, samples, interval, sections=None):
        self.samples = samples
        self.times = [s.at for s in samples]
        self.interval = interval
        self.sections = sections

    def temperature(self, index):
        sample = self.samples[index]
        return self.sections.get(sample.at, math.nan) if self.sections is not None else sample.temperature

    def span(self, start, end):
        """Indexes from the last sample at or before `start` to the first one at or after `end`."""
        first = max(bisect.bisect_right(self.times, start) - 1, 0)
        last = min(bisect.bisect_left(self.times, end), len(self.samples) - 1)
        return range(first, last + 1)

    def around(self, start, end):
        return [self.samples[i] for i in self.span(start, end)]

    def polling_round(self, start, end):
        """The longest time the request counter stood still around [start, end], the stretches at its
        ends included: every polling round asks every device, so a round lasts no longer (to the
        record's resolution)."""
        samples = self.around(start, end)
        rises = [i for i in range(1, len(samples)) if samples[i].requests > samples[i - 1].requests]
        if not rises:
            return samples[-1].at - samples[0].at + self.interval
        stills = [samples[j].at - samples[i - 1].at for i, j in zip(rises, rises[1:])]
        stills += [samples[rises[0]].at - samples[0].at + self.interval, samples[-1].at - samples[rises[-1] - 1].at]
        return max(stills)

    def first_reply(self, start, end):
        """When the record first shows a reply at or after `start` (before `end`), or None."""
        samples = self.around(start, end)
        for before, sample in zip(samples, samples[1:]):
            if start <= sample.at < end and sample.replies > before.replies:
                return sample.at
        return None

    def runs(self, indexes, state=None):
        """The stretches of samples (first, last index) among `indexes` of one phase (of the phase, program
        and step `state` only, unless it is None) whose time in the phase only grows."""
        out = []
        for i in indexes:
            sample = self.samples[i]
            if state is not None and (sample.phase, sample.program, sample.step) != state:
                continue
            if out and out[-1][1] == i - 1 and one_stretch(self.samples[i - 1], sample):
                out[-1][1] = i
            else:
                out.append([i, i])
        return out

    def shows_state(self, row, start, end):
        """Whether the samples around [start, end] show the row's phase, program and step (each may come
        from another of them, read a moment apart)."""
        samples = self.around(start, end)
        return (any(s.phase == row.phase for s in samples) and any(s.program == row.program for s in samples)
                and any(s.step == row.step for s in samples))

    def stretch_times(self, run):
        """From the sample before a stretch to the sample after it: when it may have lasted."""
        first, last = run
        return self.samples[max(first - 1, 0)].at, self.samples[min(last + 1, len(self.samples) - 1)].at

    def when(self, run, low_ms, high_ms):
        """When, within one stretch of a phase, its time was between low_ms and high_ms, or None: the
        phase time grows at the furnace's speed, so the wall time follows it linearly; the phase may have
        begun after the sample before the stretch and may end before the sample after it."""
        first, last = run
        a, b = self.samples[first], self.samples[last]
        earliest, latest = self.stretch_times(run)
        rate = (b.phase_ms - a.phase_ms) / (b.at - a.at) if b.at > a.at and b.phase_ms > a.phase_ms else None
        reach_low = max(0.0, a.phase_ms - rate * (a.at - earliest)) if rate else 0.0
        reach_high = b.phase_ms + rate * (latest - b.at) if rate else math.inf
        if high_ms < reach_low or low_ms > reach_high:
            return None
        phase_ms = [self.samples[k].phase_ms for k in range(first, last + 1)]

        def time_at(ms, side):
            """The wall time of `ms`; where one sample gives no speed, the end `side` (0 early, 1 late) of
            the interval it lies in."""
            if ms <= a.phase_ms and (rate or ms < a.phase_ms):
                return a.at - (a.phase_ms - ms) / rate if rate else (earliest, a.at)[side]
            if ms >= b.phase_ms:
                return b.at + (ms - b.phase_ms) / rate if rate else (b.at, latest)[side]
            i = first + bisect.bisect_left(phase_ms, ms)
            before, after = self.samples[i - 1], self.samples[i]
            return before.at + (ms - before.phase_ms) / (after.phase_ms - before.phase_ms) * (after.at - before.at)

        return time_at(max(low_ms, reach_low), 0), time_at(min(high_ms, reach_high), 1)

    def temperature_range(self, start, end):
        """The lowest and highest temperature during [start, end]. Within a stretch of a phase the
        temperature is a straight line through its samples; where a phase ended between two samples, it
        followed the ending stretch's line up to the change and the next stretch's line from there."""
        values = [self.temperature(i) for i in self.span(start, end) if start <= self.samples[i].at <= end]
        for t in (start, end):
            i = bisect.bisect_left(self.times, t)
            if i == 0 or i >= len(self.samples):
                values.append(self.temperature(min(i, len(self.samples) - 1)))
            elif one_stretch(self.samples[i - 1], self.samples[i]):
                values.append(self.line(i - 1, i, t))
            else:
                values += [self.temperature(i - 1), self.temperature(i)]
                if i >= 2 and one_stretch(self.samples[i - 2], self.samples[i - 1]):
                    values.append(self.line(i - 2, i - 1, min(t, self.samples[i].at)))
                if i + 1 < len(self.samples) and one_stretch(self.samples[i], self.samples[i + 1]):
                    values.append(self.line(i, i + 1, max(t, self.samples[i - 1].at)))
        return min(values), max(values)

    def line(self, a, b, t):
        """The temperature at `t` on the straight line through samples a and b."""
        share = (t - self.samples[a].at) / (self.samples[b].at - self.samples[a].at)
        return self.temperature(a) + share * (self.temperature(b) - self.temperature(a))


def one_stretch(before, after):
    return ((before.phase, before.program, before.step) == (after.phase, after.program, after.step)
            and before.phase_ms <= after.phase_ms and after.at > before.at)


@dataclass(frozen=True)
class ReadTiming:
    """When a state read took its values, relative to the time in the phase: the temperature up to
    `temperature_before` seconds earlier, the phase, program and step up to `state_after` seconds later
    (0 and 0: one reply carries them all)."""
    temperature_before: float = 0.0
    state_after: float = 0.0


def compare_row(row, controller, read_from, read_until, timing, outcome):
    """What of the row the record does not show for a read between `read_from` and `read_until` (None
    when it shows all), and when that read can have been (a list of (start, end); empty for a row that
    shows waiting, whose time in the phase does not place it)."""
    indexes = controller.span(read_from, read_until)
    if row.phase is not None:
        outcome.values_compared += 1
        if all(controller.samples[i].phase != row.phase for i in indexes):
            return f"phase {row.phase:#x}", []
    if not row.phase:
        # A waiting furnace keeps its temperature: the read came while it waited.
        outcome.values_compared += 1
        waits = [controller.stretch_times(run) for run in controller.runs(indexes) if
                 controller.samples[run[0]].phase == 0]
        if not any(within(row.temperature, controller.temperature_range(max(start, read_from), min(end, read_until)))
                   for start, end in waits):
            return f"{row.temperature:.5f} °C", []
        return None, []
    outcome.values_compared += 1
    one_reply = timing.state_after == 0
    times = []
    for run in controller.runs(indexes, (row.phase, row.program, row.step) if one_reply else None):
        when = controller.when(run, row.phase_time * PHASE_TIME_STEP - PHASE_TIME_ROUNDING,
                               (row.phase_time + 1) * PHASE_TIME_STEP + PHASE_TIME_ROUNDING)
        if when and when[1] >= read_from and when[0] <= read_until:
            times.append((max(when[0], read_from), min(when[1], read_until)))
    if not times:
        return f"{row.phase_time} s in the phase", []
    outcome.values_compared += 2
    times = [(start, end) for start, end in times if controller.shows_state(row, start, end + timing.state_after)]
    if not times:
        return f"program {row.program} step {row.step}", []
    outcome.values_compared += 1
    times = [(start, end) for start, end in times
             if within(row.temperature, controller.temperature_range(start - timing.temperature_before, end))]
    if not times:
        return f"{row.temperature:.5f} °C at {row.phase_time} s in the phase", []
    return None, times


def within(temperature, bounds):
    return bounds[0] - QUANTUM <= temperature <= bounds[1] + QUANTUM
