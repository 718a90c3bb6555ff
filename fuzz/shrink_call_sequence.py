#!/usr/bin/env python3
"""Shrinks a sequence of fuzz_call_bodies (a journal it left behind) to the fewest calls that still
stop the game, for a seed small enough to read:

    fuzz/shrink_call_sequence.py build/fuzz/fuzz_call_bodies call_bodies-1234.journal out.seq

The program is the replay build's target (or the libFuzzer build, which runs a file given alone);
a candidate stops the game when the program exits with anything but 0, or runs past ten minutes.
Calls are dropped in halves, then quarters and so on (delta debugging), each candidate run in a
process of its own, in a folder of its own that goes with it: a candidate that stops the game
leaves what a find leaves (its journal, the harness's folder, libFuzzer's crash file)."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

MAGIC = b"CALLSEQ1"


def read_calls(data):
    if not data.startswith(MAGIC):
        sys.exit("not a sequence of fuzz_call_bodies (it does not begin with CALLSEQ1)")
    calls, at = [], len(MAGIC)
    while at + 4 <= len(data):
        (length,) = struct.unpack_from("<I", data, at)
        if length == 0 or length > len(data) - at - 4:
            break
        calls.append(data[at + 4:at + 4 + length])
        at += 4 + length
    return calls


def write_calls(calls):
    return MAGIC + b"".join(struct.pack("<I", len(c)) + c for c in calls) + struct.pack("<I", 0)


def fails(program, calls):
    folder = tempfile.mkdtemp(prefix="shrink-")
    try:
        path = os.path.join(folder, "candidate.seq")
        with open(path, "wb") as f:
            f.write(write_calls(calls))
        env = dict(os.environ, TMPDIR=folder)
        try:
            run = subprocess.run([os.path.abspath(program), path], cwd=folder, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        except subprocess.TimeoutExpired:
            return True
        return run.returncode != 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, source, target = sys.argv[1:]
    with open(source, "rb") as f:
        calls = read_calls(f.read())
    if not fails(program, calls):
        sys.exit("the sequence does not stop the game: nothing to shrink")
    chunks = 2
    while len(calls) >= 2:
        size = max(1, len(calls) // chunks)
        dropped = False
        for start in range(0, len(calls), size):
            candidate = calls[:start] + calls[start + size:]
            if candidate and fails(program, candidate):
                calls, dropped = candidate, True
                print(f"{len(calls)} calls", flush=True)
                break
        if not dropped:
            if size == 1:
                break
            chunks = min(len(calls), chunks * 2)
        else:
            chunks = max(2, chunks - 1)
    with open(target, "wb") as f:
        f.write(write_calls(calls))
    print(f"{target}: {len(calls)} calls")


if __name__ == "__main__":
    main()
