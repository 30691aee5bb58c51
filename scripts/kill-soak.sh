#!/bin/sh
# The kill soak: the real game (headless, fixed step) completes levels from a script and is killed with
# SIGKILL at a random moment, often while it is still opening its store. After each kill:
#   - `spotdiff prefs` reads the store (read-only) and it is intact,
#   - every write the store acknowledged (its SPOTDIFF_PREFS_ACK_LOG journal) is there: counters that only
#     grow hold at least the acknowledged value, every other acknowledged key is present,
#   - completions and coins agree: TotalCoins = 50 (first launch) + 10 per completed level, and
#     CurrentLevel is one past the last completed level.
# Usage: scripts/kill-soak.sh N [BUILD_DIR]   (N rounds; BUILD_DIR defaults to build)
# Prints one line per failed round and a summary; exit status 1 when any round failed.
set -eu
rounds=${1:?usage: scripts/kill-soak.sh N [BUILD_DIR]}
build=${2:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build="$root/$build" ;; esac
game="$build/src/app/spotdiff"
levels="$build/resources/Levels_Internal"
[ -x "$game" ] || { echo "kill-soak: no game at $game (build first)" >&2; exit 2; }
[ -d "$levels" ] || { echo "kill-soak: no built-in levels at $levels" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
       XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No house ad fills: the launch's app-open ad would cover the buttons the script taps.
export SPOTDIFF_AD_FILL=0

exec python3 - "$rounds" "$game" "$levels" "$work" <<'PYTHON'
import json, os, random, signal, subprocess, sys, time

rounds, game, levels, work = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
data, ack, script = os.path.join(work, "data"), os.path.join(work, "ack.log"), os.path.join(work, "script.txt")
growing = ("TotalCoins", "CurrentLevel", "FT", "FTS")
rng = random.Random(int(os.environ.get("SOAK_SEED", str(int(time.time())))))
failures, killed_early, killed, finished = [], 0, 0, 0

def stored():
    out = subprocess.run([game, "prefs", "--data-dir", data], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise RuntimeError("spotdiff prefs failed: " + out.stderr.strip())
    return json.loads(out.stdout)

def acknowledged():
    values = {}
    if os.path.exists(ack):
        with open(ack, encoding="utf-8", errors="replace") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("\t")
                if key == "*":
                    values.clear()
                else:
                    values[key] = value[2:] if value.startswith("s:") else int(value)
    return values

def write_script(first, last):
    lines = ["wait 5.5", "tap btnPlay", "wait 0.5", "tap btnLevel%d" % first, "wait 2"]
    for n in range(first, last + 1):
        with open(os.path.join(levels, str(n), "%d.json" % n)) as f:
            for p in json.load(f)["levelsData"]:
                lines += ["tap %s_%s" % (p["x"], p["y"]), "wait 0.4"]
        lines += ["wait 1", "expect-pref LevelCompleted_%d 5" % n]
        if n < last:
            lines += ["tap btnRatePanelClose", "wait 0.3", "tap btnNext", "wait 2"]
    with open(script, "w") as f:
        f.write("\n".join(lines + ["quit"]) + "\n")

def check(store):
    problems = []
    for key, value in acknowledged().items():
        if key not in store:
            problems.append("acknowledged %s=%r is missing" % (key, value))
        elif (key in growing or key.startswith("LevelCompleted_")) and isinstance(value, int):
            if not isinstance(store[key], int) or store[key] < value:
                problems.append("%s is %r, below the acknowledged %r" % (key, store[key], value))
    done = sorted(int(k[len("LevelCompleted_"):]) for k, v in store.items() if k.startswith("LevelCompleted_") and v == 5)
    expected = (50 if store.get("FT") == 5 else 0) + 10 * len(done)
    if store.get("TotalCoins", 0) != expected:
        problems.append("TotalCoins %r for %d completions (expected %d)" % (store.get("TotalCoins"), len(done), expected))
    if done and store.get("CurrentLevel") != done[-1] + 1:
        problems.append("CurrentLevel %r after completing level %d" % (store.get("CurrentLevel"), done[-1]))
    return problems

# A whole run's length: measured once on a folder of its own, then by the runs that finish.
write_script(2, 5)
started = time.monotonic()
subprocess.run([game, "--headless", "--fixed-step", "--data-dir", os.path.join(work, "calibration"), "--script", script],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
duration = time.monotonic() - started
print("kill-soak: a whole run takes %.0f ms" % (duration * 1000))
for round_ in range(rounds):
    store = stored() if os.path.exists(os.path.join(data, "prefs.sqlite")) else {}
    first = max(2, store.get("CurrentLevel", 2))
    if first > 9:  # level 11 is locked: start over in a fresh folder
        subprocess.run(["rm", "-rf", data, ack])
        first = 2
    write_script(first, min(first + 3, 10))
    env = dict(os.environ, SPOTDIFF_PREFS_ACK_LOG=ack)
    early = rng.random() < 0.4
    delay = rng.uniform(0, 0.03) if early else rng.uniform(0, duration * 1.1)
    started = time.monotonic()
    child = subprocess.Popen([game, "--headless", "--fixed-step", "--data-dir", data, "--script", script],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    try:
        child.wait(timeout=delay)
        took = time.monotonic() - started
        duration = 0.8 * duration + 0.2 * took
        finished += 1
        if child.returncode != 0:
            failures.append("round %d: the game ended with %d: %s" % (round_, child.returncode, child.stderr.read().decode()[-400:]))
    except subprocess.TimeoutExpired:
        child.send_signal(signal.SIGKILL)
        child.wait()
        killed += 1
        killed_early += early
    child.stderr.close()
    try:
        problems = check(stored())
    except Exception as error:  # the store could not be read at all
        problems = [str(error)]
    for p in problems:
        failures.append("round %d (killed after %.1f ms): %s" % (round_, delay * 1000, p))

for line in failures:
    print(line)
print("kill-soak: %d rounds, %d killed (%d in the first 30 ms, while the store opens), %d finished, %d problems"
      % (rounds, killed, killed_early, finished, len(failures)))
sys.exit(1 if failures else 0)
PYTHON
