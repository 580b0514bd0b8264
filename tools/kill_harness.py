#!/usr/bin/env python3
"""Kills a scripted run at random moments and checks what it leaves behind.

The run is the first trip (`first-trip`), or with --loop the whole loop on one data directory
(`contract`: the first trip, sorting, buying a shredder, pressing, selling, and a contract
accepted, filled from a second deal and delivered). Each round starts
`sortyard --headless --autoplay <run> --data-dir D` on a fresh D and sends it SIGKILL at a
random moment of the run's real duration (measured first, phase by phase: a phase is drawn,
then a uniform moment within its measured length after the step that begins it is logged, so
that phases lasting milliseconds, like the purchase, get kills too; --uniform draws over the
whole run instead), then checks:
  - the store passes `PRAGMA integrity_check` (sqlite3 command line);
  - (first trip) the wallet and the deal agree: money or energy spent means the deal bought is
    still there (bought and waiting, at the client site, or brought home), 5 of each material;
    the one-time first deal is never used up without it;
  - nothing the run logged as done more than a second before the kill is missing from the
    store: the deals bought, the machine bought, every sale and every contract delivered;
  - the next start (`books-check`: the game on what the kill left, a moment to settle) keeps
    saving: no "kept in memory only" line, nothing moved aside, no error line, it picks up the
    visit or the bought deal the store holds, and the books balance: every unit bought lies
    somewhere or was sold, delivered or lost, none twice, and the cash agrees with them;
    afterwards the store is still sound and the wallet unchanged.
Prints the kills per phase and every failure; exits 1 when any round failed.

  kill_harness.py --sortyard build/release/sortyard [--loop] [--kills 200] [--jobs 4] [--seed 1] [--work DIR]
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
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEAL_KEYS = ("SavedDealPapers", "SavedDealMetals", "SavedDealPlastic", "SavedDealWoods")
FIRST_DEAL = 5  # of each material
MEMORY_ONLY = "kept in memory only"
MOVED_ASIDE = "moved it to"

# The steps that begin each phase, in the order the run does them (the scenario's own step
# names; a name the run uses twice begins a phase each time it is matched in turn).
FIRST_TRIP = ("first-trip", (
    ("start-up", None),
    ("shopping", "settle"),
    ("bought, in the warehouse", "the deal is bought"),
    ("at the client site", "board the warehouse truck"),
    ("riding home, at home", "board the client truck"),
))
LOOP = ("contract", (
    ("start-up", None),
    ("shopping", "settle"),
    ("bought, in the warehouse", "the deal is bought"),
    ("at the client site", "board the warehouse truck"),
    ("riding home, unloading", "board the client truck"),
    ("bags into the sorter", "the store holds the trip"),
    ("sorting", "turn the key"),
    ("buying the shredder", "back in the player's view with the run sorted as planned"),
    ("pressing", "the shredder stands in the hall"),
    ("carrying the stock", "the bales ride to the end of the belt"),
    ("selling", "open the market page"),
    ("contract accepted", "the wallet's account"),
    ("second trip", "a deal is in hand"),
    ("second sort", "board the client truck"),
    ("gathering, delivering", "back in the player's view with the run sorted as planned"),
    ("delivered", "deliver the contract"),
))
STEP_DONE = re.compile(r"autoplay: step '(.*)' done")
FINISHED = "finished before the kill"
SEEN_SLACK = 1.0  # seconds: what was done this long before the kill must be on disk
# What a run logs as done, and what the store must hold once it is.
SOLD = re.compile(r"Sold (\d+) (\w+) for \$([0-9.]+)")
DELIVERED = re.compile(r"Contract delivered: (\d+) (\w+) to .* for \$([0-9.]+)")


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


def seen_done(lines, cutoff, rows):
    """What the run logged as done before `cutoff` (seconds since its start) and the store has
    lost; empty when nothing."""
    problems = []
    seen = [line for at, line in lines if at < cutoff]
    steps = [m.group(1) for m in (STEP_DONE.search(l) for l in seen) if m]
    bought = rows.get("LedgerUnitsBought", 0)
    if "the deal is bought" in steps and bought < 4 * FIRST_DEAL:
        problems.append("the first deal was bought but the books hold %d units bought" % bought)
    if "a deal is in hand" in steps and bought <= 4 * FIRST_DEAL:  # the loop's second deal
        problems.append("the second deal was bought but the books hold %d units bought" % bought)
    if "the shredder is bought and on its way" in steps and rows.get("Shredder_PaperBuyable", 0) != 1:
        problems.append("the shredder was bought but Shredder_PaperBuyable is %s" % rows.get("Shredder_PaperBuyable"))
    sales = [SOLD.search(l) for l in seen]
    sales = [m for m in sales if m]
    paid = sum(float(m.group(3)) for m in sales)
    if sales and rows.get("LedgerCashSales", 0.0) < paid - 0.01:
        problems.append("%d sales for $%.2f were made but the books hold $%.2f of sales" %
                        (len(sales), paid, rows.get("LedgerCashSales", 0.0)))
    deliveries = [m for m in (DELIVERED.search(l) for l in seen) if m]
    units = sum(int(m.group(1)) for m in deliveries)
    pay = sum(float(m.group(3)) for m in deliveries)
    if deliveries and (rows.get("LedgerUnitsDelivered", 0) < units or rows.get("LedgerCashContracts", 0.0) < pay - 0.01):
        problems.append("a contract of %d units for $%.2f was delivered but the books hold %s units and $%.2f" %
                        (units, pay, rows.get("LedgerUnitsDelivered", 0), rows.get("LedgerCashContracts", 0.0)))
    return problems


def next_start(sortyard, data_dir, rows):
    """Starts the game on what the kill left and checks its books; what went wrong, empty when
    nothing."""
    out = subprocess.run([sortyard, "--headless", "--autoplay", "books-check", "--data-dir", data_dir],
                         capture_output=True, text=True, timeout=60)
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
    """One scripted process; its log goes to `log_path` and is watched for the steps that begin
    the phases, in their order."""

    def __init__(self, sortyard, data_dir, log_path, run):
        self.began = time.monotonic()
        self.scenario, self.phases = run
        self.proc = subprocess.Popen([sortyard, "--headless", "--autoplay", self.scenario, "--data-dir", data_dir],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     errors="replace")
        self.reached = []  # seconds since the start at which phase 1, 2, ... began
        self.lines = []  # (seconds since the start, line) as read
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, args=(log_path,), daemon=True)
        self.reader.start()

    def _read(self, log_path):
        with open(log_path, "w") as log:
            for line in self.proc.stdout:  # the game logs to stderr, unbuffered
                log.write(line)
                at = time.monotonic() - self.began
                self.lines.append((at, line))
                m = STEP_DONE.search(line)
                nxt = len(self.reached) + 1
                if m and nxt < len(self.phases) and m.group(1) == self.phases[nxt][1]:
                    with self.changed:
                        self.reached.append(at)
                        self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for(self, phase, timeout=120.0):
        """True once phase number `phase` has begun; False when the process ended first."""
        with self.changed:
            return self.changed.wait_for(lambda: len(self.reached) >= phase or self.proc.poll() is not None,
                                         timeout) and len(self.reached) >= phase

    def phase(self, finished):
        return FINISHED if finished else self.phases[len(self.reached)][0]

    def kill(self):
        """SIGKILL unless it ended already; True when it was still running."""
        running = self.proc.poll() is None
        if running:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.reader.join()
        return running


def measure(sortyard, work, run):
    """The real-time span of each phase of one whole run from a fresh data directory, as
    [(phase, begin, end)] in seconds from the start of the process."""
    data_dir = os.path.join(work, "measure")
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(data_dir)
    log_path = os.path.join(work, "measure.log")
    trip = Trip(sortyard, data_dir, log_path, run)
    code = trip.proc.wait(timeout=300)
    trip.reader.join()
    end = time.monotonic() - trip.began
    phases = run[1]
    if code != 0:
        sys.exit("%s fails on its own (exit %d); see %s" % (run[0], code, log_path))
    if len(trip.reached) != len(phases) - 1:
        sys.exit("%s passed without the step that begins phase '%s'; see %s" %
                 (run[0], phases[len(trip.reached) + 1][0], log_path))
    bounds = [0.0] + trip.reached + [end]
    return [(name, bounds[i], max(bounds[i], bounds[i + 1])) for i, (name, _) in enumerate(phases)]


def play_round(args, start, run, spans, whole, round_no, draw):
    """One round: the run killed at the drawn moment, the store checked, the next start
    checked. Returns (round, seconds, phase, problems, kept directory)."""
    data_dir = os.path.join(args.work, "round-%03d" % round_no)
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(data_dir)
    log_path = os.path.join(data_dir, "run.log")
    trip = Trip(args.sortyard, data_dir, log_path, run)
    index, fraction = draw
    if args.uniform:
        time.sleep(fraction * whole)
    else:
        # Some phases last milliseconds of real time (the purchase, the departure): each
        # phase gets its share of kills, at a uniform moment after the phase began.
        _, begin, end = spans[index]
        if index == 0 or trip.wait_for(index):
            time.sleep(fraction * (end - begin))
    at = time.monotonic() - trip.began
    finished = not trip.kill()
    phase = trip.phase(finished)

    problems = []
    store = os.path.join(data_dir, "settings.db")
    # The store as the kill left it, kept with a failed round (the next start writes on).
    killed = os.path.join(data_dir, "as-killed")
    os.makedirs(killed)
    for name in os.listdir(data_dir):
        if name.startswith("settings.db"):
            shutil.copy2(os.path.join(data_dir, name), killed)
    rows = {}
    if os.path.exists(store):
        check = integrity(args.sqlite3, store)
        if check != "ok":
            problems.append("integrity check: " + check)
        else:
            rows = read_store(args.sqlite3, store)
            if run is FIRST_TRIP:
                problems += wallet_and_deal(rows, start)
            problems += seen_done(trip.lines, at - SEEN_SLACK, rows)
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
    kept = None
    if problems:
        kept = os.path.join(args.work, "failed-%03d" % round_no)
        shutil.rmtree(kept, ignore_errors=True)
        shutil.copytree(data_dir, kept)
        with open(os.path.join(kept, "next-start.log"), "w") as f:
            f.write(restart_log)
    shutil.rmtree(data_dir, ignore_errors=True)
    return round_no, at, phase, problems, kept


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sortyard", required=True)
    ap.add_argument("--sqlite3", default=shutil.which("sqlite3") or "sqlite3")
    ap.add_argument("--loop", action="store_true",
                    help="kill the whole loop (first trip, sorting, pressing, selling, a contract) instead of the first trip")
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--jobs", type=int, default=1, help="rounds played at once")
    ap.add_argument("--seed", type=int, default=None, help="of the kill moments (default: random)")
    ap.add_argument("--work", default=None, help="where the rounds run (default: a temp dir)")
    ap.add_argument("--uniform", action="store_true",
                    help="draw the kill moments over the whole run (default: a phase first, then a moment in it)")
    ap.add_argument("--new-game", default=os.path.join(ROOT, "assets", "data", "new_game.json"))
    args = ap.parse_args()
    if args.kills < 1 or args.jobs < 1:
        sys.exit("--kills and --jobs must be at least 1")

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    rng = random.Random(seed)
    with open(args.new_game) as f:
        start = json.load(f)
    temporary = not args.work
    args.work = args.work or tempfile.mkdtemp(prefix="sortyard-kills-")
    os.makedirs(args.work, exist_ok=True)
    run = LOOP if args.loop else FIRST_TRIP

    spans = measure(args.sortyard, args.work, run)
    whole = spans[-1][2]
    print("a whole %s takes %.2f s (%s); %d kills, %d at once, seed %d, in %s" %
          (run[0], whole, ", ".join("%s %.3f s" % (n, e - b) for n, b, e in spans), args.kills, args.jobs, seed,
           args.work), flush=True)
    draws = [(rng.randrange(len(spans)), rng.random()) for _ in range(args.kills)]
    phases = Counter()
    failures = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(play_round, args, start, run, spans, whole, n + 1, draws[n]) for n in range(args.kills)]
        for future in futures:
            round_no, at, phase, problems, kept = future.result()
            phases[phase] += 1
            if problems:
                failures.append((round_no, at, phase, problems, kept))
                print("round %d (killed after %.3f s, %s): FAIL: %s" % (round_no, at, phase, "; ".join(problems)),
                      flush=True)

    print("kills: %d" % args.kills)
    for name, _ in run[1] + ((FINISHED, None),):
        if phases[name]:
            print("  %-26s %d" % (name, phases[name]))
    print("failures: %d" % len(failures))
    for round_no, at, phase, problems, kept in failures:
        print("  round %d at %.3f s (%s): %s [kept in %s]" % (round_no, at, phase, "; ".join(problems), kept))
    if temporary and not failures:
        shutil.rmtree(args.work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
