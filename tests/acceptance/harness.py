"""Drives the real program from outside, as a user does.

A run starts one virtual X display (Xvfb on a free display number, optionally with the
openbox window manager), starts the built `velkin` as its own process for each scenario with
a data folder of its own and simulated devices, finds its window in the X window list, and
moves the X pointer and presses X keys (xdotool, through the XTEST extension). What is judged
is only what a user or a device sees: the screen's pixels, the window list, the files in the
data folder, velkinctl's answers and the simulated devices' state.

Only the Python standard library and Debian's X tools are used (xvfb, xdotool, openbox,
imagemagick's `import` for screenshots). Nothing here reaches into the program's process.
"""

import json
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

DEFAULT_TIMEOUT = 15.0


class AcceptanceFailure(AssertionError):
    pass


def wait_until(fn, what, timeout=DEFAULT_TIMEOUT, interval=0.1):
    """Polls fn until it returns a true value, which is returned; fails naming `what`."""
    end = time.monotonic() + timeout
    last = None
    while True:
        last = fn()
        if last:
            return last
        if time.monotonic() > end:
            raise AcceptanceFailure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------------------------------
# Pixels


class Image:
    """An RGB screenshot: width, height and 3 bytes a pixel, row by row."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(blob):
        # P6 header: magic, width, height, maximum, each separated by white space.
        fields, pos = [], 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            start = pos
            while not blob[pos:pos + 1].isspace():
                pos += 1
            fields.append(blob[start:pos])
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise AcceptanceFailure("the screenshot is not an 8-bit PPM")
        w, h = int(fields[1]), int(fields[2])
        return Image(w, h, blob[pos + 1:pos + 1 + w * h * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        rows = [self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def mean(self):
        n = self.width * self.height
        return tuple(sum(self.data[c::3]) / n for c in range(3))

    def count(self, predicate):
        """How many pixels satisfy predicate(r, g, b)."""
        d = self.data
        return sum(1 for i in range(0, len(d), 3) if predicate(d[i], d[i + 1], d[i + 2]))

    def differs(self, other, tolerance=24):
        """The share of pixels whose channels differ by more than tolerance."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        a, b = self.data, other.data
        if a == b:
            return 0.0
        n = 0
        row = self.width * 3
        for r in range(self.height):
            if a[r * row:(r + 1) * row] == b[r * row:(r + 1) * row]:
                continue
            for i in range(r * row, (r + 1) * row, 3):
                if (abs(a[i] - b[i]) > tolerance or abs(a[i + 1] - b[i + 1]) > tolerance
                        or abs(a[i + 2] - b[i + 2]) > tolerance):
                    n += 1
        return n / (self.width * self.height)

    def save_png(self, path):
        raw = b"".join(b"\0" + self.data[r * self.width * 3:(r + 1) * self.width * 3]
                       for r in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------
# The display


class XDisplay:
    """One Xvfb for a whole run, optionally with openbox managing its windows."""

    def __init__(self, width=1280, height=900, window_manager=False):
        self.width, self.height = width, height
        self.window_manager = window_manager
        self.xvfb = None
        self.wm = None
        self.name = None

    def start(self):
        # Xvfb picks a free display number itself and writes it to the pipe.
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > end or self.xvfb.poll() is not None:
                raise AcceptanceFailure("Xvfb did not start")
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        if self.window_manager:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # openbox owns the screen once it has set the supporting-WM property.
            wait_until(lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(),
                capture_output=True).stdout, "openbox to manage the screen")
        return self

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.name
        e.pop("WAYLAND_DISPLAY", None)
        return e

    def stop(self):
        for p in (self.wm, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True,
                           text=True, timeout=30)
        if check and r.returncode != 0:
            raise AcceptanceFailure(f"xdotool {' '.join(map(str, args))}: {r.stderr.strip()}")
        return r.stdout

    def screenshot(self):
        r = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=self.env(),
                           capture_output=True, timeout=30)
        if r.returncode != 0:
            raise AcceptanceFailure("import could not take a screenshot: "
                                    + r.stderr.decode(errors="replace").strip())
        return Image.from_ppm(r.stdout)

    def windows_of(self, pid):
        """The visible windows of a process: {id: (x, y, w, h, title)}."""
        out = self.xdotool("search", "--onlyvisible", "--pid", pid, check=False)
        found = {}
        for wid in out.split():
            geo = self.xdotool("getwindowgeometry", "--shell", wid, check=False)
            vals = dict(line.split("=", 1) for line in geo.splitlines() if "=" in line)
            if "WIDTH" not in vals:
                continue
            title = self.xdotool("getwindowname", wid, check=False).strip()
            found[wid] = (int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]),
                          int(vals["HEIGHT"]), title)
        return found


# ---------------------------------------------------------------------------------------
# The program


class Program:
    """The built `velkin` started as a process of its own with its own folders.

    bin_dir holds velkin, velkinctl and the demo installation. Each program gets a fresh
    HOME, XDG_DATA_HOME (the data folder), XDG_CONFIG_HOME and XDG_RUNTIME_DIR (where its
    control sockets live), so nothing of the user's or of another scenario is shared.
    """

    def __init__(self, display, bin_dir, args=("--simulate",), lang_ini=None, sim_file=None):
        self.display = display
        self.bin_dir = os.path.abspath(bin_dir)
        self.args = list(args)
        self.root = tempfile.mkdtemp(prefix="velkin-acceptance-")
        self.home = os.path.join(self.root, "home")
        self.data = os.path.join(self.root, "data")
        self.runtime = os.path.join(self.root, "runtime")
        for d in (self.home, self.data, self.runtime):
            os.makedirs(d, mode=0o700)
        os.makedirs(os.path.join(self.home, "Desktop"))
        # The user's folder of this installation: the data folder, and within it the
        # installation's appdir when its cfg.ini names one.
        self.user = self.data
        try:
            with open(os.path.join(self.bin_dir, "cfg.ini"), encoding="utf-8",
                      errors="replace") as f:
                for line in f:
                    key, _, value = line.partition("=")
                    if key.strip().lower() == "appdir" and value.strip():
                        self.user = os.path.join(self.data, value.strip())
                        break
        except OSError:
            pass
        if lang_ini is not None:
            os.makedirs(self.user, exist_ok=True)
            with open(os.path.join(self.user, "lang.ini"), "w") as f:
                f.write(lang_ini)
        self.proc = None
        self.window = None
        self.origin = (0, 0)
        self.size = (0, 0)
        self.stderr_path = os.path.join(self.root, "stderr.txt")

    def env(self):
        e = self.display.env()
        e.update(HOME=self.home, XDG_DATA_HOME=self.data,
                 XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                 XDG_RUNTIME_DIR=self.runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        e.pop("QT_QPA_PLATFORM", None)
        e["QT_QPA_PLATFORM"] = "xcb"
        return e

    def start(self, expect_window=True):
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([os.path.join(self.bin_dir, "velkin"), *self.args],
                                         env=self.env(), stdout=subprocess.DEVNULL,
                                         stderr=err, cwd=self.root)
        if expect_window:
            self.find_window()
            self.wait_painted()
        return self

    def find_window(self, timeout=30):
        """The main window: the largest visible window of the process."""

        def largest():
            if self.proc.poll() is not None:
                raise AcceptanceFailure(
                    f"the program ended with status {self.proc.returncode} before its window "
                    f"showed: {self.stderr()}")
            wins = self.display.windows_of(self.proc.pid)
            if not wins:
                return None
            return max(wins.items(), key=lambda kv: kv[1][2] * kv[1][3])

        wid, (x, y, w, h, _) = wait_until(largest, "the program's window", timeout)
        self.window, self.origin, self.size = wid, (x, y), (w, h)
        return wid

    def wait_painted(self, timeout=20):
        """Until the window's area holds a drawn picture rather than one flat colour (the
        mouse picture animates, so the whole window never stands still)."""

        def drawn():
            d = self.shot().data
            return len(set(d[i:i + 3] for i in range(0, len(d) - 3, 3 * 499))) > 30

        wait_until(drawn, "the window to be painted", timeout, interval=0.3)
        time.sleep(0.5)

    def stderr(self):
        try:
            with open(self.stderr_path, "rb") as f:
                return f.read().decode(errors="replace").strip()
        except OSError:
            return ""

    # -- pixels --------------------------------------------------------------------------

    def shot(self, rect=None):
        """The window's pixels (or a rectangle of them, in window coordinates)."""
        full = self.display.screenshot()
        x0, y0 = self.origin
        w, h = self.size
        if rect is None:
            return full.crop(x0, y0, min(w, full.width - x0), min(h, full.height - y0))
        x, y, rw, rh = rect
        return full.crop(x0 + x, y0 + y, rw, rh)

    def wait_region_changes(self, rect, before, what, timeout=DEFAULT_TIMEOUT, share=0.01):
        return wait_until(lambda: self.shot(rect).differs(before) > share, what, timeout,
                          interval=0.2)

    # -- input: real X events through XTEST ----------------------------------------------

    def _abs(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move(self, x, y):
        ax, ay = self._abs(x, y)
        # --sync waits for the pointer to arrive, which never happens when it is there already
        # (xdotool then waits for its own time-out).
        here = dict(kv.split(":", 1) for kv in
                    self.display.xdotool("getmouselocation").split() if ":" in kv)
        if (int(here.get("x", -1)), int(here.get("y", -1))) == (ax, ay):
            return
        self.display.xdotool("mousemove", "--sync", ax, ay)

    def click(self, x, y, button=1, settle=0.25):
        self.move(x, y)
        time.sleep(0.05)
        self.display.xdotool("click", button)
        time.sleep(settle)

    def drag(self, x1, y1, x2, y2, steps=8):
        self.move(x1, y1)
        self.display.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            self.move(x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps)
            time.sleep(0.03)
        self.display.xdotool("mouseup", 1)
        time.sleep(0.25)

    def key(self, *keys, settle=0.2):
        self.display.xdotool("key", "--delay", 60, *keys)
        time.sleep(settle)

    def type(self, text, settle=0.2):
        self.display.xdotool("type", "--delay", 60, text)
        time.sleep(settle)

    # -- other windows of the program (dialogs, menus) ------------------------------------

    def other_windows(self):
        return {k: v for k, v in self.display.windows_of(self.proc.pid).items()
                if k != self.window}

    def wait_dialog(self, what, timeout=DEFAULT_TIMEOUT):
        """A new visible window of the program: (id, (x, y, w, h, title))."""
        wins = wait_until(self.other_windows, what, timeout)
        return max(wins.items(), key=lambda kv: kv[1][2] * kv[1][3])

    def wait_no_dialog(self, what, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: not self.other_windows(), what, timeout)

    # -- what velkinctl and the devices say ----------------------------------------------

    def velkinctl(self, *args, check=True, stdin=None):
        cmd = [os.path.join(self.bin_dir, "velkinctl"), "--program-dir", self.bin_dir,
               "--data-dir", self.data, *map(str, args)]
        r = subprocess.run(cmd, env=self.env(), capture_output=True, text=True, timeout=60,
                           input=stdin)
        if check and r.returncode != 0:
            raise AcceptanceFailure(f"velkinctl {' '.join(map(str, args))} ended with "
                                    f"{r.returncode}: {r.stderr.strip()}")
        return r

    def velkinctl_json(self, *args):
        return json.loads(self.velkinctl(*args).stdout)

    def sim_state(self):
        """The simulated devices' state as the running program holds them."""
        out = self.velkinctl("sim-control", "state").stdout.strip()
        if not out.startswith("ok "):
            raise AcceptanceFailure(f"sim-control state answered: {out}")
        return json.loads(out[3:])

    def device(self, family):
        for d in self.sim_state()["devices"]:
            if d.get("family") == family:
                return d
        raise AcceptanceFailure(f"no simulated {family} device")

    def profiles(self):
        return self.velkinctl_json("profiles", "list")

    # -- the end -------------------------------------------------------------------------

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AcceptanceFailure(f"the program did not end within {timeout:.0f} s")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)
