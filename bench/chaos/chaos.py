#!/usr/bin/env python3
"""The chaos run: plantsim with 16 controllers running programs at 60x and a script of random faults,
ThermoDesk headless on it, killed with SIGKILL and restarted at random moments; then every check of
checks.py against plantsim's own record. Both serial protocols in turn, half the time each. Prints one
summary line and exits 1 when a check found a problem. Everything stays in the work folder."""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import checks
import plan as planning
import protocol_files
import record as records

SPEED = 60
LIFETIME = (10.0, 60.0)  # seconds between a start of ThermoDesk and its kill
RESTART_PAUSE = (0.2, 3.0)


def wait_for(condition, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def sample(pid):
    """RSS in kB and the number of open descriptors of a process; None once it is gone."""
    try:
        status = Path(f"/proc/{pid}/status").read_text()
        rss = int(next(line.split()[1] for line in status.splitlines() if line.startswith("VmRSS:")))
        return rss, len(os.listdir(f"/proc/{pid}/fd"))
    except (OSError, StopIteration):
        return None


def start_plantsim(bins, work, plan, env):
    script = work / "plant.script"
    script.write_text("".join(f"{at:.2f} {command}\n" for at, command in plan.script))
    with open(work / "plantsim.log", "w") as log:
        process = subprocess.Popen(
            [bins / "plantsim", "--link", work / "line", "--protocol", plan.protocol, "--speed", str(SPEED),
             "--baud", str(planning.LINE_BAUD), "--status-interval", "0", "--script", script,
             "--record", work / "plant.record", *plan.controller_args],
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env, start_new_session=True)
    wait_for(lambda: (work / "line").exists() or process.poll() is not None, 10)
    if not (work / "line").exists() or process.poll() is not None:
        sys.exit(f"chaos: plantsim did not come up, see {work / 'plantsim.log'}")
    return process


def run_thermodesk(bins, work, seconds, rng, env):
    """Starts, kills and restarts ThermoDesk until `seconds` have passed. A run started in the last third
    lives to the end, so that memory and descriptors are watched over a long stretch, and ends with
    SIGTERM."""
    lifetimes, end, number = [], time.time() + seconds, 0
    calm_from = end - seconds / 3
    while time.time() < end - 2:
        number += 1
        log = work / f"thermodesk-{number}.log"
        started = time.time()
        with open(log, "w") as output:
            command = [bins / "thermodesk", "--headless", "--ini", work / "thermodesk.ini", "--status-interval", "0"]
            process = subprocess.Popen(
                command, cwd=work, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT, env=env)
        stop_at = min(started + rng.uniform(*LIFETIME), end) if started < calm_from else end
        life = checks.Lifetime(started, stop_at, killed=stop_at < end)
        while time.time() < stop_at and process.poll() is None:
            measured = sample(process.pid)
            if measured:
                life.samples.append((time.time(), *measured))
            time.sleep(min(1.0, max(0.0, stop_at - time.time())))
        if process.poll() is not None:
            sys.exit(f"chaos: ThermoDesk ended by itself ({process.returncode}), see {log}")
        life.signalled = time.time()
        process.send_signal(signal.SIGKILL if life.killed else signal.SIGTERM)
        process.wait()
        life.end = time.time()
        lifetimes.append(life)
        if life.killed:
            time.sleep(rng.uniform(*RESTART_PAUSE))
    return lifetimes


def run_protocol(protocol, seconds, bins, root, rng):
    work = root / protocol
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    plan = planning.make_plan(protocol, seconds, rng)
    planning.write_cp1251(work / "thermodesk.ini", planning.settings_text(work / "line", protocol))
    planning.write_cp1251(work / "Devices.set", planning.devices_text(plan))
    env = dict(os.environ, TZ="UTC", QT_QPA_PLATFORM="offscreen")

    plantsim = start_plantsim(bins, work, plan, env)
    try:
        lifetimes = run_thermodesk(bins, work, seconds, rng, env)
    finally:
        plantsim.terminate()
        plantsim.wait()

    (work / "runs.json").write_text(json.dumps({
        "protocol": protocol, "byte_time": planning.BYTE_TIME,
        "devices": [[device.address, device.section] for device in plan.devices],
        "lifetimes": [vars(life) for life in lifetimes]}))
    outcome, resources = check_protocol(work, bins / "trendscope")
    kills = sum(life.killed for life in lifetimes)
    return plan.faults, kills, outcome, resources


def check_protocol(work, trendscope):
    """Every check on the files a run left in `work` (runs.json, plant.record, protocols, error.log);
    TrendScope reads every protocol unless `trendscope` is None."""
    runs = json.loads((work / "runs.json").read_text())
    devices = [planning.Device(address, section) for address, section in runs["devices"]]
    lifetimes = [checks.Lifetime(**life) for life in runs["lifetimes"]]
    outcome = checks.Outcome()
    record = records.read_record(work / "plant.record")
    files = protocol_files.read_protocols(work / "протоколы", trendscope, outcome)
    timing = checks.read_timing(runs["protocol"], runs["byte_time"])
    checks.check_rows(devices, record, lifetimes, files, timing, outcome)
    checks.check_error_log(checks.read_error_log(work / "error.log"), lifetimes, record, outcome)
    return outcome, checks.check_resources(lifetimes, len(devices), outcome)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("minutes", type=float)
    parser.add_argument("--bin", type=Path, required=True,
                        help="folder with plantsim, thermodesk and trendscope")
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    totals, flatness = [0, 0, 0, 0, 0], []
    for protocol in ("dorvi", "register"):
        faults, kills, outcome, (growth, low, high) = run_protocol(
            protocol, args.minutes * 30, args.bin.resolve(), args.work.resolve(), rng)
        for problem in outcome.problems:
            print(f"chaos [{protocol}]: {problem}")
        for i, value in enumerate((faults, kills, outcome.rows_checked, outcome.values_compared,
                                   len(outcome.problems))):
            totals[i] += value
        flatness.append(f"{protocol}: RSS growth <= {growth} kB, descriptors {low}..{high}")
    print(f"chaos: seed {seed}, {args.minutes:g} min, faults injected {totals[0]}, kills {totals[1]}, "
          f"rows checked {totals[2]}, values compared {totals[3]}, problems found {totals[4]} "
          f"({'; '.join(flatness)})")
    return 1 if totals[4] else 0


if __name__ == "__main__":
    sys.exit(main())
