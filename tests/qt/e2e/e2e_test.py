"""The real program under Xvfb, driven as a user would, against the emulated FTDI chip
behind the real libftdi1. ZAGRUZCHIK_PROGRAM, EMULATED_FTDI_DIR and ZAGRUZCHIK_UI say where
the program, the emulated chip and the window's layout file are."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

from desktop_session import Desktop, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import expected_stream  # noqa: E402
from expected_stream import pattern  # noqa: E402

PROGRAM = os.environ.get("ZAGRUZCHIK_PROGRAM", "")
CHIP_DIR = os.environ.get("EMULATED_FTDI_DIR", "")
UI_FILE = os.environ.get("ZAGRUZCHIK_UI", "")
SCREENSHOTS = os.environ.get("ZAGRUZCHIK_SCREENSHOTS", "")
PINGER = os.environ.get("ZAGRUZCHIK_NET_WM_PING", "")

NOT_FOUND = "Open_USB_Device_By_Device_Description - Device Not Found...."
NOT_OPENED = "Open_USB_Device_By_Device_Description - Device Not Opened..."
# The last paragraph of a device box: what the bus says about the converter, in the
# design's Russian (the desktop's locale is C.UTF-8, which names no language).
NONE_ATTACHED = "Система сообщает: ни один преобразователь FTDI не подключён."
NO_PERMISSION = "Система сообщает: этому пользователю нельзя открыть преобразователь (нет прав)."
HELD = "Система сообщает: этому пользователю можно открыть преобразователь, значит, его, вероятно, заняла другая программа."
# The converter chooser's title, the run's window's, and the title of the box that ends a
# run to several when something failed (the application's).
CHOOSER_TITLE = "Какой преобразователь?"
RUN_TITLE = "Передача на несколько преобразователей"
SUMMARY_TITLE = "zagruzchik"
BLOCK = expected_stream.BLOCK
HEADER = expected_stream.HEADER
# The bound on the window's answer to an event: generous for a busy machine, and far
# shorter than the transfers during which it is asked.
ANSWER_WITHIN = 10.0


def stalled(sent, length):
    return (f"Устройство перестало принимать данные после {sent} из {length} байт. "
            "Проверьте устройство и его кабель, затем отправьте файл снова.")


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.files = tempfile.TemporaryDirectory(prefix="zagruzchik-files-")
        self.addCleanup(self.files.cleanup)

    def desktop(self, **settings):
        desktop = Desktop(PROGRAM, CHIP_DIR, UI_FILE, pinger=PINGER, **settings)
        self.addCleanup(desktop.close)
        return desktop

    def assertEnded(self, desktop, status, timeout=60):
        """The program ends with status within timeout seconds; when it does not, the failure
        shows its standard error, where a sanitizer's report goes."""
        try:
            ended = desktop.program.wait(timeout)
        except subprocess.TimeoutExpired:
            ended = None
        self.assertEqual(ended, status, "the program's standard error:\n" + desktop.stderr())

    def make_file(self, name, data):
        path = os.path.join(self.files.name, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def test_transfer_sends_the_stream_at_921600_baud_and_again(self):
        data = pattern(3 * 32768 + 1000)
        path = self.make_file("my.song.mp3", data)
        desktop = self.desktop()
        desktop.choose_file(path)
        desktop.press("Button1")
        desktop.wait_transfers_ended(1)
        one = expected_stream.stream("my.song.mp3", data)
        self.assertEqual(desktop.received(), one)

        log = desktop.chip_log()
        baud_requests = [line for line in log if line.startswith("baudrate ")]
        # libftdi sets 9600 when it opens; the program then sets 921,600 = divisor 3.25.
        self.assertEqual(baud_requests[-1], "baudrate value=0x8003 index=0x0000")
        self.assertIn("detach kernel driver", log)
        self.assertEqual(log[-3:], ["release", "attach kernel driver", "close"])

        # Idle again: Transmit sends the same file once more.
        desktop.press("Button1")
        desktop.wait_transfers_ended(2)
        self.assertEqual(desktop.received(), one + one)
        self.assertEqual(desktop.stderr().count("zagruzchik:"), 0, desktop.stderr())

    def test_stop_cuts_the_data_and_sends_the_whole_trailer(self):
        data = pattern(2 * 1024 * 1024, seed=2)  # about 23 s at the line rate
        path = self.make_file("long track.mp3", data)
        desktop = self.desktop(paced=True)
        desktop.choose_file(path)
        desktop.press("Button1")
        header = expected_stream.header("long track.mp3", len(data))
        wait_for("the data to start", lambda: len(desktop.received()) > len(header) + 2 * 32768)
        desktop.press("BitBtn1")
        desktop.wait_transfers_ended(1)

        received = desktop.received()
        sent = len(received) - len(header) - len(expected_stream.TRAILER)
        self.assertGreater(sent, 0)
        self.assertLess(sent, len(data))
        self.assertEqual(sent % expected_stream.BLOCK, 0)
        # The size field still announces the whole file.
        self.assertEqual(received, expected_stream.stream("long track.mp3", data[:sent], announced=len(data)))

        # Idle again: Transmit starts the file anew, and Stop ends it again.
        desktop.press("Button1")
        wait_for("the second transfer", lambda: len(desktop.received()) > len(received) + len(header))
        desktop.press("BitBtn1")
        desktop.wait_transfers_ended(2)
        again = desktop.received()[len(received):]
        self.assertEqual(again[:len(header)], header)
        self.assertEqual(again[-len(expected_stream.TRAILER):], expected_stream.TRAILER)

    def test_device_faults_at_open_show_the_box_and_send_nothing(self):
        # The fault, the box's first and last paragraphs, and libftdi's diagnostic on standard error.
        cases = [("absent", NOT_FOUND, NONE_ATTACHED, None),
                 ("refuse", NOT_OPENED, NO_PERMISSION, "libftdi: libusb_open() failed"),
                 ("busy", NOT_OPENED, HELD, "libftdi: unable to claim usb device")]
        path = self.make_file("track01.mp3", pattern(1000))
        for fault, text, reason, diagnostic in cases:
            with self.subTest(fault=fault):
                desktop = self.desktop(fault=fault)
                desktop.choose_file(path)
                desktop.press("Button1")
                paragraphs = desktop.read_box().split("\n\n")
                self.assertEqual((paragraphs[0], paragraphs[-1]), (text, reason))
                self.assertEqual(len(paragraphs), 3, paragraphs)  # the hint between them
                # Idle and usable: Transmit tries again and meets the same fault.
                desktop.press("Button1")
                self.assertEqual(desktop.read_box().split("\n\n")[0], text)
                self.assertEqual(desktop.received(), b"")
                if diagnostic:
                    self.assertIn("zagruzchik: FT_OpenEx: " + diagnostic, desktop.stderr())
                desktop.close()

    def test_device_vanishing_mid_file(self):
        data = pattern(100000, seed=3)
        path = self.make_file("track01.mp3", data)
        stream = expected_stream.stream("track01.mp3", data)
        arrived = 268 + 50000
        desktop = self.desktop(fault=f"vanish:{arrived}")
        desktop.choose_file(path)
        desktop.press("Button1")
        text = desktop.read_box()
        self.assertTrue(text.startswith("FT_Write - General IO Error...\n"), text)
        self.assertIn("(до устройства дошло 50000 из 100000 байт)", text)
        self.assertEqual(desktop.received(), stream[:arrived])
        # Nothing more goes out, and the next Transmit finds no device.
        desktop.press("Button1")
        paragraphs = desktop.read_box().split("\n\n")
        self.assertEqual((paragraphs[0], paragraphs[-1]), (NOT_FOUND, NONE_ATTACHED))
        self.assertEqual(desktop.received(), stream[:arrived])

    def test_stalled_device_ends_the_transfer_with_the_box(self):
        # Left alone, the fault shows after five seconds without progress; Stop during the
        # stall ends the data at the next write time-out, and the trailer cannot go out
        # either. Both end with the device closed, nothing more sent, and the window Idle.
        data = pattern(6 * BLOCK, seed=4)
        path = self.make_file("track05.mp3", data)
        arrived = HEADER + 2 * BLOCK + 100
        stream = expected_stream.stream("track05.mp3", data)
        for stop in (False, True):
            with self.subTest(stop=stop):
                desktop = self.desktop(fault=f"stall:{arrived}")
                desktop.choose_file(path)
                desktop.press("Button1")
                wait_for("the stall", lambda: desktop.received_size() >= arrived)
                if stop:
                    desktop.press("BitBtn1")
                self.assertEqual(desktop.read_box(), stalled(2 * BLOCK + 100, len(data)))
                self.assertEqual(desktop.received(), stream[:arrived])
                self.assertEqual(desktop.chip_log()[-3:], ["release", "attach kernel driver", "close"])
                # Idle: Transmit opens the device again and meets the stalled chip at once.
                desktop.press("Button1")
                self.assertEqual(desktop.read_box(), stalled(0, len(data)))
                self.assertEqual(desktop.transfers_started(), 2)
                self.assertEqual(desktop.received(), stream[:arrived])
                desktop.close()

    def test_stop_then_file_the_trailer_goes_out_while_the_dialog_is_open(self):
        data = pattern(2 * 1024 * 1024, seed=5)
        path = self.make_file("track06.mp3", data)
        desktop = self.desktop(paced=True)
        desktop.choose_file(path)
        desktop.press("Button1")
        wait_for("the data to start", lambda: desktop.received_size() > HEADER + 2 * BLOCK)
        desktop.press("BitBtn1")
        dialog = desktop.open_file_dialog()
        # The dialog's own loop runs on the window's thread; the transfer does not wait for it.
        desktop.wait_transfers_ended(1)
        self.assertIn(dialog, desktop.visible_windows())
        received = desktop.received()
        sent = len(received) - HEADER - len(expected_stream.TRAILER)
        self.assertGreater(sent, 0)
        self.assertEqual(sent % BLOCK, 0)
        self.assertEqual(received, expected_stream.stream("track06.mp3", data[:sent], announced=len(data)))

        # Cancelled, the dialog leaves the chosen file as it was: Transmit sends it again.
        desktop.x("xdotool", "windowactivate", "--sync", dialog, "key", "Escape")
        desktop.wait_gone(dialog)
        self.assertEqual(desktop.name_text(), "track06.mp3")
        desktop.press("Button1")
        wait_for("the second transfer", lambda: desktop.transfers_started() == 2)
        desktop.press("BitBtn1")
        desktop.wait_transfers_ended(2)
        self.assertEqual(desktop.received()[len(received):len(received) + HEADER], received[:HEADER])

    def test_window_answers_during_a_block_and_during_a_stall(self):
        # The window manager's ping, answered by the window's thread, within the bound and
        # while the transfer still runs: a window that waited for the transfer, or for a
        # stalled write, would answer only after the device was closed (a paced 2 MiB file
        # takes about 23 s, a stall about 5 s).
        data = pattern(2 * 1024 * 1024, seed=6)
        path = self.make_file("track07.mp3", data)
        arrived = HEADER + 3 * BLOCK + 5000
        cases = [("a paced block", {"paced": True}, HEADER + 2 * BLOCK + 1),
                 ("a stall", {"fault": f"stall:{arrived}"}, arrived)]
        for what, chip, reached in cases:
            with self.subTest(what):
                desktop = self.desktop(**chip)
                desktop.choose_file(path)
                desktop.press("Button1")
                wait_for(what, lambda: desktop.received_size() >= reached)
                round_trip = desktop.ping(ANSWER_WITHIN)
                self.assertIsNotNone(round_trip, f"no answer within {ANSWER_WITHIN:.0f} s")
                self.assertNotIn("attach kernel driver", desktop.chip_log(), "answered only after the transfer")
                if "paced" in chip:
                    desktop.press("BitBtn1")
                    desktop.wait_transfers_ended(1)
                else:
                    self.assertEqual(desktop.read_box(), stalled(3 * BLOCK + 5000, len(data)))
                desktop.close()


    def test_termination_signal_ends_the_program_whatever_the_device_does(self):
        # A logout while the converter has stalled: the transfer ends, and the box it would
        # show does not keep the program; its text goes to standard error. A box already
        # shown when the signal comes closes with the program.
        data = pattern(6 * BLOCK, seed=8)
        path = self.make_file("track08.mp3", data)
        arrived = HEADER + 2 * BLOCK + 100
        stream = expected_stream.stream("track08.mp3", data)
        for fault in ("stall", "vanish"):
            with self.subTest(fault=fault):
                desktop = self.desktop(fault=f"{fault}:{arrived}")
                desktop.choose_file(path)
                desktop.press("Button1")
                if fault == "stall":
                    wait_for("the stall", lambda: desktop.received_size() >= arrived)
                else:
                    desktop.find_window("Error")
                desktop.program.send_signal(signal.SIGTERM)
                self.assertEnded(desktop, 0)
                self.assertEqual(desktop.received(), stream[:arrived])
                self.assertEqual(desktop.chip_log()[-1], "close")
                if fault == "stall":
                    self.assertIn("zagruzchik: " + stalled(2 * BLOCK + 100, len(data)) + "\n", desktop.stderr())
                desktop.close()

    def test_a_file_argument_that_is_not_utf8_is_sent(self):
        # Wherever such a name is in the list.
        tracks = [(b"bad\xff.mp3", "bad\ufffd.mp3", pattern(40000, seed=9)),
                  (b"good.mp3", "good.mp3", pattern(300, seed=10)),
                  (b"other\xfe.mp3", "other\ufffd.mp3", pattern(500, seed=15))]
        paths = []
        for name, _, data in tracks:
            paths.append(os.path.join(os.fsencode(self.files.name), name))
            with open(paths[-1], "wb") as out:
                out.write(data)
        desktop = self.desktop(arguments=paths)
        # The name field shows the byte as U+FFFD; the device gets "?" for it.
        wait_for("the name in the name field", lambda: desktop.name_text() == "bad\ufffd.mp3")
        desktop.press("Button1")
        desktop.wait_transfers_ended(3)
        self.assertEqual(desktop.received(),
                         b"".join(expected_stream.stream(shown, data) for _, shown, data in tracks))

    def shot(self, desktop, name, area="420x300+150+70"):
        """The window and what stands over it, as a user sees it."""
        shots = SCREENSHOTS or desktop.work
        os.makedirs(shots, exist_ok=True)
        desktop.x("import", "-window", "root", "-crop", area, "+repage", os.path.join(shots, name + ".png"))

    def test_several_files_as_arguments_go_out_with_one_transmit(self):
        tracks = [("track01.mp3", pattern(3 * BLOCK + 7, seed=11)), ("track02.mp3", pattern(BLOCK, seed=12)),
                  ("Песня 03.mp3", pattern(300, seed=13))]
        paths = [self.make_file(name, data) for name, data in tracks]
        desktop = self.desktop(arguments=paths)
        wait_for("the first name in the name field", lambda: desktop.name_text() == "track01.mp3")
        desktop.clear_selection()
        self.shot(desktop, "several-chosen")
        desktop.press("Button1")
        desktop.wait_transfers_ended(3)
        # Three streams back to back, each as the file alone would give it.
        self.assertEqual(desktop.received(), b"".join(expected_stream.stream(name, data) for name, data in tracks))
        self.assertEqual(desktop.transfers_started(), 3)
        # The name field offers the first file again for the next Transmit.
        wait_for("the first name again", lambda: desktop.name_text() == "track01.mp3")
        desktop.clear_selection()
        self.shot(desktop, "several-sent")

    def test_closing_during_a_run_ends_it_with_the_file_being_sent(self):
        # Alt+F4 while the first of three files goes out: that file runs to its end with its
        # closing zero bytes, the others are not sent, and the program ends.
        tracks = [("track01.mp3", pattern(8 * BLOCK + 5, seed=21)), ("track02.mp3", pattern(BLOCK, seed=22)),
                  ("track03.mp3", pattern(300, seed=23))]
        paths = [self.make_file(name, data) for name, data in tracks]
        desktop = self.desktop(paced=True, arguments=paths)
        wait_for("the first name in the name field", lambda: desktop.name_text() == "track01.mp3")
        desktop.press("Button1")
        wait_for("the data to start", lambda: desktop.received_size() > HEADER + BLOCK)
        desktop.x("xdotool", "windowactivate", "--sync", desktop.window, "key", "alt+F4")
        self.assertEqual(desktop.program.wait(120), 0)
        self.assertEqual(desktop.received(), expected_stream.stream("track01.mp3", tracks[0][1]))
        self.assertEqual(desktop.transfers_started(), 1)
        self.assertEqual(desktop.chip_log()[-1], "close")

    def test_two_converters_the_chosen_one_gets_the_stream(self):
        serials = ("A5XK3RJT", "B7Q2LMNP")
        os.environ["EMULATED_FTDI_DEVICES"] = ",".join(serials)
        self.addCleanup(os.environ.pop, "EMULATED_FTDI_DEVICES", None)
        data = pattern(BLOCK + 99, seed=14)
        path = self.make_file("track01.mp3", data)
        desktop = self.desktop(output=os.path.join(self.files.name, "received-%s.bin"))

        def received(serial):
            try:
                with open(os.path.join(self.files.name, f"received-{serial}.bin"), "rb") as got:
                    return got.read()
            except FileNotFoundError:
                return b""

        desktop.choose_file(path)
        desktop.press("Button1")
        # The window's language is the design's Russian here.
        chooser = desktop.find_window(CHOOSER_TITLE)
        self.shot(desktop, "chooser", "520x360+100+40")
        # The first is offered; the second is chosen.
        desktop.x("xdotool", "windowactivate", "--sync", chooser, "key", "Down", "Return")
        desktop.wait_gone(chooser)
        desktop.wait_transfers_ended(1)
        stream = expected_stream.stream("track01.mp3", data)
        self.assertEqual(received(serials[1]), stream)
        self.assertEqual(received(serials[0]), b"")
        # The choice holds while the converter stays attached: no chooser the second time.
        desktop.press("Button1")
        desktop.wait_transfers_ended(2)
        self.assertEqual(received(serials[1]), stream + stream)
        self.assertEqual(received(serials[0]), b"")
        self.assertEqual(desktop.windows(CHOOSER_TITLE), [])

    def several_converters(self, serials, **settings):
        """The program beside emulated converters with these serial numbers, each chip's bytes
        in a file of its own, and what each received."""
        os.environ["EMULATED_FTDI_DEVICES"] = ",".join(serials)
        self.addCleanup(os.environ.pop, "EMULATED_FTDI_DEVICES", None)
        output = os.path.join(self.files.name, "received-%s.bin")

        def received(serial):
            try:
                with open(output % serial, "rb") as got:
                    return got.read()
            except FileNotFoundError:
                return b""
        return self.desktop(output=output, **settings), received

    def run_rows(self, desktop):
        """The run's window's rows, copied with Ctrl+A and Ctrl+C: a list of columns each
        (converter, place, file, figures, result)."""
        window = desktop.find_window(RUN_TITLE)
        desktop.x("xdotool", "windowactivate", "--sync", window, "key", "ctrl+a", "ctrl+c")
        text = wait_for("the rows on the clipboard", desktop.clipboard, 30)
        return [line.split("\t") for line in text.splitlines()]

    def test_three_converters_get_their_streams_at_once(self):
        # All three chosen with Ctrl+A: each gets the whole stream, and the three are open and
        # sending at the same time. The run's window shows a row for each, then its result;
        # with everything sent, no box.
        serials = ("A5XK3RJT", "B7Q2LMNP", "C9R4TZQW")
        data = pattern(16 * BLOCK + 99, seed=31)  # about 6 s at the line rate
        path = self.make_file("track01.mp3", data)
        desktop, received = self.several_converters(serials, paced=True, screen="1440x900x24")
        desktop.choose_file(path)
        desktop.press("Button1")
        chooser = desktop.find_window(CHOOSER_TITLE)
        desktop.x("xdotool", "windowactivate", "--sync", chooser, "key", "ctrl+a", "Return")
        desktop.wait_gone(chooser)
        desktop.find_window(RUN_TITLE)
        wait_for("data to all three", lambda: all(len(received(s)) > HEADER + 2 * BLOCK for s in serials))
        desktop.clear_selection()
        self.shot(desktop, "run-window", "1300x220+170+90")
        desktop.wait_transfers_ended(3)

        stream = expected_stream.stream("track01.mp3", data)
        for serial in serials:
            self.assertEqual(received(serial), stream, serial)
        # Every one was opened before any was closed.
        log = desktop.chip_log()
        claims = [i for i, line in enumerate(log) if line == "claim"]
        self.assertEqual(len(claims), 3)
        self.assertLess(claims[-1], log.index("release"))

        self.shot(desktop, "run-window-sent", "1300x220+170+90")
        rows = self.run_rows(desktop)
        self.assertEqual([row[0] for row in rows], list(serials))
        self.assertEqual([row[1] for row in rows], [f"шина 1, адрес {n}" for n in (2, 3, 4)])
        for row in rows:
            self.assertEqual(row[2], "track01.mp3", row)
            self.assertTrue(row[4].startswith("Передано «track01 »: "), row)
        self.assertEqual(desktop.windows(SUMMARY_TITLE), [])

    def test_three_converters_one_vanishing_mid_file(self):
        # Two files to three converters, chosen with Shift+End from the first; the second
        # converter is unplugged in the first file. The other two get both streams whole;
        # the row of the one that went says the device box's text, and one box at the end
        # says what failed where.
        serials = ("A5XK3RJT", "B7Q2LMNP", "C9R4TZQW")
        tracks = [("track01.mp3", pattern(4 * BLOCK + 5, seed=32)), ("track02.mp3", pattern(300, seed=33))]
        paths = [self.make_file(name, data) for name, data in tracks]
        arrived = HEADER + BLOCK + 500
        os.environ["EMULATED_FTDI_FAULT_B7Q2LMNP"] = f"vanish:{arrived}"
        self.addCleanup(os.environ.pop, "EMULATED_FTDI_FAULT_B7Q2LMNP", None)
        desktop, received = self.several_converters(serials, paced=True, arguments=paths)
        wait_for("the first name in the name field", lambda: desktop.name_text() == "track01.mp3")
        desktop.press("Button1")
        chooser = desktop.find_window(CHOOSER_TITLE)
        desktop.x("xdotool", "windowactivate", "--sync", chooser, "key", "shift+End", "Return")
        desktop.wait_gone(chooser)

        summary = desktop.read_box(title=SUMMARY_TITLE).split("\n\n")
        self.assertEqual(summary[0], "Передача не удалась на 1 из 3 преобразователей:")
        self.assertEqual(len(summary), 2, summary)
        reached = f"(до устройства дошло {BLOCK + 500} из {len(tracks[0][1])} байт)"
        self.assertTrue(summary[1].startswith("B7Q2LMNP, шина 1, адрес 3: ошибка при передаче track01.mp3:\n"
                                              "FT_Write - General IO Error...\n"), summary[1])
        self.assertIn(reached, summary[1])
        # The box comes once every converter has ended; the one that went is not given back.
        desktop.wait_transfers_ended(4)

        both = b"".join(expected_stream.stream(name, data) for name, data in tracks)
        self.assertEqual(received("A5XK3RJT"), both)
        self.assertEqual(received("C9R4TZQW"), both)
        self.assertEqual(received("B7Q2LMNP"), expected_stream.stream(*tracks[0])[:arrived])
        rows = {row[0]: row for row in self.run_rows(desktop)}
        went = rows["B7Q2LMNP"]
        self.assertTrue(went[4].startswith("Передано 0 из 2; ошибка в track01.mp3: FT_Write - General IO Error... "),
                        went)
        self.assertIn(reached, went[4])
        for serial in ("A5XK3RJT", "C9R4TZQW"):
            self.assertEqual(rows[serial][2], "2 из 2: track02.mp3", rows[serial])
            self.assertTrue(rows[serial][4].startswith("Передано 2 из 2"), rows[serial])

    def test_three_converters_stopped_or_closed_during_a_file(self):
        # Two files to three converters, all sending the first: Stop ends each after a whole
        # block with its closing zero bytes, and no box follows; closing the window lets each
        # finish the first file, sends none of the second, and the program ends.
        serials = ("A5XK3RJT", "B7Q2LMNP", "C9R4TZQW")
        tracks = [("track01.mp3", pattern(12 * BLOCK + 7, seed=34)), ("track02.mp3", pattern(300, seed=35))]
        paths = [self.make_file(name, data) for name, data in tracks]
        header = expected_stream.header("track01.mp3", len(tracks[0][1]))
        for how in ("Stop", "close"):
            with self.subTest(how=how):
                desktop, received = self.several_converters(serials, paced=True, arguments=paths)
                wait_for("the first name in the name field", lambda: desktop.name_text() == "track01.mp3")
                desktop.press("Button1")
                chooser = desktop.find_window(CHOOSER_TITLE)
                desktop.x("xdotool", "windowactivate", "--sync", chooser, "key", "ctrl+a", "Return")
                desktop.wait_gone(chooser)
                wait_for("data to all three", lambda: all(len(received(s)) > HEADER + BLOCK for s in serials))
                if how == "Stop":
                    desktop.press("BitBtn1")
                    desktop.wait_transfers_ended(3)
                    for serial in serials:
                        got = received(serial)
                        sent = len(got) - len(header) - len(expected_stream.TRAILER)
                        self.assertGreater(sent, 0, serial)
                        self.assertEqual(sent % BLOCK, 0, serial)
                        self.assertEqual(got, expected_stream.stream("track01.mp3", tracks[0][1][:sent],
                                                                     announced=len(tracks[0][1])), serial)
                    rows = self.run_rows(desktop)
                    self.assertEqual([row[0] for row in rows], list(serials))
                    for row in rows:
                        self.assertEqual(row[4], "Передано 0 из 2; остановлено в track01.mp3", row)
                    self.assertEqual(desktop.windows(SUMMARY_TITLE), [])
                else:
                    desktop.x("xdotool", "windowactivate", "--sync", desktop.window, "key", "alt+F4")
                    self.assertEnded(desktop, 0, 120)
                    for serial in serials:
                        self.assertEqual(received(serial), expected_stream.stream(*tracks[0]), serial)
                    self.assertEqual(desktop.transfers_started(), 3)
                desktop.close()
                for serial in serials:
                    os.remove(os.path.join(self.files.name, f"received-{serial}.bin"))

    def test_help_version_and_unknown_options_need_no_display(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        cases = [(["--help"], 0, "Usage: zagruzchik [FILE]...\n", ""),
                 (["--version"], 0, "zagruzchik 1.", ""),
                 (["--bogus", "x.mp3"], 1, "",
                  "zagruzchik: Unknown option \"--bogus\"; 'zagruzchik --help' shows the usage.\n")]
        for arguments, status, out, err in cases:
            with self.subTest(arguments=arguments):
                run = subprocess.run([PROGRAM] + arguments, env=env, capture_output=True, text=True,
                                     stdin=subprocess.DEVNULL, timeout=60)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertTrue(run.stdout.startswith(out), run.stdout)
                self.assertEqual(run.stdout == "", out == "")
                self.assertEqual(run.stderr, err)

    def test_status_area_follows_the_converter_and_the_uploads(self):
        """Photographs the window idle, sending, stopped, after a success and with an error, and
        checks that the status area changes as the emulated chip is unplugged and plugged in."""
        data = pattern(1024 * 1024, seed=4)  # about 11 s at the line rate
        path = self.make_file("track01.mp3", data)
        unplugged = os.path.join(self.files.name, "unplugged")
        os.environ["EMULATED_FTDI_UNPLUGGED"] = unplugged
        self.addCleanup(os.environ.pop, "EMULATED_FTDI_UNPLUGGED", None)
        desktop = self.desktop(paced=True)
        shots = SCREENSHOTS or desktop.work
        os.makedirs(shots, exist_ok=True)

        def shot(name, area="420x300+150+70"):
            """The window and what stands over it, as a user sees it."""
            target = os.path.join(shots, f"status-{name}.png")
            desktop.x("import", "-window", "root", "-crop", area, "+repage", target)
            return target

        def status_pixels():
            """The status area's pixels, below the progress bar (bar: 40, 112, 233 x 16)."""
            return subprocess.run(["import", "-window", desktop.window, "-crop", "290x50+40+132", "+repage", "rgb:-"],
                                  env=desktop.env, capture_output=True, stdin=subprocess.DEVNULL).stdout

        desktop.choose_file(path)
        desktop.clear_selection()
        attached = wait_for("a first look at the bus", status_pixels)
        shot("idle")
        # Unplugged and plugged in again: the status area changes and changes back.
        with open(unplugged, "w"):
            pass
        wait_for("the status area to say the converter went", lambda: status_pixels() != attached)
        shot("unplugged")
        os.remove(unplugged)
        wait_for("the status area to say the converter is back", lambda: status_pixels() == attached)

        header = expected_stream.header("track01.mp3", len(data))
        desktop.press("Button1")
        wait_for("the data to flow", lambda: desktop.received_size() > len(header) + 3 * 32768)
        shot("sending")
        desktop.press("BitBtn1")
        desktop.wait_transfers_ended(1)
        wait_for("the result", lambda: status_pixels() != attached)
        shot("stopped")

        desktop.press("Button1")
        desktop.wait_transfers_ended(2)
        wait_for("the result", lambda: status_pixels() != attached)
        shot("sent")
        first = len(desktop.received()) - len(header) - len(data) - len(expected_stream.TRAILER)
        self.assertEqual(desktop.received()[first:], expected_stream.stream("track01.mp3", data))

        with open(unplugged, "w"):
            pass
        wait_for("the status area to say the converter went", lambda: status_pixels() != attached)
        desktop.press("Button1")
        desktop.find_window("Error")
        shot("error", "760x440+40+50")  # the box is wider than the window


if __name__ == "__main__":
    unittest.main()
