"""Figures of the real window and of zagruzchik-send against the emulated chip behind
libftdi1, side by side from one run; printed, never judged.

    python3 bench/bench.py WINDOW_PROGRAM SEND_PROGRAM EMULATED_CHIP_DIR UNIT1_UI NET_WM_PING [--only-devices | --only-line]

With the chip paced at 921,600 baud: the wire efficiency of a 4 MiB file and the largest gap
between the chip's writes, the window's event latency during that transfer (_NET_WM_PING
round trips), the CPU time per MiB, the time from Stop (SIGINT for the command line) to the
trailer's start. With the chip stalled: the time from the stall to the box (the error line).
And the time from the start to the window shown, the peak memory, and with the chip unpaced
the programs' own throughput. Last, zagruzchik-send --all to 1, 2 and 4 paced converters at
once, and the window to 1 and to 3 at once, and the rate they reach together (--only-devices:
that alone). And the line as the chip
itself saw it (its transmit buffer, an FT232R's 128 bytes): a 4 MiB file from each program
with no load, with as many busy programs as cores and with twice as many (--only-line: that
alone): the share of the line used, the largest moment it ran dry and the count over 1 ms, the
CPU used, and the bytes the chip still held at the close.
"""

import ctypes
import os
import random
import re
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests")
sys.path[:0] = [os.path.join(TESTS, "support"), os.path.join(TESTS, "qt", "e2e")]
import expected_stream  # noqa: E402
from desktop_session import Desktop, wait_for  # noqa: E402

MIB = 1024 * 1024
BLOCK = expected_stream.BLOCK
LINE_BYTES_PER_SECOND = 92308  # 923,077 baud (921,600 as the chip makes it), 10 bits a byte
HEADER = expected_stream.HEADER
TRAILER = len(expected_stream.TRAILER)
PACED_SIZE = 4 * MIB
UNPACED_SIZE = 256 * MIB
STOP_RUNS = 5
PING_INTERVAL = 0.02
STALL_AFTER = HEADER + 3 * BLOCK + 1000
# The converter chooser's title, in the window's language on the benchmark's desktop.
CHOOSER_TITLE = "Какой преобразователь?"


class Programs:
    def __init__(self, window, send, chip_dir, ui, pinger):
        self.window, self.send, self.chip_dir, self.ui, self.pinger = window, send, chip_dir, ui, pinger

    def desktop(self, **chip):
        return Desktop(self.window, self.chip_dir, self.ui, pinger=self.pinger, **chip)


class ChipWrites:
    """The chip's writes to its output file as they happen, (time, bytes so far) each, seen
    through inotify: the emulated chip appends each bulk transfer with one write before it
    paces it."""

    IN_MODIFY = 0x2
    IN_IGNORED = 0x8000  # the watch was removed

    def __init__(self, path):
        self.path = path
        open(path, "wb").close()
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_CLOEXEC)
        self.watch = self.libc.inotify_add_watch(self.fd, path.encode(), self.IN_MODIFY) if self.fd >= 0 else -1
        if self.watch < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.samples = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            events = os.read(self.fd, 4096)
            now = time.monotonic()
            masks = [struct.unpack_from("iIII", events, offset)[1] for offset in range(0, len(events), 16)]
            if any(mask & self.IN_MODIFY for mask in masks):
                size = os.path.getsize(self.path)
                if not self.samples or size > self.samples[-1][1]:
                    self.samples.append((now, size))
            if not events or any(mask & self.IN_IGNORED for mask in masks):
                return

    def close(self):
        self.libc.inotify_rm_watch(self.fd, self.watch)
        self.reader.join()
        os.close(self.fd)

    def size(self):
        return os.path.getsize(self.path)

    def first_past(self, size):
        """When the first write that took the stream past size arrived."""
        return next(t for t, n in self.samples if n > size)

    def line(self, since=0):
        """The line from the first write past byte since to the last: (seconds from the first
        byte to the last byte's end on the line, the largest gap between two writes, bytes),
        modelled as the chip paces: each write's bytes go out after the previous write's. A
        write that the watcher sees late makes the gap before it look longer than it was."""
        samples = [(t, n) for t, n in self.samples if n > since]
        previous = since
        line_free = samples[0][0]
        largest_gap = 0.0
        for t, n in samples:
            largest_gap = max(largest_gap, t - line_free)
            line_free = max(t, line_free) + (n - previous) / LINE_BYTES_PER_SECOND
            previous = n
        return line_free - samples[0][0], largest_gap, previous - since


def make_file(folder, name, size):
    path = os.path.join(folder, name)
    chunks = random.Random(size)
    with open(path, "wb") as out:
        for offset in range(0, size, MIB):
            out.write(chunks.randbytes(min(MIB, size - offset)))
    return path


def peak_memory_mb(pid):
    """The process's peak resident memory; ValueError once it has ended (a zombie has none)."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise ValueError(f"process {pid} has no memory")


def paced_figures(writes, cpu_seconds, size, since=0):
    elapsed, largest_gap, stream_bytes = writes.line(since)
    return {"efficiency": stream_bytes / (elapsed * LINE_BYTES_PER_SECOND), "elapsed": elapsed,
            "idle": elapsed - stream_bytes / LINE_BYTES_PER_SECOND, "largest_gap": largest_gap,
            "cpu_per_mib": cpu_seconds / (size / MIB)}


def stop_points():
    """Where in the data each Stop comes: after a few blocks, at different points of one."""
    return [HEADER + (run + 2) * BLOCK + run * 7000 for run in range(STOP_RUNS)]


# The window

def window_paced(programs, folder):
    """A 4 MiB file at the line rate, once with _NET_WM_PING every 20 ms and once left alone
    (whose CPU time is the program's own), then Stop at different points of a block."""
    path = make_file(folder, "four.mp3", PACED_SIZE)
    writes = ChipWrites(os.path.join(folder, "window-paced.bin"))
    figures = {}
    with programs.desktop(paced=True, output=writes.path) as desktop:
        figures["start"] = desktop.start_seconds
        desktop.choose_file(path)
        for run, pinged in enumerate((True, False)):
            start = writes.size()
            cpu_before = desktop.cpu_seconds()
            pings = desktop.start_pinging(PING_INTERVAL) if pinged else None
            desktop.press("Button1")
            desktop.wait_transfers_ended(run + 1)
            cpu = desktop.cpu_seconds() - cpu_before
            line = paced_figures(writes, cpu, PACED_SIZE, since=start)
            if pinged:
                pings.terminate()
                figures["pings"] = [float(x) / 1000 for x in pings.stdout.read().split() if x != "-"]
                figures["pinged"] = line
            else:
                figures.update(line)

        stops = []
        for run, point in enumerate(stop_points()):
            start = writes.size()
            desktop.press("Button1")
            wait_for("the data", lambda: writes.size() >= start + point)
            clicked = time.monotonic()
            desktop.press("BitBtn1")
            desktop.wait_transfers_ended(run + 3)
            stops.append(writes.first_past(writes.size() - TRAILER) - clicked)
        figures["stop"] = stops
        figures["memory"] = peak_memory_mb(desktop.program.pid)
    writes.close()
    return figures


def window_stall(programs, folder):
    """The chip stalls after three blocks: from its last byte to the box on the screen."""
    path = make_file(folder, "stall.mp3", 8 * BLOCK)
    writes = ChipWrites(os.path.join(folder, "window-stall.bin"))
    with programs.desktop(fault=f"stall:{STALL_AFTER}", output=writes.path) as desktop:
        desktop.choose_file(path)
        desktop.press("Button1")
        desktop.find_window("Error", interval=0.01)
        shown = time.monotonic()
        desktop.read_box()
        figures = {"stall": shown - writes.first_past(STALL_AFTER - 1), "start": desktop.start_seconds}
    writes.close()
    return figures


def window_unpaced(programs, folder, path):
    with programs.desktop(output=os.devnull) as desktop:
        desktop.choose_file(path)
        cpu_before = desktop.cpu_seconds()
        clicked = time.monotonic()
        desktop.press("Button1")
        desktop.wait_transfers_ended(1, timeout=600)
        elapsed = time.monotonic() - clicked
        cpu = desktop.cpu_seconds() - cpu_before
        return {"throughput": UNPACED_SIZE / MIB / elapsed, "unpaced_cpu": cpu / (UNPACED_SIZE / MIB),
                "start": desktop.start_seconds}


# The command line

class Send:
    """One run of zagruzchik-send over the emulated chip, standard error read as it comes and
    the peak memory (VmHWM) followed while it runs: a child's ru_maxrss outlives exec, so a
    program started by this Python would show this Python's."""

    def __init__(self, programs, path, output, fault="", paced=False, log=""):
        env = dict(os.environ, LD_LIBRARY_PATH=programs.chip_dir, EMULATED_FTDI_OUTPUT=output,
                   EMULATED_FTDI_FAULT=fault, EMULATED_FTDI_PACED="1" if paced else "0",
                   EMULATED_FTDI_LOG=log, LC_ALL="C.UTF-8")
        self.started = time.monotonic()
        self.process = subprocess.Popen([programs.send, path], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.lines = []
        self.memory = float("nan")
        self.readers = [threading.Thread(target=self._read, daemon=True),
                        threading.Thread(target=self._follow_memory, daemon=True)]
        for reader in self.readers:
            reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append((time.monotonic(), line.decode(errors="replace")))

    def _follow_memory(self):
        while self.process.returncode is None:
            try:
                self.memory = peak_memory_mb(self.process.pid)
            except (OSError, ValueError):
                return  # ended
            time.sleep(0.02)

    def wait(self):
        """Waits for the end: (exit time, exit status, CPU seconds)."""
        _, status, usage = os.wait4(self.process.pid, 0)
        ended = time.monotonic()
        self.process.returncode = os.waitstatus_to_exitcode(status)
        for reader in self.readers:
            reader.join()
        return ended, self.process.returncode, usage.ru_utime + usage.ru_stime


def send_paced(programs, folder):
    path = make_file(folder, "four.mp3", PACED_SIZE)
    writes = ChipWrites(os.path.join(folder, "send-paced.bin"))
    send = Send(programs, path, writes.path, paced=True)
    _, status, cpu = send.wait()
    if status != 0:
        raise RuntimeError(f"zagruzchik-send ended with {status}")
    figures = paced_figures(writes, cpu, PACED_SIZE)
    figures["memory"] = send.memory
    writes.close()

    stops = []
    for run, point in enumerate(stop_points()):
        writes = ChipWrites(os.path.join(folder, f"send-stop-{run}.bin"))
        send = Send(programs, path, writes.path, paced=True)
        wait_for("the data", lambda: writes.size() >= point)
        interrupted = time.monotonic()
        send.process.send_signal(signal.SIGINT)
        send.wait()
        stops.append(writes.first_past(writes.size() - TRAILER) - interrupted)
        writes.close()
    figures["stop"] = stops
    return figures


def send_stall(programs, folder):
    path = make_file(folder, "stall.mp3", 8 * BLOCK)
    writes = ChipWrites(os.path.join(folder, "send-stall.bin"))
    send = Send(programs, path, writes.path, fault=f"stall:{STALL_AFTER}")
    ended, status, _ = send.wait()
    stalled = writes.first_past(STALL_AFTER - 1)
    said = next(t for t, line in send.lines if "stopped taking data" in line)
    writes.close()
    return {"stall": said - stalled, "stall_exit": ended - stalled, "stall_status": status}


def send_unpaced(programs, path):
    send = Send(programs, path, os.devnull)
    ended, _, cpu = send.wait()
    return {"throughput": UNPACED_SIZE / MIB / (ended - send.started), "unpaced_cpu": cpu / (UNPACED_SIZE / MIB)}


# The line under load, from the chip's own log

def busy_programs(count):
    """count programs that each keep a core busy, at normal priority."""
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"], stdin=subprocess.DEVNULL)
            for _ in range(count)]


def chip_line(log_path, size):
    """From the chip's log: (share of the line used, largest dry moment and where in the stream,
    dry moments over 1 ms, bytes still in the chip at a close or purged by a reset)."""
    with open(log_path) as log:
        text = log.read()
    moments = [(float(x) / 1000, int(at)) for x, at in re.findall(r"^line dry ([0-9.]+) ms after ([0-9]+)", text, re.M)]
    dry = [d for d, _ in moments]
    where = max(moments)[1] if moments else 0
    left = sum(int(x) for x in re.findall(r"^close with ([0-9]+) bytes", text, re.M))
    left += sum(int(x) for x in re.findall(r"^reset purged ([0-9]+) bytes", text, re.M))
    busy = (size + HEADER + TRAILER) / LINE_BYTES_PER_SECOND
    return busy / (busy + sum(dry)), (max(dry, default=0.0), where), sum(1 for d in dry if d > 0.001), left


def line_send(programs, folder, path):
    log = os.path.join(folder, "send-line.log")
    open(log, "w").close()
    send = Send(programs, path, os.devnull, paced=True, log=log)
    _, status, cpu = send.wait()
    if status != 0:
        raise RuntimeError(f"zagruzchik-send ended with {status}")
    return chip_line(log, PACED_SIZE) + (cpu,)


def line_window(programs, folder, path):
    with programs.desktop(paced=True, output=os.devnull) as desktop:
        desktop.choose_file(path)
        open(desktop.log, "w").close()
        cpu_before = desktop.cpu_seconds()
        desktop.press("Button1")
        desktop.wait_transfers_ended(1)
        cpu = desktop.cpu_seconds() - cpu_before
        return chip_line(desktop.log, PACED_SIZE) + (cpu,)


def line(programs):
    cores = os.cpu_count()
    print(f"the line as an FT232R saw it, 4 MiB at 921,600 baud (goal: share >= 0.9999, nothing over 1 ms, "
          f"nothing left at a close); load average {load()}:")
    print("  program       busy programs  share of line  largest dry (after byte)  over 1 ms  CPU      left in chip")
    with tempfile.TemporaryDirectory(prefix="zagruzchik-bench-") as folder:
        path = make_file(folder, "four.mp3", PACED_SIZE)
        for busy in (0, cores, 2 * cores):
            for name, run in (("command line", line_send), ("window", line_window)):
                spinners = busy_programs(busy)
                try:
                    share, largest, over, left, cpu = run(programs, folder, path)
                finally:
                    for spinner in spinners:
                        spinner.kill()
                        spinner.wait()
                print(f"  {name:<12}  {busy:>13}  {share:>13.6f}  {ms(largest[0]):>11} ({largest[1]:>9})  {over:>9}  "
                      f"{cpu:.2f} s   {left} bytes")


# The report

def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def spread(values):
    return f"{min(values) * 1000:.0f}–{max(values) * 1000:.0f} ms, mean {statistics.mean(values) * 1000:.0f} ms"


def latency(pings):
    if len(pings) < 2:
        return "no answers"
    p99 = statistics.quantiles(pings, n=100)[98]
    return f"median {ms(statistics.median(pings))}, p99 {ms(p99)}, max {ms(max(pings))} ({len(pings)} pings)"


def rows(window, send):
    """(figure, window's value, command line's value)."""
    na = "—"
    return [
        ("wire efficiency, 4 MiB at 921,600 baud (goal >= 0.999)",
         f"{window['efficiency']:.4f}", f"{send['efficiency']:.4f}"),
        ("  first to last byte on the line", f"{window['elapsed']:.2f} s", f"{send['elapsed']:.2f} s"),
        ("  the line idle in all", ms(window["idle"]), ms(send["idle"])),
        ("  largest gap between the chip's writes (at most)", ms(window["largest_gap"]), ms(send["largest_gap"])),
        ("  the window while answering pings every 20 ms",
         f"{window['pinged']['efficiency']:.4f}, largest gap {ms(window['pinged']['largest_gap'])}", na),
        ("event latency during the transfer (goal p99 <= 50 ms)", latency(window["pings"]), na),
        ("Stop click (SIGINT) to the trailer's start", spread(window["stop"]), spread(send["stop"])),
        ("stall to the box (to the error line; exit)", f"{window['stall']:.2f} s",
         f"{send['stall']:.2f} s; {send['stall_exit']:.2f} s, status {send['stall_status']}"),
        ("CPU per MiB at the line rate", f"{window['cpu_per_mib']:.3f} s "
         f"({window['pinged']['cpu_per_mib']:.3f} s while pinged)", f"{send['cpu_per_mib']:.3f} s"),
        ("start to window shown", " ".join(f"{s * 1000:.0f}" for s in window["starts"]) + " ms", na),
        ("peak memory (VmHWM)", f"{window['memory']:.1f} MB", f"{send['memory']:.1f} MB"),
        ("throughput, chip unpaced (256 MiB, stream discarded)",
         f"{window['throughput']:.0f} MiB/s, {window['unpaced_cpu'] * 1000:.1f} ms CPU per MiB",
         f"{send['throughput']:.0f} MiB/s, {send['unpaced_cpu'] * 1000:.1f} ms CPU per MiB"),
    ]


def machine():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{os.cpu_count()} cores ({model})"


def load():
    return ", ".join(f"{x:.2f}" for x in os.getloadavg())


def report(window, send, load_before):
    table = [("figure", "window", "command line")] + rows(window, send)
    widths = [max(len(row[i]) for row in table) for i in range(3)]
    print(f"machine: {machine()}; load average {load_before} at the start, {load()} at the end")
    for row in table:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())


def devices(programs, folder):
    """One file to 1, 2 and 4 paced converters at once: the rate they reach together."""
    size = MIB
    path = make_file(folder, "devices.mp3", size)
    single = None
    print("zagruzchik-send --all, 1 MiB to each of several converters paced at 921,600 baud:")
    for count in (1, 2, 4):
        serials = [f"BENCH{n:03d}" for n in range(1, count + 1)]
        env = dict(os.environ, LD_LIBRARY_PATH=programs.chip_dir, EMULATED_FTDI_PACED="1",
                   EMULATED_FTDI_DEVICES=",".join(serials))
        for name in ("EMULATED_FTDI_OUTPUT", "EMULATED_FTDI_LOG", "EMULATED_FTDI_FAULT"):
            env.pop(name, None)
        started = time.monotonic()
        result = subprocess.run([programs.send, "--all", path], env=env, stdin=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        elapsed = time.monotonic() - started
        if result.returncode != 0:
            print(f"  {count}: zagruzchik-send ended with {result.returncode}: {result.stderr.decode()}")
            continue
        rate = count * size / elapsed
        single = single or rate
        print(f"  {count} at once: {elapsed:.2f} s, {rate / 1024:.1f} KiB/s together, "
              f"{rate / single:.2f} x one converter's")


def window_devices(programs, folder):
    """The window sends one file to one paced converter, then to three at once (all chosen
    with Ctrl+A): the line time from the first byte on any chip to the last byte's end on
    all, and the rate they reach together."""
    size = MIB
    path = make_file(folder, "window-devices.mp3", size)
    with open(path, "rb") as data:
        stream = expected_stream.stream("window-devices.mp3", data.read())
    print("the window, 1 MiB to one converter and to three at once, each paced at 921,600 baud:")
    single = None
    saved = os.environ.get("EMULATED_FTDI_DEVICES")
    try:
        for count in (1, 3):
            serials = [f"BENCH{n:03d}" for n in range(1, count + 1)]
            os.environ["EMULATED_FTDI_DEVICES"] = ",".join(serials)
            output = os.path.join(folder, f"window-{count}-%s.bin")
            writes = [ChipWrites(output % serial) for serial in serials]
            with programs.desktop(paced=True, output=output) as desktop:
                desktop.choose_file(path)
                clicked = time.monotonic()
                desktop.press("Button1")
                if count > 1:
                    chooser = desktop.find_window(CHOOSER_TITLE, interval=0.01)
                    desktop.x("xdotool", "windowactivate", "--sync", chooser, "key", "ctrl+a", "Return")
                desktop.wait_transfers_ended(count)
                ended = time.monotonic()
            for chip in writes:
                chip.close()
            starts = [chip.samples[0][0] for chip in writes]
            ends = [chip.samples[0][0] + chip.line()[0] for chip in writes]
            elapsed = max(ends) - min(starts)
            exact = all(open(chip.path, "rb").read() == stream for chip in writes)
            rate = count * size / elapsed
            single = single or rate
            print(f"  {count} at once: {elapsed:.2f} s from the first byte to the last, "
                  f"{rate / 1024:.1f} KiB/s together, {rate / single:.2f} x one converter's; "
                  f"{ended - clicked:.2f} s from Transmit"
                  f"{' (and the chooser)' if count > 1 else ''} to the last close; "
                  f"streams {'exact' if exact else 'WRONG'}")
    finally:
        if saved is None:
            os.environ.pop("EMULATED_FTDI_DEVICES", None)
        else:
            os.environ["EMULATED_FTDI_DEVICES"] = saved


def main():
    programs = Programs(*sys.argv[1:6])
    load_before = load()
    if "--only-devices" in sys.argv[6:]:
        with tempfile.TemporaryDirectory(prefix="zagruzchik-bench-") as folder:
            devices(programs, folder)
            window_devices(programs, folder)
        return
    if "--only-line" in sys.argv[6:]:
        line(programs)
        return
    with tempfile.TemporaryDirectory(prefix="zagruzchik-bench-") as folder:
        window = window_paced(programs, folder)
        stalled = window_stall(programs, folder)
        send = send_paced(programs, folder)
        send.update(send_stall(programs, folder))
        large = make_file(folder, "large.mp3", UNPACED_SIZE)
        unpaced = window_unpaced(programs, folder, large)
        send.update(send_unpaced(programs, large))
    window["starts"] = [window["start"], stalled["start"], unpaced["start"]]
    window["stall"] = stalled["stall"]
    window.update({k: unpaced[k] for k in ("throughput", "unpaced_cpu")})
    report(window, send, load_before)
    with tempfile.TemporaryDirectory(prefix="zagruzchik-bench-") as folder:
        devices(programs, folder)
        window_devices(programs, folder)
    line(programs)


if __name__ == "__main__":
    main()
