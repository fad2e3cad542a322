"""plantsim's record of a chaos run (plantsim --record): every record interval the state of each work
zone (phase, program, step, temperature, furnace time in the phase, request and reply counters) and the
temperature of each heating section; the faults it injected and the cable's pulls. Also the interval
arithmetic the checks use. Times are seconds since 1970."""

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Sample:
    at: float
    phase: int
    program: int
    step: int
    temperature: float
    phase_ms: int
    requests: int
    replies: int


@dataclass
class Record:
    zones: dict = field(default_factory=dict)  # address -> [Sample] of work zone 1
    sections: dict = field(default_factory=dict)  # (address, section) -> {at: temperature}
    faults: dict = field(default_factory=dict)  # address or "line" or "cable" -> [(start, end)]
    kinds: list = field(default_factory=list)  # (start, end, where, kind) of every fault, for reports
    end: float = 0.0
    interval: float = 0.25  # between two zone lines, as the record shows it

    def faults_during(self, start, end):
        return ", ".join(f"{where if isinstance(where, str) else hex(where)} {kind} {a:.1f}..{b:.1f}"
                         for a, b, where, kind in self.kinds if a < end and b > start) or "none"

    def bad(self, address):
        """When the controller could not answer: its own faults, the line's and the cable's."""
        return merge(self.faults.get("line", []) + self.faults.get("cable", []) + self.faults.get(address, []))


def read_record(path):
    record, open_since, kind_of = Record(), {}, {}
    for line in path.read_text().splitlines():
        words = line.split()
        at = int(words[0]) / 1000
        record.end = max(record.end, at)
        if words[1] in ("zone", "section"):
            address, number = words[2].split(".")
            values = dict(word.split("=", 1) for word in words[3:])
            if words[1] == "section":
                record.sections.setdefault((int(address, 16), int(number)), {})[at] = float(values["temperature"])
            elif number == "1":
                record.zones.setdefault(int(address, 16), []).append(Sample(
                    at, int(values["phase"]), int(values["program"]), int(values["step"]),
                    float(values["temperature"]), int(values["phasems"]), int(values["requests"]),
                    int(values["replies"])))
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
    spacings = sorted(b.at - a.at for samples in record.zones.values() for a, b in zip(samples, samples[1:]))
    if spacings:
        record.interval = spacings[len(spacings) // 2]
    return record


def close_fault(record, where, start, end, kind):
    record.faults.setdefault(where, []).append((start, end))
    record.kinds.append((start, end, where, kind))


def running(samples, until):
    """When the zone ran a program: from a sample with a phase other than waiting to the next sample."""
    spans = []
    for sample, after in zip(samples, samples[1:] + [None]):
        if sample.phase != 0:
            spans.append((sample.at, after.at if after else until))
    return merge(spans)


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
