"""Figures of the real program against the emulated chip behind libftdi1 (printed, never
judged): with the chip paced at 921,600 baud, the wire efficiency of a 4 MiB file, the time
from a Stop click to the trailer's start and the CPU time per MiB; with the chip unpaced, the
program's own throughput.

    python3 bench/bench.py PROGRAM EMULATED_CHIP_DIR UNIT1_UI
"""

import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import expected_stream  # noqa: E402
from desktop_session import Desktop, wait_for  # noqa: E402

MIB = 1024 * 1024
LINE_BYTES_PER_SECOND = 92308  # 923,077 baud (921,600 as the chip makes it), 10 bits a byte
OVERHEAD = len(expected_stream.header("x", 0)) + len(expected_stream.TRAILER)


def make_file(folder, name, size):
    path = os.path.join(folder, name)
    chunks = random.Random(size)
    with open(path, "wb") as out:
        for offset in range(0, size, MIB):
            out.write(chunks.randbytes(min(MIB, size - offset)))
    return path


def sample_until(desktop, done_size, interval=0.002):
    """(time, bytes received) pairs until done_size bytes have arrived."""
    samples = []
    while True:
        size = desktop.received_size()
        samples.append((time.monotonic(), size))
        if size >= done_size:
            return samples
        desktop.check_running()
        time.sleep(interval)


def paced(program, chip_dir, ui, folder):
    size = 4 * MIB
    path = make_file(folder, "four.mp3", size)
    with Desktop(program, chip_dir, ui, paced=True) as desktop:
        desktop.choose_file(path)
        cpu_before = desktop.cpu_seconds()
        clicked = time.monotonic()
        desktop.press("Button1")
        samples = sample_until(desktop, size + OVERHEAD)
        desktop.wait_transfers_ended(1)
        cpu = desktop.cpu_seconds() - cpu_before
        first = next(t for t, n in samples if n > 0)
        elapsed = samples[-1][0] - first
        print(f"paced, 4 MiB at 921,600 baud: {samples[-1][0] - clicked:.2f} s from the click, "
              f"{elapsed:.2f} s from the first byte to the last")
        print(f"  wire efficiency: {size / (elapsed * LINE_BYTES_PER_SECOND):.3f} "
              f"(payload / (elapsed x {LINE_BYTES_PER_SECOND} B/s))")
        print(f"  program CPU: {cpu / 4:.3f} s per MiB")

        # Stop at different points of a block: the time until the trailer starts on the line.
        latencies = []
        for run in range(5):
            desktop.press("Button1")
            start = desktop.received_size()
            wait_for("the data", lambda: desktop.received_size() > start + OVERHEAD + (run + 2) * 32768 + run * 7000)
            stop = time.monotonic()
            desktop.press("BitBtn1")
            samples = []
            while desktop.chip_log().count("attach kernel driver") < run + 2:
                samples.append((time.monotonic(), desktop.received_size()))
                time.sleep(0.002)
            samples.append((time.monotonic(), desktop.received_size()))
            trailer_start = samples[-1][1] - len(expected_stream.TRAILER)
            began = next(t for t, n in samples if n > trailer_start)
            latencies.append(began - stop)
        print("  Stop click to the trailer's start: " + ", ".join(f"{x * 1000:.0f}" for x in latencies) +
              f" ms (mean {sum(latencies) / len(latencies) * 1000:.0f} ms; one 32 KiB block takes "
              f"{32768 / LINE_BYTES_PER_SECOND * 1000:.0f} ms on the line)")


def unpaced(program, chip_dir, ui, folder):
    size = 256 * MIB
    path = make_file(folder, "large.mp3", size)
    with Desktop(program, chip_dir, ui, output=os.devnull) as desktop:
        desktop.choose_file(path)
        cpu_before = desktop.cpu_seconds()
        clicked = time.monotonic()
        desktop.press("Button1")
        desktop.wait_transfers_ended(1, timeout=600)
        elapsed = time.monotonic() - clicked
        cpu = desktop.cpu_seconds() - cpu_before
        print(f"unpaced, 256 MiB: {elapsed:.2f} s from the click to the close, {size / MIB / elapsed:.0f} MiB/s; "
              f"program CPU {cpu / 256 * 1000:.1f} ms per MiB")


def main():
    program, chip_dir, ui = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="zagruzchik-bench-") as folder:
        paced(program, chip_dir, ui, folder)
        unpaced(program, chip_dir, ui, folder)


if __name__ == "__main__":
    main()
