#!/usr/bin/env python3
"""A replay that goes its own way is caught through the game's binary.

Copies a recording, drops the input of a stretch of frames from the middle of it, seals the
copy with a fresh checksum (so it reads as a sound file), and expects `sortyard --replay` to
exit 1 naming a frame at or after the first changed one and the part of the state that differs.

  replay_perturbed_check.py SORTYARD RECORDING WORK_DIR
"""
import os
import re
import subprocess
import sys

FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3


def fnv1a64(data):
    h = FNV_OFFSET
    for b in data:
        h ^= b
        h = (h * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def main():
    sortyard, recording, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    with open(recording, "rb") as f:
        lines = f.read().decode("ascii").split("\n")
    assert lines[-1] == "" and lines[-2].startswith("checksum "), "no checksum line"
    body = lines[:-2]
    frames = [i for i, line in enumerate(body) if line.startswith("f ")]
    with_input = [i for i in frames[len(frames) // 3:] if len(body[i].split(" ")) > 2]
    if not with_input:
        print("FAIL: the recording has no input after its first third to drop")
        return 1
    first = with_input[0]
    changed_frame = frames.index(first) + 1
    # Twenty frames without input from there on (overrides included: the held axes stay as
    # they were before, as if the player's hands froze).
    for i in frames[frames.index(first):frames.index(first) + 20]:
        body[i] = " ".join(body[i].split(" ")[:2])
    text = "\n".join(body) + "\n"
    text += "checksum %016x\n" % fnv1a64(text.encode("ascii"))
    copy = os.path.join(work, "perturbed.sortyard-replay")
    with open(copy, "w") as f:
        f.write(text)

    run = subprocess.run([sortyard, "--replay", copy, "--log-level", "warning"], capture_output=True, text=True,
                         timeout=300)
    out = run.stdout + run.stderr
    m = re.search(r'replay: diverged at frame (\d+) \(last match at frame (\d+)\): "(\w+)" differs', out)
    if run.returncode != 1 or not m:
        print("FAIL: expected exit 1 and a divergence line, got exit %d:\n%s" % (run.returncode, out[-2000:]))
        return 1
    frame, last_match, part = int(m.group(1)), int(m.group(2)), m.group(3)
    if frame < changed_frame or last_match >= frame:
        print("FAIL: input changed from frame %d, but the divergence is reported at frame %d (last match %d)"
              % (changed_frame, frame, last_match))
        return 1
    print("ok: input dropped from frame %d; diverged at frame %d in \"%s\"" % (changed_frame, frame, part))
    return 0


if __name__ == "__main__":
    sys.exit(main())
