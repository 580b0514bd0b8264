#!/usr/bin/env python3
"""Kills the scripted first trip at random moments and checks what it leaves behind.

Each round starts `sortyard --headless --autoplay first-trip --data-dir D` on a fresh D and
sends it SIGKILL at a random moment of the trip's real duration (measured first, phase by phase:
a phase is drawn, then a uniform moment within its measured length after the step that begins
it is logged, so that phases lasting milliseconds, like the purchase, get kills too; --uniform
draws over the whole trip instead), then checks:
  - the store passes `PRAGMA integrity_check` (sqlite3 command line);
  - the wallet and the deal agree: money or energy spent means the deal bought is still there
    (bought and waiting, at the client site, or brought home), 5 of each material; the one-time
    first deal is never used up without it;
  - the next start (the "Gameplay" scene for a few frames) keeps saving: no "kept in memory
    only" line, nothing moved aside, no error line, and it picks up the visit or the bought deal
    the store holds; afterwards the store is still sound and the wallet unchanged.
Prints the kills per phase and every failure; exits 1 when any round failed.

  kill_harness.py --sortyard build/release/sortyard [--kills 200] [--seed 1] [--work DIR]
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
from collections import Counter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEAL_KEYS = ("SavedDealPapers", "SavedDealMetals", "SavedDealPlastic", "SavedDealWoods")
FIRST_DEAL = 5  # of each material
MEMORY_ONLY = "kept in memory only"
MOVED_ASIDE = "moved it to"

# The first trip's steps that end a phase, in order (the scenario's own step names).
PHASES = (
    ("start-up", None),
    ("shopping", "settle"),
    ("bought, in the warehouse", "the deal is bought"),
    ("at the client site", "board the warehouse truck"),
    ("riding home, at home", "board the client truck"),
)
STEP_DONE = re.compile(r"autoplay: step '(.*)' done")


def phase_of(log_text, finished):
    if finished:
        return "finished before the kill"
    done = set(STEP_DONE.findall(log_text))
    phase = PHASES[0][0]
    for name, step in PHASES[1:]:
        if step in done:
            phase = name
    return phase


def read_store(sqlite3, path):
    """The store's rows as {key: value}, floats decoded from their stored bit patterns. A store
    killed before its table was made has no rows."""
    has = subprocess.run([sqlite3, path, "SELECT count(*) FROM sqlite_schema WHERE name = 'settings'"],
                         capture_output=True, text=True)
    if has.returncode != 0:
        raise RuntimeError("sqlite3 cannot read the store: " + has.stderr.strip())
    if has.stdout.strip() == "0":
        return {}
    out = subprocess.run([sqlite3, "-separator", "\t", path, "SELECT key, type, value FROM settings"],
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("sqlite3 cannot read the store: " + out.stderr.strip())
    rows = {}
    for line in out.stdout.splitlines():
        key, kind, value = line.split("\t", 2)
        if kind == "int":
            rows[key] = int(value)
        elif kind == "float":
            rows[key] = struct.unpack("<f", struct.pack("<I", int(value)))[0]
        else:
            rows[key] = value
    return rows


def integrity(sqlite3, path):
    out = subprocess.run([sqlite3, path, "PRAGMA integrity_check"], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else "sqlite3 failed: " + out.stderr.strip()


def wallet_and_deal(rows, start):
    """What is wrong with the store's wallet and deal; empty when they agree."""
    problems = []
    spent = rows.get("Cash", start["startingCash"]) < start["startingCash"] - 0.005
    energy = rows.get("Energy", start["startingEnergy"]) < start["startingEnergy"] - 0.005
    counts = [rows.get(k, 0) for k in DEAL_KEYS]
    waiting = rows.get("HasBoughtDeal", 0) == 1
    visiting = rows.get("HasSavedDeal", 0) == 1
    home = rows.get("PurchasedDeal", 0) >= 1
    if waiting and visiting:
        problems.append("the deal is both waiting and at the site")
    if (waiting or visiting) and counts != [FIRST_DEAL] * 4:
        problems.append("the deal in the store is %s, not %d of each" % (counts, FIRST_DEAL))
    has_deal = waiting or visiting or home
    if spent and not has_deal:
        problems.append("cash was spent (%.2f) but no deal is waiting, visiting or home" % rows["Cash"])
    if energy and not spent:
        problems.append("the bargain's energy was spent without the purchase")
    if rows.get("IsFirstDeal", 0) == 1 and not (spent and has_deal):
        problems.append("the first deal is used up without a paid deal to show for it")
    if has_deal and not spent:
        problems.append("a deal without its payment")
    return problems


def next_start(sortyard, data_dir, rows):
    """Starts the game on what the kill left; what went wrong, empty when nothing."""
    out = subprocess.run([sortyard, "--headless", "--scene", "Gameplay", "--frames", "30",
                          "--data-dir", data_dir], capture_output=True, text=True, timeout=60)
    log = out.stdout + out.stderr
    problems = []
    if out.returncode != 0:
        problems.append("the next start exited with %d" % out.returncode)
    if MEMORY_ONLY in log:
        problems.append("the next start runs memory-only")
    if MOVED_ASIDE in log:
        problems.append("the next start moved the store aside")
    errors = [l for l in log.splitlines() if l.startswith("[E]")]
    if errors:
        problems.append("error lines: " + " | ".join(errors[:3]))
    if rows.get("HasSavedDeal", 0) == 1 and "Loading Deal" not in log:
        problems.append("the saved visit was not resumed")
    if rows.get("HasBoughtDeal", 0) == 1 and "Restoring the bought deal" not in log:
        problems.append("the bought deal was not handed back")
    return problems, log


class Trip:
    """One first-trip process; its log goes to `log_path` and is watched for the steps done."""

    def __init__(self, sortyard, data_dir, log_path):
        self.began = time.monotonic()
        self.proc = subprocess.Popen([sortyard, "--headless", "--autoplay", "first-trip", "--data-dir", data_dir],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     errors="replace")
        self.reached = {}  # step name -> seconds since the start
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, args=(log_path,), daemon=True)
        self.reader.start()

    def _read(self, log_path):
        with open(log_path, "w") as log:
            for line in self.proc.stdout:  # the game logs to stderr, unbuffered
                log.write(line)
                m = STEP_DONE.search(line)
                if m:
                    with self.changed:
                        self.reached.setdefault(m.group(1), time.monotonic() - self.began)
                        self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for(self, step, timeout=60.0):
        """True once `step` is done; False when the process ended first."""
        with self.changed:
            return self.changed.wait_for(lambda: step in self.reached or self.proc.poll() is not None,
                                         timeout) and step in self.reached

    def kill(self):
        """SIGKILL unless it ended already; True when it was still running."""
        running = self.proc.poll() is None
        if running:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.reader.join()
        return running


def measure(sortyard, work):
    """The real-time span of each phase of one whole first trip from a fresh data directory,
    as [(phase, begin, end)] in seconds from the start of the process."""
    data_dir = os.path.join(work, "measure")
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(data_dir)
    log_path = os.path.join(work, "measure.log")
    trip = Trip(sortyard, data_dir, log_path)
    code = trip.proc.wait(timeout=120)
    trip.reader.join()
    end = time.monotonic() - trip.began
    if code != 0:
        sys.exit("the first trip fails on its own (exit %d); see %s" % (code, log_path))
    bounds = [0.0] + [trip.reached.get(step, end) for _, step in PHASES[1:]] + [end]
    return [(name, bounds[i], max(bounds[i], bounds[i + 1])) for i, (name, _) in enumerate(PHASES)]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sortyard", required=True)
    ap.add_argument("--sqlite3", default=shutil.which("sqlite3") or "sqlite3")
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--seed", type=int, default=None, help="of the kill moments (default: random)")
    ap.add_argument("--work", default=None, help="where the rounds run (default: a temp dir)")
    ap.add_argument("--uniform", action="store_true",
                    help="draw the kill moments over the whole trip (default: a phase first, then a moment in it)")
    ap.add_argument("--new-game", default=os.path.join(ROOT, "assets", "data", "new_game.json"))
    args = ap.parse_args()
    if args.kills < 1:
        sys.exit("--kills must be at least 1")

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    rng = random.Random(seed)
    with open(args.new_game) as f:
        start = json.load(f)
    work = args.work or tempfile.mkdtemp(prefix="sortyard-kills-")
    os.makedirs(work, exist_ok=True)

    spans = measure(args.sortyard, work)
    trip = spans[-1][2]
    print("a whole first trip takes %.2f s (%s); %d kills, seed %d, in %s" %
          (trip, ", ".join("%s %.3f s" % (n, e - b) for n, b, e in spans), args.kills, seed, work))
    phases = Counter()
    failures = []
    for round_no in range(1, args.kills + 1):
        data_dir = os.path.join(work, "round")
        shutil.rmtree(data_dir, ignore_errors=True)
        os.makedirs(data_dir)
        log_path = os.path.join(data_dir, "trip.log")
        run = Trip(args.sortyard, data_dir, log_path)
        if args.uniform:
            time.sleep(rng.uniform(0.0, trip))
        else:
            # Some phases last milliseconds of real time (the purchase, the departure): each
            # phase gets its share of kills, at a uniform moment after the phase began.
            index = rng.randrange(len(spans))
            _, begin, end = spans[index]
            step = PHASES[index][1]
            if step is None or run.wait_for(step):
                time.sleep(rng.uniform(0.0, end - begin))
        at = time.monotonic() - run.began
        finished = not run.kill()
        with open(log_path, errors="replace") as f:
            phase = phase_of(f.read(), finished)
        phases[phase] += 1

        problems = []
        store = os.path.join(data_dir, "settings.db")
        rows = {}
        if os.path.exists(store):
            check = integrity(args.sqlite3, store)
            if check != "ok":
                problems.append("integrity check: " + check)
            else:
                rows = read_store(args.sqlite3, store)
                problems += wallet_and_deal(rows, start)
        started, restart_log = next_start(args.sortyard, data_dir, rows)
        problems += started
        if os.path.exists(store) and not started:
            check = integrity(args.sqlite3, store)
            if check != "ok":
                problems.append("integrity check after the next start: " + check)
            else:
                after = read_store(args.sqlite3, store)
                for key in ("Cash", "Energy"):
                    if key in rows and after.get(key) != rows[key]:
                        problems.append("the next start changed %s from %s to %s" % (key, rows[key], after.get(key)))
        if problems:
            kept = os.path.join(work, "failed-%03d" % round_no)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(data_dir, kept)
            with open(os.path.join(kept, "next-start.log"), "w") as f:
                f.write(restart_log)
            failures.append((round_no, at, phase, problems, kept))
            print("round %d (killed after %.3f s, %s): FAIL: %s" % (round_no, at, phase, "; ".join(problems)))

    print("kills: %d" % args.kills)
    for name, _ in PHASES + (("finished before the kill", None),):
        if phases[name]:
            print("  %-26s %d" % (name, phases[name]))
    print("failures: %d" % len(failures))
    for round_no, at, phase, problems, kept in failures:
        print("  round %d at %.3f s (%s): %s [kept in %s]" % (round_no, at, phase, "; ".join(problems), kept))
    if not args.work and not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
