"""What a chaos run does to the plant: the controllers and their programs, ThermoDesk's files for them, and
the timed script of faults and program starts that plantsim runs (see plantsim --script)."""

from dataclasses import dataclass, field

CONTROLLERS = list(range(0x10, 0x20))
BYTE_TIME = 0.1  # ThermoDesk's read time-out, seconds
LINE_BAUD = 115200  # the controllers' rate and ThermoDesk's: plantsim garbles a request sent at another
SECTIONED = CONTROLLERS[:4]  # register plants only: a heating section on these work zones

# Per-controller faults and the line-wide ones, by plantsim's names.
CONTROLLER_FAULTS = ["silent", "every:2", "every:3", "badcrc", "badlength", "late", "echo", "wrongtype",
                     "wrongversion"]
LINE_FAULTS = ["silent", "badcrc", "every:2", "late"]


@dataclass
class Device:
    address: int
    section: int  # 0: the work zone itself

    @property
    def key(self):
        """Address, work zone and section as the protocol file names carry them."""
        return (self.address, 1, self.section)


@dataclass
class Plan:
    protocol: str  # "dorvi" or "register"
    controller_args: list = field(default_factory=list)
    devices: list = field(default_factory=list)
    script: list = field(default_factory=list)  # (seconds, command)
    faults: int = 0


def program_spec(rng, address):
    # At 60x one furnace minute passes in a second: a run of about half a minute to a minute and a half.
    first = rng.randrange(300, 701, 50)
    return (f"0x{address:02X}:1:{first}/{rng.randrange(10, 31)}/{rng.randrange(30, 61)}"
            f"+200/{rng.randrange(3, 11)}/50")


def make_plan(protocol, seconds, rng):
    plan = Plan(protocol)
    for address in CONTROLLERS:
        spec = f"0x{address:02X}"
        if protocol == "register":
            spec += f":zones=1,sections={1 if address in SECTIONED else 0}"
        plan.controller_args += ["--controller", spec, "--program", program_spec(rng, address)]
        plan.devices.append(Device(address, 0))
        if protocol == "register" and address in SECTIONED:
            plan.devices.append(Device(address, 1))
    add_program_runs(plan, seconds, rng)
    add_faults(plan, seconds, rng)
    plan.script.sort(key=lambda entry: entry[0])
    return plan


def add_program_runs(plan, seconds, rng):
    for address in CONTROLLERS:
        at = rng.uniform(0.5, 5.0)
        while at < seconds:
            plan.script.append((at, f"start 0x{address:02X} 1 1"))
            if rng.random() < 0.2:
                plan.script.append((at + rng.uniform(5, 30), f"stop 0x{address:02X}"))
            at += rng.uniform(40, 100)


def add_faults(plan, seconds, rng):
    """Faults arrive about every four seconds; one fault at a time per controller, per line and per cable."""
    busy_until = {}
    at = rng.uniform(2, 6)
    end = seconds - 8  # the run ends on a healthy line
    while at < end:
        roll = rng.random()
        if roll < 0.8:
            address = rng.choice(CONTROLLERS)
            kind, length, where = rng.choice(CONTROLLER_FAULTS), rng.uniform(2, 12), f"0x{address:02X}"
        elif roll < 0.92:
            kind, length, where = rng.choice(LINE_FAULTS), rng.uniform(2, 6), "line"
        else:
            kind, length, where = None, rng.uniform(1, 5), "cable"
        length = min(length, end - at)
        # A cable pulled again before ThermoDesk's reopening (every 2 s) could merge two fault periods.
        gap = 6 if where == "cable" else 0.5
        if busy_until.get(where, 0) <= at and length > 1:
            busy_until[where] = at + length + gap
            plan.faults += 1
            if kind is None:
                plan.script.append((at, f"unplug {length:.1f}"))
            else:
                plan.script.append((at, f"fault {where} {kind}"))
                plan.script.append((at + length, f"fault {where} none"))
        at += rng.expovariate(1 / 4)


def settings_text(link, protocol):
    kind = "taviropc" if protocol == "register" else "dorvi"
    return (f"[System]\nCommPort={link}\nBaudRate={LINE_BAUD}\nByteTime={round(BYTE_TIME * 1000)}\nAttempts=3\nValidity=10\n"
            f"Protocol={kind}\nReadOnly=1\n")


def devices_text(plan):
    lines = ["[Group0]", "Caption=Печь хаоса", "PrtclDir=./протоколы/", "PrtclPer=1", "GraphSpd=60"]
    zone = -1
    for device in plan.devices:
        if device.section == 0:
            zone += 1
            lines += [f"[Group0_Device{zone}]", f"Caption=Зона {device.address:02X} (%T) %P %S",
                      f"Address={device.address}", "WorkZone=1"]
        else:
            lines += [f"[Group0_Device{zone}_Heater0]", f"Caption=Секция {device.address:02X} (%T)",
                      f"HeatSection={device.section}"]
    return "\n".join(lines) + "\n"


def write_cp1251(path, text):
    path.write_bytes(text.replace("\n", "\r\n").encode("cp1251"))
