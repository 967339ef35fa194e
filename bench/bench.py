"""Figures of the real programs against the emulated chip behind libftdi1 (printed, never
judged): with the chip paced at 921,600 baud, the window's wire efficiency for a 4 MiB file,
the time from a Stop click to the trailer's start and the CPU time per MiB; with the chip
unpaced, the window's own throughput; and the command line sending one file to 1, 2 and 4
paced converters at once, with the rate they reach together.

    python3 bench/bench.py PROGRAM EMULATED_CHIP_DIR UNIT1_UI SEND_PROGRAM [--only SECTION...]
"""

import argparse
import os
import random
import subprocess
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


def devices(send, chip_dir, folder):
    size = MIB
    path = make_file(folder, "devices.mp3", size)
    single = None
    for count in (1, 2, 4):
        serials = [f"BENCH{n:03d}" for n in range(1, count + 1)]
        env = dict(os.environ, LD_LIBRARY_PATH=chip_dir, EMULATED_FTDI_PACED="1",
                   EMULATED_FTDI_DEVICES=",".join(serials))
        for name in ("EMULATED_FTDI_OUTPUT", "EMULATED_FTDI_LOG", "EMULATED_FTDI_FAULT"):
            env.pop(name, None)
        started = time.monotonic()
        result = subprocess.run([send, "--all", path], env=env, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.monotonic() - started
        if result.returncode != 0:
            print(f"  {count} converters: zagruzchik-send ended with {result.returncode}: {result.stderr.decode()}")
            continue
        rate = count * size / elapsed
        if count == 1:
            single = rate
        ratio = f", {rate / single:.2f} x one converter's" if single else ""
        print(f"  {count} converter{'s' if count > 1 else ' '} at once: {elapsed:.2f} s for 1 MiB each, "
              f"{rate / 1024:.1f} KiB/s together{ratio}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("chip_dir")
    parser.add_argument("ui")
    parser.add_argument("send")
    parser.add_argument("--only", nargs="+", choices=["paced", "unpaced", "devices"],
                        default=["paced", "unpaced", "devices"])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="zagruzchik-bench-") as folder:
        if "paced" in args.only:
            paced(args.program, args.chip_dir, args.ui, folder)
        if "unpaced" in args.only:
            unpaced(args.program, args.chip_dir, args.ui, folder)
        if "devices" in args.only:
            print("zagruzchik-send --all, paced at 921,600 baud:")
            devices(args.send, args.chip_dir, folder)


if __name__ == "__main__":
    main()
