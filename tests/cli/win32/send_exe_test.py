"""zagruzchik-send.exe under 64-bit Wine beside the stand-in ftd2xx.dll: the stream it sends,
Ctrl-C, an absent and a vanishing device, the progress line on a console and none on a
pipe, what the Windows program refuses, and several converters: the listing, the choice
and the files sent to several at once.

Environment: ZAGRUZCHIK_SEND_EXE, STANDIN_DLL, WINE_RUN (tests/support/wine_run.sh) and
WINE_STATE (the test run's Wine state folder)."""

import hashlib
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import expected_stream  # noqa: E402
from expected_stream import pattern  # noqa: E402

WINE64 = "/usr/lib/wine/wine64"
BLOCK = expected_stream.BLOCK
HEADER = expected_stream.HEADER


class SendExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        state = os.environ["WINE_STATE"]
        # Makes the test run's prefix (and display) unless it is there.
        subprocess.run([os.environ["WINE_RUN"], "--state", state, "--display"], check=True,
                       stdout=subprocess.DEVNULL)
        cls.wine_env = dict(os.environ, WINEPREFIX=os.path.join(os.path.abspath(state), "prefix"),
                            WINEDEBUG="-all", WINEARCH="win64")

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zagruzchik-send-exe-")
        self.addCleanup(shutil.rmtree, self.dir)
        # The program and the stand-in beside it, in a folder with a Cyrillic name.
        self.bin = os.path.join(self.dir, "Программа")
        os.mkdir(self.bin)
        shutil.copy(os.environ["ZAGRUZCHIK_SEND_EXE"], os.path.join(self.bin, "zagruzchik-send.exe"))
        shutil.copy(os.environ["STANDIN_DLL"], os.path.join(self.bin, "ftd2xx.dll"))
        self.received = os.path.join(self.dir, "received.bin")
        self.calls = os.path.join(self.dir, "calls.log")

    def file(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def start(self, args, standin=None, **popen):
        env = dict(self.wine_env, ZAGRUZCHIK_STANDIN_OUTPUT="Z:" + self.received, ZAGRUZCHIK_STANDIN_LOG="Z:" + self.calls)
        env.update(standin or {})
        # Its own session, and Ctrl-C as the default: a test runner may have it ignored.
        return subprocess.Popen([WINE64, os.path.join(self.bin, "zagruzchik-send.exe")] + args, env=env,
                                cwd=self.dir, start_new_session=True,
                                preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL), **popen)

    def run_exe(self, args, standin=None):
        process = self.start(args, standin, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out, err = process.communicate(timeout=120)
        return process.returncode, out, err.decode("utf-8")

    def got(self):
        if not os.path.exists(self.received):
            return b""
        with open(self.received, "rb") as f:
            return f.read()

    def calls_made(self):
        with open(self.calls, encoding="utf-8") as f:
            return f.read()

    def test_whole_files_byte_for_byte(self):
        song = pattern(3 * BLOCK + 17, 1)
        other = pattern(1000, 2)
        song_path = self.file("Песня.mp3", song)
        other_path = self.file("other.mp3", other)
        cases = [
            ([song_path], expected_stream.stream("Песня.mp3", song), 'FT_OpenEx "USB <-> Serial" 2'),
            (["--serial", "STANDIN1", "Песня.mp3"], expected_stream.stream("Песня.mp3", song),
             'FT_OpenEx "STANDIN1" 1'),
            (["--name", "Ёлка.mp3", "other.mp3"], expected_stream.stream("Ёлка.mp3", other), "FT_Close"),
            # The command prompt leaves wildcards to the program.
            (["Пес*.mp3"], expected_stream.stream("Песня.mp3", song), "FT_Close"),
            (["other.mp3", song_path], expected_stream.stream("other.mp3", other) +
             expected_stream.stream("Песня.mp3", song), "FT_Close"),
        ]
        for args, stream, call in cases:
            with self.subTest(args=args):
                for path in (self.received, self.calls):
                    if os.path.exists(path):
                        os.remove(path)
                status, out, err = self.run_exe(args)
                self.assertEqual((status, err), (0, ""))  # on a pipe: no progress, no final line
                self.assertEqual(out, b"")
                self.assertEqual(self.got(), stream)
                self.assertIn(call, self.calls_made())

    def test_output_gives_the_stream_and_never_overwrites_the_input(self):
        data = pattern(BLOCK + 5, 3)
        path = self.file("трек.mp3", data)
        stream = expected_stream.stream("трек.mp3", data)
        # Over a file longer than the stream: afterwards it holds the stream alone.
        self.file("поток.bin", b"\xee" * (len(stream) + 1000))
        status, _, err = self.run_exe(["-o", "поток.bin", "трек.mp3"])
        self.assertEqual((status, err), (0, ""))
        with open(os.path.join(self.dir, "поток.bin"), "rb") as f:
            self.assertEqual(f.read(), stream)
        status, _, err = self.run_exe(["-o", path, "трек.mp3"])
        self.assertEqual(status, 1)
        self.assertIn("трек.mp3\" is the file being sent; writing the stream there would destroy it.", err)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data)
        self.assertFalse(os.path.exists(self.calls))  # nothing was opened on USB

    def test_ctrl_c_stops_after_the_block_and_skips_the_rest(self):
        data = pattern(12 * BLOCK, 4)
        self.file("a.mp3", data)
        self.file("b.mp3", data)
        process = self.start(["a.mp3", "b.mp3"], {"ZAGRUZCHIK_STANDIN_DELAY_MS": "150"},
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 60
        while len(self.got()) < HEADER + 2 * BLOCK and time.monotonic() < deadline:
            time.sleep(0.02)
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=60)
        self.assertEqual((process.returncode, err), (130, b""))
        got = self.got()
        sent = len(got) - HEADER - len(expected_stream.TRAILER)
        self.assertEqual(sent % BLOCK, 0)
        self.assertGreaterEqual(sent, 2 * BLOCK)
        self.assertLess(sent, len(data))
        self.assertEqual(got, expected_stream.stream("a.mp3", data[:sent], len(data)))
        self.assertEqual(self.calls_made().count("FT_OpenEx"), 1)

    def test_absent_and_vanishing_device(self):
        data = pattern(4 * BLOCK, 5)
        self.file("t.mp3", data)
        cases = [
            ([], {"ZAGRUZCHIK_STANDIN_DESCRIPTION": "Other"}, 2,
             ["zagruzchik-send: Open_USB_Device_By_Device_Description - Device Not Found....\n",
              "zagruzchik-send: has another USB description, 'zagruzchik-send --list' shows\n"], 0),
            (["--serial", "X1"], {}, 2,
             ["zagruzchik-send: Open_USB_Device_By_Serial_Number - Device Not Found....\n",
              "zagruzchik-send: Is the converter with that serial number plugged in and\n",
              "switched on? 'zagruzchik-send --list' shows the serial\n"], 0),
            ([], {"ZAGRUZCHIK_STANDIN_FAIL": "FT_OpenEx=3"}, 2,
             ["Device Not Opened...\n", "may hold it. End that program, then send again.\n"], 0),
            ([], {"ZAGRUZCHIK_STANDIN_VANISH_AFTER": str(HEADER + BLOCK + 999)}, 3,
             ["zagruzchik-send: FT_Write - General IO Error...\n",
              f"({BLOCK + 999} of {len(data)} bytes reached the device)"], HEADER + BLOCK + 999),
        ]
        for args, standin, wanted, texts, arrived in cases:
            with self.subTest(args=args, standin=standin):
                if os.path.exists(self.received):
                    os.remove(self.received)
                status, _, err = self.run_exe(args + ["t.mp3"], standin)
                self.assertEqual(status, wanted)
                for text in texts:
                    self.assertEqual(err.count(text), 1, err)
                self.assertEqual(self.got(), expected_stream.stream("t.mp3", data)[:arrived])

    def run_on_console(self, args, standin=None):
        """The exit status and what the console showed, its standard streams a terminal."""
        master, slave = os.openpty()
        process = self.start(args, standin, stdin=slave, stdout=slave, stderr=slave)
        os.close(slave)
        screen = b""
        while True:
            ready, _, _ = select.select([master], [], [], 60)
            if not ready:
                break
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the program and its console are gone
                break
            if not chunk:
                break
            screen += chunk
        os.close(master)
        return process.wait(timeout=60), screen.decode("utf-8", errors="replace")

    def test_progress_on_a_console_and_what_was_sent(self):
        data = pattern(3 * BLOCK, 6)
        self.file("Песня.mp3", data)
        status, text = self.run_on_console(["Песня.mp3"], {"ZAGRUZCHIK_STANDIN_DELAY_MS": "50"})
        self.assertEqual(status, 0)
        self.assertIn("]  33%  32.0 of 96.0 KiB", text)
        self.assertIn("] 100%  96.0 of 96.0 KiB", text)
        self.assertIn('Sent "Песня.mp3" as "Песня   ": 98,304 bytes in ', text)
        self.assertEqual(self.got(), expected_stream.stream("Песня.mp3", data))

    def test_what_the_windows_program_refuses(self):
        self.file("t.mp3", b"x" * 10)
        cases = [
            # The vendor's library gives no diagnostics.
            (["--verbose", "t.mp3"], "zagruzchik-send: There is no option --verbose.\n"),
            (["--name", "a.mp3", "--name", "b.mp3", "t.mp3"],
             "zagruzchik-send: --name is given twice; give it once.\n"),
            (["t.mp3", "--serial"], "zagruzchik-send: --serial needs a value: --serial SERIAL.\n"),
            # As --serial= is.
            (["--description=", "t.mp3"], "zagruzchik-send: The description is empty.\n"),
            (["--serial=", "t.mp3"], "zagruzchik-send: The serial number is empty.\n"),
            (["-s", "A\x1b[2J", "-s", "A\x1b[2J", "t.mp3"], "zagruzchik-send: --serial A\\x1b[2J is given twice.\n"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                status, _, err = self.run_exe(args)
                self.assertEqual(status, 1)
                self.assertIn(text, err)
                self.assertNotIn("\x1b", err)
        self.assertFalse(os.path.exists(self.calls))

    def test_absent_or_failing_standard_handles(self):
        data = pattern(3 * BLOCK, 7)
        self.file("t.mp3", data)
        stream = expected_stream.stream("t.mp3", data)
        arrives = HEADER + BLOCK + 100
        exe = "Z:" + os.path.join(self.bin, "zagruzchik-send.exe")
        cases = [
            # which handle is absent (as absent_handle.cpp takes it), the arguments, the stand-in's
            # settings, the status, standard error (None: absent), what the device gets
            (1, ["--help"], {}, 1, "zagruzchik-send: Standard output is closed, so nothing could be written there.\n",
             b""),
            # A value that is no handle of the program's counts as none.
            (4, ["--version"], {}, 1,
             "zagruzchik-send: Standard output is closed, so nothing could be written there.\n", b""),
            (1, ["-o", "-", "t.mp3"], {}, 1,
             "zagruzchik-send: Standard output is closed; give --output a file to write the stream there.\n", b""),
            (2, ["t.mp3"], {"ZAGRUZCHIK_STANDIN_VANISH_AFTER": str(arrives)}, 3, None, stream[:arrives]),
            (0, ["t.mp3"], {}, 0, "", stream),
        ]
        for absent, args, standin, wanted, text, arrived in cases:
            with self.subTest(absent=absent, args=args):
                if os.path.exists(self.received):
                    os.remove(self.received)
                env = dict(self.wine_env, ZAGRUZCHIK_STANDIN_OUTPUT="Z:" + self.received, **standin)
                process = subprocess.run([WINE64, os.environ["ABSENT_HANDLE_EXE"], str(absent), exe] + args, env=env,
                                         cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
                self.assertEqual(process.returncode, wanted)
                if text is not None:
                    self.assertEqual(process.stderr.decode("utf-8"), text)
                self.assertEqual(process.stdout, b"")
                self.assertEqual(self.got(), arrived)
        # Standard output that fails to take what is written to it.
        for args in (["--help"], ["-o", "-", "t.mp3"]):
            with self.subTest(full=args), open("/dev/full", "wb") as full:
                process = self.start(args, stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE)
                _, err = process.communicate(timeout=120)
                self.assertEqual(process.returncode, 1)
                self.assertIn("zagruzchik-send: (writing standard output)\n", err.decode("utf-8"))

    def test_names_and_arguments_as_the_program_says_them(self):
        data = pattern(1000, 8)
        self.file("t.mp3", data)
        # A file that cannot be sent refuses the run before anything is opened; a missing folder
        # is said after the design's text.
        cases = [
            (["t.mp3", "missing.mp3"], ["zagruzchik-send: missing.mp3: File not found.\n",
                                        "zagruzchik-send: Nothing was sent: 1 of 2 files cannot be sent.\n"]),
            (["nowhere\\t.mp3"], ["zagruzchik-send: Invalid filename.\n", "zagruzchik-send: (reading nowhere\\t.mp3)\n",
                                  'zagruzchik-send: The folder "nowhere" was not found.\n']),
        ]
        for args, texts in cases:
            with self.subTest(args=args):
                status, _, err = self.run_exe(args)
                self.assertEqual(status, 1)
                for text in texts:
                    self.assertIn(text, err)
                self.assertFalse(os.path.exists(self.calls))
        # A name of which nothing reaches the device is sent with a warning; control characters
        # in the name are escaped in what is said of it.
        status, _, err = self.run_exe(["--name", "abcd", "t.mp3"])
        self.assertEqual(status, 0)
        self.assertIn("zagruzchik-send: warning: Name on the device: «        » (nothing of the name is left", err)
        self.assertEqual(self.got(), expected_stream.stream("abcd", data))
        status, text = self.run_on_console(["--name", "ab\x1b[2Jcd\u202e.mp3", "t.mp3"])
        self.assertEqual(status, 0)
        self.assertIn('Sent "t.mp3" as "ab\\x1b[2Jcd": 1,000 bytes in ', text)
        self.assertNotIn("\u202e", text)

    # Three converters as FTDI's driver lists them: two with the program's description, one
    # that another program holds (listed with its "opened" flag alone).
    THREE = {"ZAGRUZCHIK_STANDIN_DEVICES": "A5XK3RJT,FT9Z1Q0B,FTB00X7Q", "ZAGRUZCHIK_STANDIN_HELD": "FTB00X7Q"}

    def received_by(self, serial):
        path = os.path.join(self.dir, "received." + serial)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def test_list_as_text_and_json(self):
        status, out, err = self.run_exe(["--list"], self.THREE)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.decode("utf-8").splitlines()[:4], [
            "Location  ID         Description       Serial    Access",
            '0x1011    0403:6001  "USB <-> Serial"  A5XK3RJT  may be opened',
            '0x1111    0403:6001  "USB <-> Serial"  FT9Z1Q0B  may be opened',
            "-         -          ?                 -         in use"])
        self.assertIn('2 converters have the description "USB <-> Serial": choose one with --serial', out.decode())
        status, out, err = self.run_exe(["--list", "--format=json"], self.THREE)
        self.assertEqual((status, err), (0, ""))
        devices = json.loads(out)
        # The fields and access values of the Linux program's listing; where the converter is
        # plugged in is the driver's location ID, as in the table.
        for device in devices:
            self.assertEqual(set(device), {"description", "serial", "bus", "address", "location", "vendor_id",
                                           "product_id", "access"})
        self.assertEqual([(d["description"], d["serial"], d["bus"], d["address"], d["location"], d["vendor_id"],
                           d["product_id"], d["access"]) for d in devices],
                         [("USB <-> Serial", "A5XK3RJT", None, None, "0x1011", "0403", "6001", "available"),
                          ("USB <-> Serial", "FT9Z1Q0B", None, None, "0x1111", "0403", "6001", "available"),
                          (None, None, None, None, None, None, None, "in-use")])
        # A driver that cannot make its list.
        status, out, err = self.run_exe(["--list"], dict(self.THREE, ZAGRUZCHIK_STANDIN_FAIL="FT_CreateDeviceInfoList=4"))
        self.assertEqual((status, out), (2, b""))
        self.assertIn("cannot search USB: FTDI's driver answered FT_CreateDeviceInfoList with status 4", err)

    # Serial numbers that would print alike if a backslash were not escaped, and one that is
    # no UTF-8: Wine gives the stand-in "\u00ff" in the ANSI code page, the byte 0xff.
    ODD = {"ZAGRUZCHIK_STANDIN_DEVICES": "x\\x09y,x\ty,x\u00ffy"}
    ODD_BYTES = [b"x\\x09y", b"x\ty", b"x\xffy"]

    def test_each_serial_number_has_a_form_of_its_own(self):
        status, out, err = self.run_exe(["--list"], self.ODD)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.decode("utf-8").splitlines()[1:4], [
            '0x1011    0403:6001  "USB <-> Serial"  x\\\\x09y  may be opened',
            '0x1111    0403:6001  "USB <-> Serial"  x\\x09y   may be opened',
            '0x1211    0403:6001  "USB <-> Serial"  x\\xffy   may be opened'])
        status, out, err = self.run_exe(["--list", "--format=json"], self.ODD)
        self.assertEqual((status, err), (0, ""))
        given = [d["serial"] for d in json.loads(out)]
        self.assertEqual(given, ["x\\\\x09y", "x\\x09y", "x\\xffy"])
        # --serial takes each back: the driver is asked for that converter's own bytes.
        data = pattern(BLOCK + 5, 8)
        self.file("t.mp3", data)
        for serial, raw in zip(given, self.ODD_BYTES):
            with self.subTest(serial=serial):
                for path in (self.received, self.calls):
                    if os.path.exists(path):
                        os.remove(path)
                status, out, err = self.run_exe(["--serial", serial, "t.mp3"], self.ODD)
                self.assertEqual((status, out, err), (0, b"", ""))
                self.assertEqual(self.got(), expected_stream.stream("t.mp3", data))
                with open(self.calls, "rb") as f:
                    self.assertIn(b'FT_OpenEx "' + raw + b'" 1 -> 0\n', f.read())
        # --all starts the program once per converter with the serial number it takes back.
        os.remove(self.calls)
        status, out, err = self.run_exe(["--all", "t.mp3"], self.ODD)
        self.assertEqual((status, out, err), (0, b"", ""))
        with open(self.calls, "rb") as f:
            calls = f.read()
        for raw in self.ODD_BYTES:
            self.assertEqual(calls.count(b'FT_OpenEx "' + raw + b'" 1 -> 0\n'), 1, calls)

    def test_several_converters_at_once(self):
        data = pattern(4 * BLOCK + 321, 9)
        self.file("t.mp3", data)
        stream = expected_stream.stream("t.mp3", data)
        cut = HEADER + 2 * BLOCK + 77
        output = {"ZAGRUZCHIK_STANDIN_OUTPUT": "Z:" + os.path.join(self.dir, "received.%s")}
        fault_b = {"ZAGRUZCHIK_STANDIN_FAULT_SERIAL": "FT9Z1Q0B", "ZAGRUZCHIK_STANDIN_VANISH_AFTER": str(cut)}
        cases = [
            # arguments, the stand-in's settings, the status, what each converter got (None:
            # nothing opened), what standard error says
            (["--all"], self.THREE, 2, {"A5XK3RJT": stream, "FT9Z1Q0B": stream, "FTB00X7Q": None},
             ["zagruzchik-send: --all: the converter that another program holds gets nothing: it cannot be opened "
              "(in use), so whether it"]),
            # One vanishing mid-file disturbs none of the others.
            (["--all"], dict(self.THREE, **fault_b), 3, {"A5XK3RJT": stream, "FT9Z1Q0B": stream[:cut]},
             ["zagruzchik-send: FT9Z1Q0B: FT_Write - General IO Error...\n",
              f"zagruzchik-send: FT9Z1Q0B: The file was not sent completely ({2 * BLOCK + 77} of {len(data)} bytes"]),
            (["-s", "FT9Z1Q0B", "-s", "A5XK3RJT"], self.THREE, 0, {"A5XK3RJT": stream, "FT9Z1Q0B": stream}, []),
            (["-s", "A5XK3RJT", "-s", "FTB00X7Q"], self.THREE, 2, {"A5XK3RJT": stream, "FT9Z1Q0B": None},
             ["zagruzchik-send: FTB00X7Q: Open_USB_Device_By_Serial_Number - Device Not Opened...\n"]),
            (["--serial", "FT9Z1Q0B", "--description", "USB <-> Serial"], self.THREE, 0,
             {"A5XK3RJT": None, "FT9Z1Q0B": stream}, []),
            (["--serial", "FT9Z1Q0B", "--description", "FT232R USB UART"], self.THREE, 2,
             {"A5XK3RJT": None, "FT9Z1Q0B": None},
             ['zagruzchik-send: The converter with the serial number FT9Z1Q0B has the description "USB <-> Serial", '
              'not "FT232R USB UART".\n']),
            # Two of the description and none chosen: nothing is sent.
            ([], self.THREE, 2, {"A5XK3RJT": None, "FT9Z1Q0B": None},
             ['zagruzchik-send: 2 converters have the description "USB <-> Serial": A5XK3RJT, FT9Z1Q0B.\n',
              "zagruzchik-send: Choose one with --serial SERIAL, or send to each of them at once with --all.\n"]),
        ]
        for args, standin, wanted, got, texts in cases:
            with self.subTest(args=args, standin=standin):
                for serial in ("A5XK3RJT", "FT9Z1Q0B", "FTB00X7Q"):
                    if os.path.exists(os.path.join(self.dir, "received." + serial)):
                        os.remove(os.path.join(self.dir, "received." + serial))
                status, out, err = self.run_exe(args + ["t.mp3"], dict(standin, **output))
                self.assertEqual((status, out), (wanted, b""), err)
                for serial, stream_got in got.items():
                    self.assertEqual(self.received_by(serial), stream_got, serial)
                for text in texts:
                    self.assertEqual(err.count(text), 1, err)

    def test_several_converters_on_a_console_and_stopped(self):
        data = pattern(3 * BLOCK, 10)
        self.file("t.mp3", data)
        output = {"ZAGRUZCHIK_STANDIN_OUTPUT": "Z:" + os.path.join(self.dir, "received.%s")}
        status, text = self.run_on_console(["--all", "t.mp3"], dict(self.THREE, ZAGRUZCHIK_STANDIN_DELAY_MS="50", **output))
        self.assertEqual(status, 2)
        self.assertIn('A5XK3RJT  Sent "t.mp3" as "t       ": 98,304 bytes in ', text)
        self.assertIn('FT9Z1Q0B  Sent "t.mp3" as "t       ": 98,304 bytes in ', text)
        self.assertIn("2 of 3 converters got everything; not the converter that another program holds (", text)
        # Ctrl-C to the process that shows them stops each converter after its block, and each
        # gets its closing zero bytes.
        for serial in ("A5XK3RJT", "FT9Z1Q0B"):
            os.remove(os.path.join(self.dir, "received." + serial))
        data = pattern(12 * BLOCK, 11)
        self.file("long.mp3", data)
        process = self.start(["-s", "A5XK3RJT", "-s", "FT9Z1Q0B", "long.mp3"],
                             dict(self.THREE, ZAGRUZCHIK_STANDIN_DELAY_MS="150", **output),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and not all(
                len(self.received_by(serial) or b"") >= HEADER + BLOCK for serial in ("A5XK3RJT", "FT9Z1Q0B")):
            time.sleep(0.02)
        process.send_signal(signal.SIGINT)
        _, err = process.communicate(timeout=60)
        self.assertEqual((process.returncode, err), (130, b""))
        for serial in ("A5XK3RJT", "FT9Z1Q0B"):
            got = self.received_by(serial)
            sent = len(got) - HEADER - len(expected_stream.TRAILER)
            self.assertEqual(sent % BLOCK, 0, serial)
            self.assertLess(sent, len(data), serial)
            self.assertEqual(got, expected_stream.stream("long.mp3", data[:sent], len(data)), serial)


    def test_format_json_records_every_file_on_every_converter(self):
        first = pattern(3 * BLOCK + 5, 12)
        second = pattern(BLOCK // 2, 13)
        self.file("Трек\u202e.mp3", first)
        self.file("t2.mp3", second)
        cut = HEADER + BLOCK + 40
        standin = {"ZAGRUZCHIK_STANDIN_DEVICES": "A5X\tK,FT9Z1Q0B", "ZAGRUZCHIK_STANDIN_FAULT_SERIAL": "FT9Z1Q0B",
                   "ZAGRUZCHIK_STANDIN_VANISH_AFTER": str(cut),
                   "ZAGRUZCHIK_STANDIN_OUTPUT": "Z:" + os.path.join(self.dir, "received.%s")}
        status, out, err = self.run_exe(["--all", "--format", "json", "Трек\u202e.mp3", "t2.mp3"], standin)
        self.assertEqual(status, 3, err)
        records = [json.loads(line) for line in out.decode("utf-8").splitlines()]
        data = {"Трек\\u202e.mp3": first, "t2.mp3": second}
        got = sorted((r["serial"], r["path"], r["name"], r["length"], r["sent"], r["zeros_sent"], r["result"],
                      r["fault"], r["sha256"] and r["sha256"] == hashlib.sha256(data[r["path"]][:r["sent"]]).hexdigest())
                     for r in records)
        self.assertEqual(got, [
            ("A5X\\x09K", "t2.mp3", "t2.mp3", len(second), len(second), True, "sent", None, True),
            ("A5X\\x09K", "Трек\\u202e.mp3", "Трек\\u202e.mp3", len(first), len(first), True, "sent", None, True),
            ("FT9Z1Q0B", "t2.mp3", "t2.mp3", None, 0, False, "skipped", None, None),
            ("FT9Z1Q0B", "Трек\\u202e.mp3", "Трек\\u202e.mp3", len(first), BLOCK + 40, False, "failed",
             "write-failed", True),
        ], out)
        for r in records:
            self.assertEqual(r["description"], "USB <-> Serial")
            self.assertIn("location", r)
            if r["result"] != "skipped":
                self.assertTrue(r["start"].endswith("Z") and r["start"] <= r["end"], r)
        self.assertIn("FT_Write - General IO Error...", [r["text"] for r in records if r["result"] == "failed"][0])
        # The record and the stream cannot share standard output.
        status, out, err = self.run_exe(["--format", "json", "--output", "-", "t2.mp3"], standin)
        self.assertEqual((status, out), (1, b""))
        self.assertIn("--format json writes its record to standard output, where --output - would write the stream",
                      err)


if __name__ == "__main__":
    unittest.main()
