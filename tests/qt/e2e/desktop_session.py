"""A headless desktop for the real program: Xvfb with openbox, the program against the
emulated FTDI chip, and the user's actions and readings through xdotool and xclip."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree

MAIN_TITLE = "Загрузчик"
SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support")
HEADLESS_DESKTOP = os.path.join(SUPPORT, "headless_desktop.sh")
LSAN_SUPPRESSIONS = os.path.join(SUPPORT, "lsan_suppressions.txt")


class Timeout(AssertionError):
    pass


def wait_for(what, predicate, timeout=60.0, interval=0.05):
    """Polls predicate until it returns something true, and returns that. The deadlines are
    generous: on a loaded machine the program and its dialogs take many times longer."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def button_centres(ui_file):
    """The centres of the window's buttons and text field in its client area, from its layout
    file."""
    centres = {}
    for widget in ElementTree.parse(ui_file).iter("widget"):
        rect = widget.find("./property[@name='geometry']/rect")
        if widget.get("class") in ("QPushButton", "QLineEdit") and rect is not None:
            x, y, w, h = (int(rect.find(k).text) for k in ("x", "y", "width", "height"))
            centres[widget.get("name")] = (x + w // 2, y + h // 2)
    return centres


class Desktop:
    """One X display with a window manager, and the program running on it."""

    def __init__(self, program, chip_dir, ui_file, fault="", paced=False, output=None, pinger=None, arguments=(),
                 screen="1024x768x24"):
        self.work = tempfile.mkdtemp(prefix="zagruzchik-e2e-")
        self.pinger = pinger
        self.output = output or os.path.join(self.work, "received.bin")
        self.log = os.path.join(self.work, "chip.log")
        self.buttons = button_centres(ui_file)
        self.processes = []
        self.program_stderr = None
        self.desktop_dir = None
        try:
            self._start(program, chip_dir, fault, paced, list(arguments), screen)
        except BaseException:
            self.close()
            raise

    def _start(self, program, chip_dir, fault, paced, arguments, screen):
        self.env = dict(os.environ, HOME=self.work, XDG_CONFIG_HOME=self.work, XDG_RUNTIME_DIR=self.work,
                        QT_QPA_PLATFORM="xcb", QT_FONT_DPI="96", LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("DISPLAY", None)
        # Xvfb and openbox, ready once openbox takes windows; the starter keeps its own deadline
        # and reports on its standard error, which is ours.
        self.desktop_dir = os.path.join(self.work, "desktop")
        started = subprocess.run(["bash", HEADLESS_DESKTOP, "start", self.desktop_dir,
                                  "-screen", "0", screen, "-dpi", "96"],
                                 env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        if started.returncode != 0:
            raise RuntimeError("the headless desktop did not start")
        self.display = started.stdout.strip()
        self.env["DISPLAY"] = self.display
        program_env = dict(self.env, LD_LIBRARY_PATH=chip_dir, EMULATED_FTDI_OUTPUT=self.output,
                           EMULATED_FTDI_LOG=self.log, EMULATED_FTDI_FAULT=fault,
                           EMULATED_FTDI_PACED="1" if paced else "0")
        # In the sanitizer build, the program's exit status is its own, not the leak check's
        # verdict on a library.
        program_env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"),
                                                             "suppressions=" + LSAN_SUPPRESSIONS]))
        self.program_stderr = open(os.path.join(self.work, "program.stderr"), "w+")
        # From the program's start until its window is seen mapped: start_seconds.
        started = time.monotonic()
        self.program = self._spawn([program] + arguments, program_env, stderr=self.program_stderr)
        self.window = self.find_window(MAIN_TITLE, interval=0.01)
        self.start_seconds = time.monotonic() - started

    def _spawn(self, argv, env, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        """Ends what the session started. The program, when it still runs, is asked to end as a
        desktop's logout does (SIGTERM) and must end with status 0: a sanitizer's report at its
        exit, or a hang, fails the test with the program's standard error."""
        failure = None
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(60 if process is self.program else 5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
                    if process is self.program:
                        failure = "the program did not end within 60 s of SIGTERM"
                if process is self.program and failure is None and process.returncode != 0:
                    failure = f"the program ended with status {process.returncode} after SIGTERM"
        if failure is not None:
            failure += ":\n" + self.stderr()
        self.processes = []
        if self.desktop_dir is not None:
            subprocess.run(["bash", HEADLESS_DESKTOP, "stop", self.desktop_dir], stdin=subprocess.DEVNULL)
            self.desktop_dir = None
        if self.program_stderr is not None:
            self.program_stderr.close()
        shutil.rmtree(self.work, ignore_errors=True)
        if failure is not None:
            raise AssertionError(failure)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # X tools
    def x(self, *argv, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)}: {result.stderr.strip()}")
        return result.stdout

    def windows(self, title):
        found = self.x("xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$", check=False)
        return found.split()

    def find_window(self, title, timeout=60.0, interval=0.05):
        self.check_running()
        try:
            return wait_for(f'the window "{title}"', lambda: (self.windows(title) or [None])[0], timeout, interval)
        except AssertionError as error:
            raise AssertionError(f"{error}; the screen: {self.screenshot()}") from None

    def screenshot(self):
        """Saves the screen where ZAGRUZCHIK_E2E_ARTIFACTS says, for a failure's report."""
        folder = os.environ.get("ZAGRUZCHIK_E2E_ARTIFACTS", tempfile.gettempdir())
        path = os.path.join(folder, f"e2e-failure-{os.getpid()}-{time.monotonic_ns()}.png")
        self.x("import", "-window", "root", path, check=False)
        return path

    def visible_windows(self):
        return self.x("xdotool", "search", "--onlyvisible", "--name", ".", check=False).split()

    def wait_gone(self, window, timeout=60.0):
        wait_for("a window to close", lambda: window not in self.visible_windows(), timeout)

    def ping(self, timeout):
        """The main window's answer to the window manager's _NET_WM_PING: its round trip in
        seconds, or None when none came within timeout seconds."""
        result = subprocess.run([self.pinger, self.window, str(int(timeout * 1000))], env=self.env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if result.returncode == 1:
            return None
        if result.returncode != 0:
            raise RuntimeError(f"{self.pinger}: {result.stderr.strip()}")
        return float(result.stdout) / 1000

    def start_pinging(self, interval, timeout=60.0):
        """A _NET_WM_PING to the main window every interval seconds until the process that
        sends them is ended; it prints each round trip in ms, or "-" for none within timeout."""
        return self._spawn([self.pinger, self.window, str(int(timeout * 1000)), str(int(interval * 1000))],
                           self.env, stdout=subprocess.PIPE, text=True)

    def check_running(self):
        if self.program.poll() is not None:
            raise AssertionError(f"the program ended with status {self.program.returncode}:\n{self.stderr()}")

    def click(self, window, x, y):
        self.x("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    def press(self, button):
        self.click(self.window, *self.buttons[button])

    def stderr(self):
        self.program_stderr.flush()
        with open(self.program_stderr.name, errors="replace") as text:
            return text.read()

    # What the user does
    def open_file_dialog(self):
        """File; returns the dialog's window once it is shown."""
        before = set(self.visible_windows())
        self.press("Button2")

        def new_dialog():
            fresh = [w for w in self.visible_windows() if w not in before]
            return fresh[0] if fresh else None
        return wait_for("the file dialog", new_dialog)

    def choose_file(self, path):
        """File, the path typed into the dialog, Enter."""
        dialog = self.open_file_dialog()
        # On a loaded machine the dialog once stayed open after the path and Enter: while it
        # stays, its name field is emptied and typed again.
        for attempt in range(3):
            self.x("xdotool", "windowactivate", "--sync", dialog)
            if attempt:
                self.x("xdotool", "key", "ctrl+a", "BackSpace")
            self.x("xdotool", "type", "--delay", "5", path)
            self.x("xdotool", "key", "Return")
            try:
                self.wait_gone(dialog, 20 if attempt < 2 else 60)
                break
            except Timeout:
                if attempt == 2:
                    raise
        # Until the window answers a click, a click on Transmit could be lost.
        name = os.path.basename(path)
        wait_for(f'"{name}" in the name field', lambda: self.name_text() == name)

    def name_text(self):
        """The name field's text, selected with a triple click."""
        self.clear_selection()
        self.x("xdotool", "mousemove", "--window", self.window, *map(str, self.buttons["Edit1"]),
               "click", "--repeat", "3", "--delay", "60", "1")
        try:
            return wait_for("the name field's text", lambda: self.x("xclip", "-o", "-selection", "primary",
                                                                      check=False), 5, 0.02)
        except AssertionError:
            return ""

    def clear_selection(self):
        """Empties the primary selection, so that only what is selected next can fill it."""
        subprocess.run(["xclip", "-selection", "primary", "-i"], input=b"", env=self.env, check=True)

    def read_box(self, timeout=60.0, title="Error"):
        """Waits for the box with the title ("Error": the device link's), returns its text and
        closes it with Enter."""
        box = self.find_window(title, timeout)
        self.x("xdotool", "windowactivate", "--sync", box)
        # Triple-click in the first line, then drag block by block past the end: the whole
        # text is selected and becomes the primary selection. The double click's word can be
        # read before the drag has been handled, so the gesture is repeated until two give
        # the same text.
        text, previous = None, ""
        while text != previous:
            previous = text
            self.clear_selection()
            self.x("xdotool", "mousemove", "--window", box, "100", "18", "click", "--repeat", "2", "--delay", "80",
                   "1", "mousedown", "1", "mousemove", "1020", "760", "mouseup", "1")
            text = wait_for("the box's text", lambda: self.x("xclip", "-o", "-selection", "primary", check=False), 30)
        self.x("xdotool", "windowactivate", "--sync", box, "key", "Return")
        self.wait_gone(box)
        self.wait_answering()
        return text

    def wait_answering(self):
        """Waits until the main window takes clicks again, seen by its name field's text
        (which every test fills) becoming selectable."""
        wait_for("the window to take clicks", lambda: self.name_text() != "")

    def clipboard(self):
        """What the program put on the clipboard."""
        return self.x("xclip", "-o", "-selection", "clipboard", check=False)

    # What the chip saw
    def cpu_seconds(self):
        """The program's user and system CPU time so far."""
        with open(f"/proc/{self.program.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def received_size(self):
        try:
            return os.path.getsize(self.output)
        except FileNotFoundError:
            return 0

    def received(self):
        try:
            with open(self.output, "rb") as data:
                return data.read()
        except FileNotFoundError:
            return b""

    def chip_log(self):
        try:
            with open(self.log) as text:
                return text.read().splitlines()
        except FileNotFoundError:
            return []

    def transfers_started(self):
        """How many times the program has opened the device for a transfer."""
        return self.chip_log().count("claim")

    def wait_transfers_ended(self, count, timeout=120.0):
        """Waits until the device has been closed after count transfers."""
        wait_for(f"{count} transfer(s) to end",
                 lambda: self.check_running() or self.chip_log().count("attach kernel driver") >= count, timeout)
