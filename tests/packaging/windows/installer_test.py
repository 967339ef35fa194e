"""The 64-bit installer under 64-bit Wine, in a prefix of the test's own: silent installs for all
users and for the current user, what each puts in place (files, the Start-menu entry, the
registry, PATH), the installed programs working beside the stand-in ftd2xx.dll, the driver
notice (from /Log's file), and the silent uninstall leaving the prefix as it was; a second
install replacing the first (in its folder, in another, for the current user over all users),
the folders it refuses (one holding the user's files, a file, one without its drive); then the
pages, in Russian, stepped through and saved as pictures.

Environment: ZAGRUZCHIK_INSTALLER, ZAGRUZCHIK_EXE and ZAGRUZCHIK_SEND_EXE (the exes it must
hold), STANDIN_DLL (x86-64), STANDIN_DLL_32 (i686), VERSION, STATE (a folder for the prefix,
the display and the pictures)."""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, "..", "..", "support")
sys.path.insert(0, SUPPORT)
import expected_stream  # noqa: E402

WINE64 = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
PRODUCT = "Загрузчик"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Zagruzchik"
MACHINE_ENVIRONMENT = r"System\CurrentControlSet\Control\Session Manager\Environment"
PROGRAMS = {"Zagruzchik.exe", "zagruzchik-send.exe", "README.txt", "LICENSE.txt", "uninstall.exe"}
# A user's PATH longer than NSIS's 1023-character strings, with folders in Cyrillic.
LONG_PATH = ";".join([r"%USERPROFILE%\bin"] + [rf"C:\Инструменты\набор {i:02d}\bin" for i in range(40)])
# What the prefix may hold after an uninstall that the installer did not leave: the uninstaller's
# copy of itself in %TEMP% (users\USER\Temp in Wine 8, AppData\Local\Temp in Wine 10), which
# Windows deletes at its next start; the keys that Wine changes by itself (network cards, the
# display's device classes); and HKCU\Software\Classes, which Windows always has and a fresh
# prefix lacks (its subkeys are compared).
UNINSTALLER_COPY = re.compile(r"^users/[^/]+/(AppData/Local/)?Temp/~nsu\d*\.tmp(/Un\.exe)?$")
WINE_OWN_KEYS = re.compile(r"^(hklm\\system\\currentcontrolset\\control\\class\\.*"
                           r"|hklm\\software\\(wow6432node\\)?microsoft\\windows nt\\currentversion\\networkcards"
                           # the HID device that Wine makes for itself (vendor 845E), at times only
                           # after the first snapshot
                           r"|hklm\\system\\currentcontrolset\\control\\deviceclasses\\[^\\]+\\##\?#hid#vid_845e&.*"
                           r"|hklm\\system\\currentcontrolset\\enum\\hid\\vid_845e&.*"
                           r"|hkcu\\software\\classes)$")


def unescape(text):
    def one(match):
        escape = match.group(1)
        if escape[0] == "x" and len(escape) > 1:
            return chr(int(escape[1:], 16))
        return {"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(escape, escape)
    return re.sub(r"\\(x[0-9a-fA-F]{1,4}|.)", one, text)


def read_registry(path, root):
    """A Wine registry file: {lower-case key: {lower-case value name: raw value text}}."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n  ", "")
    keys, values = {}, None
    for line in text.splitlines():
        if line.startswith("["):
            name = unescape(line[1:line.rindex("]")])
            values = keys.setdefault(root + "\\" + name.lower(), {})
        elif values is not None:
            match = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
            if match:
                name = "" if match.group(1) == "@" else unescape(match.group(1)[1:-1])
                values[name.lower()] = match.group(2)
    return resolve_links(keys, root)


def resolve_links(keys, root):
    """Keys under a registry link (newer Wine's CurrentControlSet, linked to ControlSet001) named
    by the link, as older Wine stores them, and the link itself left out."""
    for link, values in list(keys.items()):
        raw = values.get("symboliclinkvalue", "")
        if not raw.startswith("hex(6):"):
            continue
        target = bytes.fromhex(raw[len("hex(6):"):].replace(",", "")).decode("utf-16-le").rstrip("\0").lower()
        target = re.sub(r"^\\registry\\(machine|user)\\", lambda _: root + "\\", target)
        del keys[link]
        for key in [key for key in keys if key == target or key.startswith(target + "\\")]:
            keys[link + key[len(target):]] = keys.pop(key)
    return keys


def decode(raw):
    """A value's raw text: a string (REG_SZ, REG_EXPAND_SZ), a number (REG_DWORD), or raw."""
    if raw.startswith('"'):
        return unescape(raw[1:-1])
    if raw.startswith('str(2):"'):
        return unescape(raw[len('str(2):"'):-1])
    if raw.startswith("dword:"):
        return int(raw[len("dword:"):], 16)
    return raw


def read_log(path):
    """/Log's file, or what of it is written so far."""
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return f.read().decode("utf-16", "ignore")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Prefix:
    """The test's own Wine prefix, its persistent server and its display."""

    def __init__(self, state):
        self.state = state
        self.root = os.path.join(state, "prefix")
        self.drive_c = os.path.join(self.root, "drive_c")
        self.desktop = os.path.join(state, "desktop")
        # winemenubuilder would turn Start-menu entries into the host's desktop files; the XDG
        # folders catch what it might still write.
        self.xdg = os.path.join(state, "xdg")
        self.env = dict(os.environ, WINEPREFIX=self.root, WINEDEBUG="-all", WINEARCH="win64",
                        WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d", LC_ALL="C.UTF-8",
                        XDG_DATA_HOME=os.path.join(self.xdg, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.xdg, "config"))

    def start(self):
        self.stop()
        os.makedirs(self.xdg)
        display = subprocess.run(["bash", os.path.join(SUPPORT, "headless_desktop.sh"), "start", self.desktop,
                                  "-screen", "0", "1024x768x24", "-br"],
                                 check=True, stdout=subprocess.PIPE, text=True).stdout.strip()
        self.env["DISPLAY"] = display
        self.serve(init=True)
        if not os.path.isdir(os.path.join(self.drive_c, "windows", "system32")):
            raise RuntimeError("wineboot made no prefix")

    def serve(self, init=False):
        # The server and Wine's own processes (services, the desktop) outside the programs'
        # output: then reading a program's output to its end waits for every process that the
        # program started (the uninstaller's copy of itself), and for no other.
        with open(os.path.join(self.state, "wineserver.log"), "ab") as log:
            # Ten minutes without a client end it, should the test be killed before stop().
            subprocess.run([WINESERVER, "-p600"], env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            subprocess.run([WINE64] + (["wineboot", "-i"] if init else ["cmd", "/c", "exit"]), env=self.env,
                           stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def stop(self):
        if os.path.isdir(self.root):
            subprocess.run([WINESERVER, "-k"], env=self.env, stderr=subprocess.DEVNULL)
            subprocess.run([WINESERVER, "-w"], env=self.env)
        subprocess.run(["bash", os.path.join(SUPPORT, "headless_desktop.sh"), "stop", self.desktop], check=True)
        shutil.rmtree(self.root, ignore_errors=True)
        shutil.rmtree(self.xdg, ignore_errors=True)

    def run(self, args, env=None, timeout=300):
        """Runs a Windows program to its end and the end of all it started: (status, stdout, stderr)."""
        process = subprocess.run([WINE64] + args, env=dict(self.env, **(env or {})), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return process.returncode, process.stdout, process.stderr.decode("utf-8", "replace")

    def start_program(self, args, env=None):
        return subprocess.Popen([WINE64] + args, env=dict(self.env, **(env or {})), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def host(self, windows_path):
        assert windows_path[:3].upper() == "C:\\", windows_path
        return os.path.join(self.drive_c, *windows_path[3:].split("\\"))

    def files(self):
        """Every path under C:, with its size, link target or "folder"."""
        files = {}
        for folder, folders, names in os.walk(self.drive_c):
            relative = os.path.relpath(folder, self.drive_c)
            for name in folders + names:
                path = os.path.join(folder, name)
                key = os.path.normpath(os.path.join(relative, name))
                files[key] = (os.readlink(path) if os.path.islink(path) else
                              "folder" if os.path.isdir(path) else os.path.getsize(path))
        return files

    def snapshot(self):
        """The files under C: and the registry, as saved by a stopped server."""
        subprocess.run([WINESERVER, "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=self.env)
        files = self.files()
        registry = read_registry(os.path.join(self.root, "system.reg"), "hklm")
        registry.update(read_registry(os.path.join(self.root, "user.reg"), "hkcu"))
        self.serve()
        return files, registry

    def set_user_path(self, text):
        """Sets the user's PATH (REG_EXPAND_SZ), or deletes it for None, through regedit."""
        value = "-" if text is None else "hex(2):" + ",".join(f"{b:02x}" for b in (text + "\0").encode("utf-16-le"))
        path = os.path.join(self.state, "import.reg")
        with open(path, "w", encoding="utf-16") as f:
            f.write(f'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Environment]\r\n"Path"={value}\r\n')
        status, _, err = self.run(["regedit", "/S", "Z:" + path.replace("/", "\\")])
        if status != 0:
            raise RuntimeError("regedit failed: " + err)


class Installer(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.installer = os.environ["ZAGRUZCHIK_INSTALLER"]
        cls.prefix = Prefix(os.path.abspath(os.environ["STATE"]))
        cls.prefix.start()
        cls.prefix.set_user_path(LONG_PATH)
        cls.before = cls.prefix.snapshot()

    @classmethod
    def tearDownClass(cls):
        cls.prefix.stop()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zagruzchik-installer-", dir=self.prefix.state)
        self.addCleanup(shutil.rmtree, self.dir)
        self.log = os.path.join(self.dir, "install.log")

    def windows(self, path):
        return "Z:" + path.replace("/", "\\")

    def install(self, *args, env=None, status=0):
        """Runs the installer to its end with /Log: the log, once its exit status is STATUS."""
        # /D=, read by NSIS itself, only as the last.
        got, _, err = self.prefix.run([self.installer, "/Log=" + self.windows(self.log)] + list(args), env)
        self.assertEqual(got, status, err + read_log(self.log))
        return read_log(self.log)

    def uninstall(self, registry, root):
        """Runs the QuietUninstallString of the record under ROOT, as Apps & features would."""
        command = decode(registry[root + "\\" + UNINSTALL_KEY.lower()]["quietuninstallstring"])
        match = re.fullmatch(r'"([^"]+)" (.*)', command)
        self.assertIsNotNone(match, command)
        status, _, err = self.prefix.run([match.group(1)] + match.group(2).split())
        self.assertEqual(status, 0, err)

    def assertLeftAsBefore(self, after, before=None):
        before = before or self.before
        # The uninstaller runs from a copy of itself in %TEMP%, which Windows deletes when it
        # next starts: a pending deletion of that copy, and of nothing else, is expected.
        session = r"hklm\system\currentcontrolset\control\session manager"
        pending = after[1].get(session, {}).pop("pendingfilerenameoperations", None)
        if pending is not None and "pendingfilerenameoperations" not in before[1].get(session, {}):
            paths = [path for path in decode(pending.replace("str(7):", "", 1)).split("\0") if path]
            self.assertTrue(all(re.fullmatch(r"\\\?\?\\C:\\users\\[^\\]+\\(AppData\\Local\\)?Temp\\~nsu\d*\.tmp(\\Un\.exe)?", path)
                                for path in paths), paths)
        files = {path for path in set(after[0]) ^ set(before[0]) if not UNINSTALLER_COPY.match(path)}
        changed = {path for path in set(after[0]) & set(before[0])
                   if after[0][path] != before[0][path] and not UNINSTALLER_COPY.match(path)}
        self.assertEqual(files | changed, set(), "files differ")
        keys = {key for key in set(after[1]) | set(before[1])
                if after[1].get(key) != before[1].get(key) and not WINE_OWN_KEYS.match(key)}
        self.assertEqual({key: (before[1].get(key), after[1].get(key)) for key in keys}, {}, "registry differs")
        self.assertEqual(os.listdir(self.prefix.xdg), [], "winemenubuilder wrote host files")

    def assertInstalled(self, snapshot, root, folder, shortcut):
        files, registry = snapshot
        host = self.prefix.host(folder)
        self.assertEqual(set(os.listdir(host)), PROGRAMS)
        self.assertEqual(sha256(os.path.join(host, "Zagruzchik.exe")), sha256(os.environ["ZAGRUZCHIK_EXE"]))
        self.assertEqual(sha256(os.path.join(host, "zagruzchik-send.exe")), sha256(os.environ["ZAGRUZCHIK_SEND_EXE"]))
        with open(self.prefix.host(shortcut), "rb") as f:
            link = f.read()
        # The link's target: in UTF-16 its folder (the working folder) and its name (the ID list's
        # last item); the whole path is there only in the ANSI code page.
        self.assertIn(folder.encode("utf-16-le") + b"\0\0", link)
        self.assertIn("Zagruzchik.exe".encode("utf-16-le"), link)

        record = {name: decode(raw) for name, raw in registry[root + "\\" + UNINSTALL_KEY.lower()].items()}
        size_kib = sum(os.path.getsize(os.path.join(host, name)) for name in PROGRAMS) // 1024
        self.assertEqual({name: record[name] for name in
                          ("displayname", "displayversion", "publisher", "installlocation", "uninstallstring",
                           "quietuninstallstring", "displayicon", "nomodify", "norepair")},
                         {"displayname": PRODUCT, "displayversion": os.environ["VERSION"],
                          "publisher": "Zagruzchik developers", "installlocation": folder,
                          "uninstallstring": f'"{folder}\\uninstall.exe"',
                          "quietuninstallstring": f'"{folder}\\uninstall.exe" /S',
                          "displayicon": folder + "\\Zagruzchik.exe,0", "nomodify": 1, "norepair": 1})
        self.assertLessEqual(abs(record["estimatedsize"] - size_kib), 1)

        # "Open with" through an application entry and a ProgID of its own; .mp3's default stays.
        classes = root + "\\software\\classes\\"
        command = f'"{folder}\\Zagruzchik.exe" "%1"'
        self.assertEqual(decode(registry[classes + r"applications\zagruzchik.exe\shell\open\command"][""]), command)
        self.assertIn(".mp3", registry[classes + r"applications\zagruzchik.exe\supportedtypes"])
        self.assertEqual(decode(registry[classes + r"zagruzchik.mp3\shell\open\command"][""]), command)
        self.assertIn("zagruzchik.mp3", registry[classes + r".mp3\openwithprogids"])
        self.assertEqual(registry.get(classes + ".mp3", {}).get(""), self.before[1].get(classes + ".mp3", {}).get(""))
        return record

    def send_installed(self, program):
        """The installed command line sends a file; what reached the stand-in is the stream."""
        data = bytes((i * 7 + 3) % 251 for i in range(2 * expected_stream.BLOCK + 100))
        song = os.path.join(self.dir, "Песня.mp3")
        with open(song, "wb") as f:
            f.write(data)
        received = os.path.join(self.dir, "received.bin")
        status, out, err = self.prefix.run(program + [self.windows(song)],
                                           {"ZAGRUZCHIK_STANDIN_OUTPUT": self.windows(received)})
        self.assertEqual(status, 0, err)
        with open(received, "rb") as f:
            self.assertEqual(f.read(), expected_stream.stream("Песня.mp3", data))
        return song

    def x(self, args, **run):
        """Runs an X tool on the prefix's display."""
        return subprocess.run(args, env=dict(os.environ, DISPLAY=self.prefix.env["DISPLAY"]), **run)

    def window_of(self, process, title, deadline):
        """The X window whose title matches TITLE, once PROCESS shows it."""
        while True:
            self.assertIsNone(process.poll(), f"the program ended before a window {title} appeared")
            self.assertLess(time.monotonic(), deadline, f"no window {title}")
            found = self.x(["xdotool", "search", "--name", title], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)

    def start_window(self, args, picture):
        """The installed window starts and shows; its picture is saved, then it is closed."""
        process = self.prefix.start_program(args)
        window = self.window_of(process, f"^{PRODUCT}$", time.monotonic() + 120)
        self.x(["bash", os.path.join(SUPPORT, "wait_painted.sh"), window], check=True)
        self.x(["import", "-window", "root", "-crop", "640x400+0+0", picture], check=True)
        self.prefix.run(["taskkill", "/im", "Zagruzchik.exe"])
        self.assertEqual(process.wait(timeout=120), 0)

    def test_for_all_users(self):
        system32 = os.path.join(self.prefix.drive_c, "windows", "system32", "ftd2xx.dll")
        shutil.copy(os.environ["STANDIN_DLL"], system32)
        self.addCleanup(os.remove, system32)
        before = (self.prefix.files(), self.before[1])  # the registry as it was
        folder = r"C:\Program Files\Zagruzchik"

        log = self.install("/S", "/AllUsers", "/AddToPath")
        self.assertIn(f"{PRODUCT} {os.environ['VERSION']} (64-bit) is installed for all users in {folder}.", log)
        self.assertIn(r"The FTDI driver is there: Загрузчик will use the ftd2xx.dll (64-bit) in C:\windows\system32.",
                      log)
        after = self.prefix.snapshot()
        record = self.assertInstalled(after, "hklm", folder,
                                      r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Загрузчик.lnk")
        self.assertEqual(record["pathentry"], 10)
        path = after[1]["hklm\\" + MACHINE_ENVIRONMENT.lower()]["path"]
        was = before[1]["hklm\\" + MACHINE_ENVIRONMENT.lower()]["path"]
        self.assertEqual((path[:7], decode(path)), (was[:7], decode(was) + ";" + folder))

        # By name, through the PATH that the installer extended; then "Open with" on a file.
        song = self.send_installed(["cmd", "/c", "zagruzchik-send.exe"])
        self.start_window([folder + "\\Zagruzchik.exe", self.windows(song)],
                          os.path.join(self.prefix.state, "installed-window.png"))

        self.uninstall(after[1], "hklm")
        self.assertLeftAsBefore(self.prefix.snapshot(), before)

    def test_for_the_current_user(self):
        folder = self.user_folder(r"AppData\Local\Programs\Zagruzchik")
        log = self.install("/S", "/CurrentUser", "/AddToPath")
        self.assertIn(f"is installed for the current user in {folder}.", log)
        self.assertIn("The FTDI driver is missing: ftd2xx.dll (64-bit) is not where Windows looks for it", log)
        self.assertIn("the first time the device is plugged in", log)
        after = self.prefix.snapshot()
        record = self.assertInstalled(after, "hkcu", folder,
                                      folder.replace(r"AppData\Local\Programs\Zagruzchik",
                                                     r"AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Загрузчик.lnk"))
        self.assertEqual(record["pathentry"], 10)
        self.assertEqual(decode(after[1][r"hkcu\environment"]["path"]), LONG_PATH + ";" + folder)
        self.assertTrue(after[1][r"hkcu\environment"]["path"].startswith("str(2):"))
        self.assertNotIn("hklm\\" + UNINSTALL_KEY.lower(), after[1])

        # The installed programs beside the stand-in: the command line sends.
        shutil.copy(os.environ["STANDIN_DLL"], self.prefix.host(folder + "\\ftd2xx.dll"))
        self.send_installed([folder + "\\zagruzchik-send.exe"])
        os.remove(self.prefix.host(folder + "\\ftd2xx.dll"))

        # The user puts a folder of their own on PATH meanwhile: the uninstaller takes out its
        # entry and leaves the user's.
        edited = LONG_PATH + ";" + folder + r";C:\Мои программы"
        self.prefix.set_user_path(edited)
        self.uninstall(after[1], "hkcu")
        files, registry = self.prefix.snapshot()
        self.assertEqual(decode(registry[r"hkcu\environment"]["path"]), LONG_PATH + r";C:\Мои программы")
        registry[r"hkcu\environment"] = self.before[1][r"hkcu\environment"]
        self.assertLeftAsBefore((files, registry))
        self.prefix.set_user_path(LONG_PATH)

    def user_folder(self, below):
        """C:\\users\\USER\\BELOW."""
        user = next(name for name in os.listdir(os.path.join(self.prefix.drive_c, "users")) if name != "Public")
        return rf"C:\users\{user}\{below}"

    def assertReplaced(self, folder, shortcut=None):
        """Installed for the current user into another folder, with the PATH entry, over the
        installation in FOLDER: that one is taken away (its files, its SHORTCUT where the new
        one's is another, its record and PATH entry), so that one installation stays, whose
        uninstall leaves the prefix as it was."""
        other = self.user_folder(r"Другая папка\Zagruzchik")
        log = self.install("/S", "/CurrentUser", "/AddToPath", "/D=" + other)
        after = self.prefix.snapshot()
        self.assertFalse(os.path.exists(self.prefix.host(folder)), folder)
        if shortcut:
            self.assertFalse(os.path.exists(self.prefix.host(shortcut)), shortcut)
        self.assertIn(f"The earlier installation in {folder} is removed.", log)
        self.assertIn(f"is installed for the current user in {other}.", log)
        self.assertNotIn("hklm\\" + UNINSTALL_KEY.lower(), after[1])
        self.assertInstalled(after, "hkcu", other, self.user_folder(
            r"AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Загрузчик.lnk"))
        self.assertEqual(decode(after[1][r"hkcu\environment"]["path"]), LONG_PATH + ";" + other)
        machine = "hklm\\" + MACHINE_ENVIRONMENT.lower()
        self.assertEqual(after[1][machine]["path"], self.before[1][machine]["path"])
        self.uninstall(after[1], "hkcu")
        self.assertLeftAsBefore(self.prefix.snapshot())

    def test_installed_again_for_the_current_user(self):
        """Again into its folder, which holds a file the user put beside the programs: installed
        over it, the file kept, one PATH entry; then into another folder: the first goes."""
        folder = self.user_folder(r"AppData\Local\Programs\Zagruzchik")
        self.install("/S", "/CurrentUser", "/AddToPath")
        driver = self.prefix.host(folder + "\\ftd2xx.dll")
        shutil.copy(os.environ["STANDIN_DLL"], driver)
        log = self.install("/S", "/CurrentUser", "/AddToPath")
        self.assertIn(f"is installed for the current user in {folder}.", log)
        self.assertIn(rf"The FTDI driver is there: Загрузчик will use the ftd2xx.dll (64-bit) in {folder}.", log)
        self.assertEqual(sha256(driver), sha256(os.environ["STANDIN_DLL"]))
        _, registry = self.prefix.snapshot()
        self.assertEqual(decode(registry[r"hkcu\environment"]["path"]), LONG_PATH + ";" + folder)
        os.remove(driver)
        self.assertReplaced(folder)

    def test_for_the_current_user_over_all_users(self):
        folder = r"C:\Program Files\Zagruzchik"
        self.install("/S", "/AllUsers", "/AddToPath")
        self.assertReplaced(folder, r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Загрузчик.lnk")

    def test_folders_it_refuses(self):
        """A folder that holds a file of the user's, that file named as the folder, and a folder
        without its drive: refused with the reason and exit status 2, nothing installed; the subfolder that the reason
        proposes takes the installation, and its uninstall leaves the user's folder and file."""
        mine = r"C:\Документы"  # no space: /D= goes to NSIS unquoted
        readme = self.prefix.host(mine + "\\README.txt")
        os.mkdir(self.prefix.host(mine))
        self.addCleanup(shutil.rmtree, self.prefix.host(mine))
        with open(readme, "w", encoding="utf-8") as f:
            f.write("Мой список дел\n")
        before = self.prefix.snapshot()
        cases = [
            (mine, f"{mine} already holds files that this installer did not put there, and installing there "
                   f"could overwrite them. Choose a new or empty folder, for instance {mine}\\Zagruzchik."),
            (mine + "\\README.txt", f"{mine}\\README.txt is a file, not a folder. Choose a new or empty folder."),
            (r"Программы\Zagruzchik", r"Программы\Zagruzchik is not the whole name of a folder, with its drive"),
        ]
        for folder, reason in cases:
            with self.subTest(folder=folder):
                self.assertIn(reason, self.install("/S", "/CurrentUser", "/D=" + folder, status=2))
                self.assertLeftAsBefore(self.prefix.snapshot(), before)
        log = self.install("/S", "/CurrentUser", "/D=" + mine + "\\Zagruzchik")
        self.assertIn(f"is installed for the current user in {mine}\\Zagruzchik.", log)
        after = self.prefix.snapshot()
        self.uninstall(after[1], "hkcu")
        self.assertLeftAsBefore(self.prefix.snapshot(), before)
        with open(readme, encoding="utf-8") as f:
            self.assertEqual(f.read(), "Мой список дел\n")

    def test_path_entry_takes_away_what_it_added(self):
        """The installer's PATH editor on the user's PATH, beyond what the installs above show."""
        editor = os.environ["PATH_ENTRY_EXE"]
        folder = r"C:\Программы\Zagruzchik"
        export = os.path.join(self.dir, "environment.reg")

        def user_path():
            self.prefix.run(["regedit", "/E", self.windows(export), r"HKEY_CURRENT_USER\Environment"])
            with open(export, encoding="utf-16") as f:
                text = f.read().replace("\\\r\n  ", "").replace("\\\n  ", "")
            match = re.search(r'^"Path"=(?:hex\(2\):([0-9a-f,]*)|"(.*)")$', text, re.MULTILINE | re.IGNORECASE)
            if not match:
                return None
            if match.group(2) is not None:
                return match.group(2)
            return bytes.fromhex(match.group(1).replace(",", "")).decode("utf-16-le").rstrip("\0")

        cases = [  # PATH before, status of add, PATH after add
            (None, 12, folder),
            ("", 11, folder),
            (r"C:\A;", 11, r"C:\A;" + folder),
            (r"C:\A;" + folder.upper() + r";C:\B", 0, r"C:\A;" + folder.upper() + r";C:\B"),
        ]
        for before, status, added in cases:
            with self.subTest(before=before):
                self.prefix.set_user_path(before)
                self.assertEqual(self.prefix.run([editor, "add", "user", folder])[0], status)
                self.assertEqual(user_path(), added)
                if status:
                    self.assertEqual(self.prefix.run([editor, "remove", "user", folder, str(status)])[0], 0)
                    self.assertEqual(user_path(), before)
        self.prefix.set_user_path(LONG_PATH)

    def test_pages_in_russian(self):
        """Stepped through with Return on a Russian system, a 32-bit ftd2xx.dll on PATH: each
        page saved as a picture (STATE/pages-*.png), the finish page's text in the log."""
        # Kept from run to run: making it takes seconds.
        locales = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "zagruzchik-test",
                               "locale")
        if not os.path.isdir(os.path.join(locales, "ru_RU.UTF-8")):
            os.makedirs(locales, exist_ok=True)
            subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", os.path.join(locales, "ru_RU.UTF-8")],
                           check=True)
        other = os.path.join(self.prefix.drive_c, "ftdi32")
        os.mkdir(other)
        self.addCleanup(shutil.rmtree, other)
        shutil.copy(os.environ["STANDIN_DLL_32"], os.path.join(other, "ftd2xx.dll"))
        russian = {"LOCPATH": locales, "LC_ALL": "ru_RU.UTF-8", "WINEPATH": r"C:\ftdi32"}
        before = (self.prefix.files(), self.before[1])  # the registry as it was

        process = self.prefix.start_program([self.installer, "/Log=" + self.windows(self.log)], russian)
        deadline = time.monotonic() + 300
        window = self.window_of(process, PRODUCT, deadline)

        def next_page(previous, name):
            """The window's next picture: unlike the previous page, alike in two looks 0.2 s apart."""
            path = os.path.join(self.prefix.state, f"pages-{name}.png")
            last = None
            while time.monotonic() < deadline:
                if self.x(["import", "-silent", "-frame", "-window", window, path],
                          stderr=subprocess.DEVNULL).returncode == 0:
                    picture = subprocess.run(["identify", "-format", "%#", path], stdout=subprocess.PIPE,
                                             text=True, check=True).stdout
                    if picture != previous and picture == last:
                        return picture
                    last = picture
                time.sleep(0.2)
            self.fail(f"the {name} page did not settle")

        picture = None
        for name in ("1-welcome", "2-mode", "3-components", "4-folder", "5-finish"):
            if name == "5-finish":  # the installation has run; the finish page follows
                while time.monotonic() < deadline and "FTDI" not in read_log(self.log):
                    time.sleep(0.2)
            picture = next_page(picture, name)
            if name != "5-finish":
                self.x(["xdotool", "windowactivate", "--sync", window, "key", "Return"], check=True)
        # Готово ends the installer.
        while process.poll() is None and time.monotonic() < deadline:
            self.x(["xdotool", "windowactivate", "--sync", window, "key", "Return"], stderr=subprocess.DEVNULL)
            try:
                process.wait(timeout=2)
            except subprocess.TimeoutExpired:
                pass
        self.assertEqual(process.wait(timeout=60), 0)

        log = read_log(self.log)
        self.assertIn(r"установлен для всех пользователей в C:\Program Files\Zagruzchik.", log)
        self.assertIn("Нет драйвера FTDI: файла ftd2xx.dll (64 бит) нет там, где его ищет Windows", log)
        self.assertIn(r"Файл ftd2xx.dll в папке C:\ftdi32 не 64-битный", log)
        status, _, err = self.prefix.run([r"C:\Program Files\Zagruzchik\uninstall.exe", "/S"])
        self.assertEqual(status, 0, err)
        self.assertLeftAsBefore(self.prefix.snapshot(), before)


if __name__ == "__main__":
    if sys.argv[1:] == ["--stop"]:  # what a killed run left
        Prefix(os.path.abspath(os.environ["STATE"])).stop()
    else:
        unittest.main()
