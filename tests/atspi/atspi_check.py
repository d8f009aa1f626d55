#!/usr/bin/python3
"""The program as a screen reader sees it, on the accessibility bus of a private session.

Starts the real program (simulated devices, a fresh user folder) under the X server named by
DISPLAY, finds it on the AT-SPI bus and checks, as a user without mouse or sight reaches it:
every node of the main window and of each dialog it opens has a name and a role; buttons,
page tabs and menu entries work through their AT-SPI actions; Tab and Shift+Tab walk the
controls and the arrow keys move within the device list and the tab headers; a first start
in a German session speaks German. Prints what it checked; exits 1 on a failure.

  atspi_check.py PROGRAM [--shots DIR] [--count-only]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)
FAILURES = []
MAX_NODES = 4000


def fail(msg):
    FAILURES.append(msg)
    print("  FAIL", msg, flush=True)


def ok(msg):
    print("  ok  ", msg, flush=True)


def wait_for(pred, timeout=20.0, step=0.2):
    end = time.monotonic() + timeout
    while True:
        try:
            v = pred()
        except gi.repository.GLib.Error:
            v = None
        if v:
            return v
        if time.monotonic() > end:
            return None
        time.sleep(step)


# ---- the tree -------------------------------------------------------------------------

def children(node):
    try:
        n = node.get_child_count()
    except gi.repository.GLib.Error:
        return []
    out = []
    for i in range(n):
        try:
            c = node.get_child_at_index(i)
        except gi.repository.GLib.Error:
            c = None
        if c is not None:
            out.append(c)
    return out


def walk(node):
    stack, seen = [node], 0
    while stack and seen < MAX_NODES:
        n = stack.pop()
        seen += 1
        yield n
        stack.extend(reversed(children(n)))


def name(n):
    try:
        return n.get_name() or ""
    except gi.repository.GLib.Error:
        return ""


def role(n):
    try:
        return n.get_role()
    except gi.repository.GLib.Error:
        return Atspi.Role.INVALID


def role_name(n):
    try:
        return n.get_role_name()
    except gi.repository.GLib.Error:
        return "?"


def has(n, state):
    try:
        return n.get_state_set().contains(state)
    except gi.repository.GLib.Error:
        return False


def showing(n):
    return has(n, Atspi.StateType.SHOWING)


def describe(n):
    return "%s '%s'" % (role_name(n), name(n))


NO_ROLE = {Atspi.Role.INVALID, Atspi.Role.UNKNOWN}


def audit(window, label):
    """Counts the nodes of a window and those of its visible ones (shown, or shown as soon
    as their window is) without name or role; prints the faulty. Hidden controls (a
    panel of another tab, an empty hint) are audited when the run shows them."""
    nodes = list(walk(window))
    nameless = [n for n in nodes if not name(n).strip() or role(n) in NO_ROLE]
    bad = [n for n in nameless if has(n, Atspi.StateType.VISIBLE)]
    shown = sum(1 for n in nodes if showing(n))
    print("  %s: %d nodes (%d showing), %d visible ones without name or role (%d hidden ones)"
          % (label, len(nodes), shown, len(bad), len(nameless) - len(bad)))
    for n in bad[:40]:
        try:
            parent = describe(n.get_parent())
        except gi.repository.GLib.Error:
            parent = "?"
        print("       nameless: %s in %s" % (describe(n), parent))
    return len(nodes), len(bad)


def find(root, pred, only_showing=True):
    for n in walk(root):
        if (not only_showing or showing(n)) and pred(n):
            return n
    return None


def find_named(root, role_, text, only_showing=True):
    return find(root, lambda n: role(n) == role_ and name(n) == text, only_showing)


def act(node, action="press"):
    """Runs a node's action; False when it has none or the program gave no answer (an
    action that waits for a modal dialog before it answers keeps a screen reader hanging)."""
    try:
        ai = node.get_action_iface()
        if ai is None:
            return False
        for i in range(ai.get_n_actions()):
            if ai.get_action_name(i).lower() == action:
                return ai.do_action(i)
    except gi.repository.GLib.Error as e:
        print("       action '%s' of %s: %s" % (action, describe(node), e.message.split(".")[0]))
    return False


def actions(node):
    ai = node.get_action_iface()
    if ai is None:
        return []
    return [ai.get_action_name(i).lower() for i in range(ai.get_n_actions())]


# ---- the program ----------------------------------------------------------------------

class Program:
    def __init__(self, path, lang, shots):
        self.home = tempfile.mkdtemp(prefix="velkin-atspi-")
        env = dict(os.environ)
        for k in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(k, None)
        env.update(LANG=lang, HOME=self.home, XDG_DATA_HOME=self.home + "/data",
                   XDG_CONFIG_HOME=self.home + "/config", QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.path, self.env = path, env
        self.log = open(os.path.join(shots or self.home, "program-%s.log" % lang.split(".")[0]), "w")
        self.proc = subprocess.Popen([path, "--simulate"], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        self.app = wait_for(self._find_app, timeout=30)

    def _find_app(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.proc.pid and app.get_child_count() > 0:
                    return app
            except gi.repository.GLib.Error:
                pass
        return None

    def windows(self):
        return [w for w in children(self.app) if showing(w)]

    def main_window(self):
        # The first top-level window the program shows is its main window.
        if getattr(self, "_main", None) is None:
            ws = self.windows()
            self._main = ws[0] if ws else None
        return self._main

    def new_window(self, before):
        """A window that was not there before (a dialog or a menu)."""
        def pred():
            for w in self.windows():
                if not any(w == b for b in before):
                    return w
            return None
        return wait_for(pred, timeout=10)

    def gone(self, window):
        return wait_for(lambda: not any(w == window for w in self.windows()), timeout=10)

    def xid(self):
        """The main window's X window: the program's visible window of the main window's size."""
        e = self.main_window().get_extents(Atspi.CoordType.SCREEN)
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                             capture_output=True, text=True).stdout.split()
        for wid in out:
            geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                                 capture_output=True, text=True).stdout
            vals = dict(l.split("=", 1) for l in geo.split() if "=" in l)
            if vals.get("WIDTH") == str(e.width) and vals.get("HEIGHT") == str(e.height):
                return wid
        return out[0] if out else None

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)
        time.sleep(0.25)

    def velkinctl(self, *args):
        """velkinctl beside the program, as the program's user runs it."""
        ctl = os.path.join(os.path.dirname(self.path), "velkinctl")
        return subprocess.run([ctl, *args], env=self.env, capture_output=True, text=True,
                              timeout=30)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


def focused(root):
    return find(root, lambda n: has(n, Atspi.StateType.FOCUSED) and
                role(n) not in (Atspi.Role.FRAME, Atspi.Role.WINDOW, Atspi.Role.DIALOG))


def screenshot(path, window=None):
    subprocess.run(["import", "-window", "root", path], check=False)


# ---- the checks -----------------------------------------------------------------------

def check_main_window(prog, shots):
    print("== the main window's tree")
    win = prog.main_window()
    total, bad = audit(win, "main window")
    if bad:
        fail("%d nodes of the main window have no name or role" % bad)
    else:
        ok("every node of the main window has a name and a role")

    devlist = find(win, lambda n: role(n) == Atspi.Role.LIST and
                   any(role(c) == Atspi.Role.LIST_ITEM for c in children(n)))
    if not devlist:
        fail("the device list is no list with items")
    else:
        items = [name(c) for c in children(devlist)]
        ok("device list '%s' shows %s" % (name(devlist), items))
        if len(items) < 2 or not all(items):
            fail("the device list should show each simulated family by name: %s" % items)
        sel = [name(c) for c in children(devlist) if has(c, Atspi.StateType.SELECTED)]
        if len(sel) != 1:
            fail("one device row should be selected, not %s" % sel)

    tabs = [n for n in walk(win) if role(n) == Atspi.Role.PAGE_TAB and showing(n)]
    if len(tabs) < 3:
        fail("the tab headers should be page tabs (found %d)" % len(tabs))
    else:
        ok("%d page tabs: %s" % (len(tabs), [name(t) for t in tabs]))
    wrong = [describe(n) for n in walk(win) if role(n) == Atspi.Role.CHECK_BOX and
             (name(n) in [name(t) for t in tabs])]
    if wrong:
        fail("tab headers also exposed as check boxes: %s" % wrong)

    sliders = [n for n in walk(win) if role(n) == Atspi.Role.SLIDER and showing(n)]
    valued = []
    for s in sliders:
        v = s.get_value_iface()
        if v is None:
            fail("slider '%s' has no value" % name(s))
            continue
        cur, lo, hi = v.get_current_value(), v.get_minimum_value(), v.get_maximum_value()
        if not (lo <= cur <= hi) or lo == hi:
            fail("slider '%s': value %s outside %s..%s" % (name(s), cur, lo, hi))
        valued.append("'%s' = %g in %g..%g" % (name(s), cur, lo, hi))
    if valued:
        ok("sliders with value and range: %s" % ", ".join(valued))
    if not sliders:
        fail("no slider shows in the open tab")
    return total, bad, tabs, devlist


def check_every_page(prog, tabs, devlist):
    """Opens every tab and every family through the actions and audits what shows then."""
    print("== every tab and every device through their actions")
    counts = []
    for tab in tabs:
        label = name(tab)
        if not has(tab, Atspi.StateType.SELECTED):  # pressing the open tab closes it
            act(tab)
        if not wait_for(lambda: has(tab, Atspi.StateType.SELECTED), timeout=5):
            fail("page tab '%s' is not selected after its press action" % label)
        time.sleep(0.3)
        counts.append(audit(prog.main_window(), "main window, tab '%s'" % label))
    act(tabs[0])
    rows = children(devlist) if devlist else []
    for row in rows[1:] + rows[:1]:
        label = name(row)
        act(row)
        if not wait_for(lambda: has(row, Atspi.StateType.SELECTED), timeout=5):
            fail("device row '%s' is not selected after its press action" % label)
        time.sleep(0.5)
        counts.append(audit(prog.main_window(), "main window, device '%s'" % label))
    bad = sum(c[1] for c in counts)
    if bad:
        fail("%d visible nodes without name or role over the tabs and devices" % bad)
    else:
        ok("every tab and every device's page: each visible node has a name and a role")
    return counts


def check_tabs_by_action(prog, tabs):
    print("== the tab headers through their action")
    target = tabs[1]
    before = [describe(n) for n in walk(prog.main_window()) if showing(n)]
    act(target)
    if wait_for(lambda: has(target, Atspi.StateType.SELECTED), timeout=5):
        ok("pressing page tab '%s' selects it" % name(target))
    else:
        fail("page tab '%s' is not selected after its press action" % name(target))
    after = [describe(n) for n in walk(prog.main_window()) if showing(n)]
    if before == after:
        fail("pressing page tab '%s' changed nothing that shows" % name(target))
    act(tabs[0])
    wait_for(lambda: has(tabs[0], Atspi.StateType.SELECTED), timeout=5)


def check_dialog(prog, opener, close_names, label):
    """Opens a dialog with a button's action, audits it, closes it with one of its buttons."""
    before = prog.windows()
    if not act(opener):
        fail("%s: the press action of '%s' failed" % (label, name(opener)))
        return 0, 0
    dlg = prog.new_window(before)
    if not dlg:
        fail("%s: pressing '%s' opened no window" % (label, name(opener)))
        return 0, 0
    return audit_and_close(prog, dlg, close_names, "%s (opened by '%s')" % (label, name(opener)))


def open_from_menu(prog, opener, entry, label):
    """Presses a button that opens a menu and chooses the entry through its action; returns
    the window that entry opened."""
    watch = FocusWatch()
    act(opener)
    menu = watch.wait(lambda n: any(role(c) == Atspi.Role.MENU_ITEM for c in children(n)))
    watch.stop()
    if not menu:
        fail("%s: '%s' opened no menu" % (label, name(opener)))
        return None
    item = find(menu, lambda n: role(n) == Atspi.Role.MENU_ITEM and name(n) == entry)
    if not item:
        fail("%s: the menu of '%s' has no entry '%s'" % (label, name(opener), entry))
        prog.key("Escape")
        return None
    before = prog.windows()
    act(item)
    return prog.new_window(before)


def audit_and_close(prog, dlg, close_names, label):
    time.sleep(0.3)
    total, bad = audit(dlg, label)
    if bad:
        fail("%s: %d nodes without name or role" % (label, bad))
    closer = None
    for text in close_names:
        closer = find(dlg, lambda n, t=text: role(n) in (Atspi.Role.PUSH_BUTTON,
                                                         Atspi.Role.MENU_ITEM) and name(n) == t)
        if closer:
            break
    if not closer:
        fail("%s: no button named %s" % (label, close_names))
        prog.key("Escape")
        return total, bad
    closer_name = name(closer)
    act(closer)
    if prog.gone(dlg):
        ok("%s: audited and closed by '%s'" % (label, closer_name))
    else:
        fail("%s: '%s' did not close it" % (label, closer_name))
    return total, bad


def check_more_dialogs(prog, win):
    """The dialogs a button's menu, an editor or an apply opens."""
    counts = []
    cancel = [texts_en("tc_cancel"), "Cancel", "Close"]
    button = find(win, lambda n: role(n) == Atspi.Role.PUSH_BUTTON and
                  name(n).startswith("Button 5: "))
    if not button:
        fail("no mouse button named 'Button 5: ...'")
    else:
        dlg = open_from_menu(prog, button, "Key combination", "key-combination box")
        if dlg:
            counts.append(audit_and_close(prog, dlg, cancel, "key-combination box"))

    editor_opener = find(win, lambda n: role(n) == Atspi.Role.PUSH_BUTTON and
                         name(n) == texts_en("tc_bullet4"))
    if editor_opener:
        before = prog.windows()
        act(editor_opener)
        editor = prog.new_window(before)
        new = editor and find(editor, lambda n: role(n) == Atspi.Role.PUSH_BUTTON and
                              name(n) == texts_en("tc_macro_msg5"))
        if not new:
            fail("the bullet editor has no button '%s'" % texts_en("tc_macro_msg5"))
        else:
            counts.append(check_dialog(prog, new, cancel, "new-bullet box"))
        if editor:
            closer = find(editor, lambda n: role(n) == Atspi.Role.PUSH_BUTTON and
                          name(n) in ("Close", texts_en("tc_lx_close")))
            if closer:
                act(closer)
                prog.gone(editor)

    # The progress window: the mouse holds its answers, so the apply waits where it can be
    # seen; released, the apply ends and the window goes.
    apply_btn = find(win, lambda n: role(n) == Atspi.Role.PUSH_BUTTON and
                     name(n) == texts_en("tc_apply"))
    if not apply_btn:
        fail("no button '%s'" % texts_en("tc_apply"))
        return counts
    held = prog.velkinctl("sim-control", "hold", "mouse")
    if held.returncode != 0:
        fail("sim-control hold mouse: %s" % held.stderr.strip())
        return counts
    before = prog.windows()
    act(apply_btn)
    progress = prog.new_window(before)
    if not progress:
        fail("the apply showed no progress window")
    else:
        time.sleep(0.3)
        total, bad = audit(progress, "progress window")
        if bad:
            fail("progress window: %d nodes without name or role" % bad)
        bar = find(progress, lambda n: role(n) == Atspi.Role.PROGRESS_BAR)
        if not bar:
            fail("the progress window shows no progress bar: %s" %
                 [describe(n) for n in walk(progress)])
        else:
            ok("progress window: a progress bar '%s'" % name(bar))
        counts.append((total, bad))
    prog.velkinctl("sim-control", "release", "mouse")
    if progress and not prog.gone(progress):
        fail("the progress window stayed after the apply")
    return counts


def check_keyboard_keys(prog, win):
    """The keyboard picture's keys are buttons a screen reader can press: Esc opens its
    function picker."""
    print("== the keyboard's keys")
    kb_row = find(win, lambda n: role(n) == Atspi.Role.LIST_ITEM and name(n) == texts_en("tc_msg25"))
    if not kb_row or not act(kb_row, "press"):
        fail("the device list has no keyboard row to press")
        return []
    picture = wait_for(lambda: find(win, lambda n: name(n) == texts_en("tc_lx_kb_picture")), 5)
    if not picture:
        fail("the keyboard page shows no keyboard picture")
        return []
    keys = [n for n in children(picture) if role(n) == Atspi.Role.PUSH_BUTTON]
    nameless = [n for n in keys if not name(n)]
    if len(keys) < 60 or nameless:
        fail("the keyboard picture exposes %d keys, %d of them nameless" % (len(keys), len(nameless)))
        return []
    ok("the keyboard picture exposes %d keys as buttons" % len(keys))
    esc = next((k for k in keys if name(k) == "Esc"), None)
    if not esc:
        fail("no key named Esc among %s" % [name(k) for k in keys[:10]])
        return []
    return [check_dialog(prog, esc, [texts_en("tc_cancel"), "Cancel"], "key dialog of Esc")]


class FocusWatch:
    """The nodes that took the focus: a pop-up menu is no child of the application (as with
    every toolkit), a screen reader meets it through the focus it takes."""

    def __init__(self):
        self.sources = []
        self.listener = Atspi.EventListener.new(self._on_event)
        self.listener.register("object:state-changed:focused")

    def _on_event(self, event):
        if event.detail1:
            self.sources.append(event.source)

    def wait(self, pred, timeout=5.0):
        ctx = GLib.MainContext.default()
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            while ctx.pending():
                ctx.iteration(False)
            for src in self.sources:
                if pred(src):
                    return src
            time.sleep(0.05)
        return None

    def stop(self):
        self.listener.deregister("object:state-changed:focused")


def check_menu(prog, win):
    print("== a menu entry chosen through its action")
    sel = find(win, lambda n: role(n) == Atspi.Role.COMBO_BOX and
               n.get_parent() is not None and "profile" in " ".join(actions(n)) or False)
    combos = [n for n in walk(win) if role(n) == Atspi.Role.COMBO_BOX and showing(n)]
    if not combos:
        fail("no drop-down list shows")
        return 0, 0
    # The profile selector lies lowest on the window.
    combo = max(combos, key=lambda n: n.get_extents(Atspi.CoordType.SCREEN).y)
    shown_before = name(combo) + "|" + (combo.get_text_iface().get_text(0, -1)
                                        if combo.get_text_iface() else "")
    watch = FocusWatch()
    act(combo)
    menu = watch.wait(lambda n: any(role(c) == Atspi.Role.MENU_ITEM for c in children(n)))
    watch.stop()
    if not menu:
        fail("the drop-down list '%s' opened no menu that took the focus" % name(combo))
        prog.key("Escape")
        return 0, 0
    total, bad = audit(menu, "menu of '%s'" % name(combo))
    if bad:
        fail("menu: %d nodes without name or role" % bad)
    items = [n for n in walk(menu) if role(n) == Atspi.Role.MENU_ITEM]
    if len(items) < 2:
        fail("the menu shows %d entries" % len(items))
        prog.key("Escape")
        return total, bad
    choice = items[1]
    chosen = name(choice)
    act(choice)
    wait_for(lambda: not showing(menu), timeout=5)
    if wait_for(lambda: chosen in AccValue(combo), timeout=5):
        ok("menu entry '%s' chosen through its action; the list shows it" % chosen)
    else:
        fail("after choosing '%s' the list shows '%s'" % (chosen, AccValue(combo)))
    return total, bad


def AccValue(n):
    parts = [name(n)]
    try:
        t = n.get_text_iface()
        if t:
            parts.append(t.get_text(0, -1))
    except gi.repository.GLib.Error:
        pass
    try:
        parts.append(n.get_description() or "")
    except gi.repository.GLib.Error:
        pass
    return " | ".join(parts)


def check_focus(prog, shots):
    print("== keyboard focus")
    xid = prog.xid()
    if not xid:
        fail("no X window of the program")
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", xid], check=False)
    time.sleep(0.5)
    win = prog.main_window()
    seq = []
    for _ in range(80):
        prog.key("Tab")
        f = focused(win)
        seq.append(f)
        if len(seq) > 2 and f is not None and f == seq[0]:
            break
    names = [describe(f) if f else "(nothing)" for f in seq]
    cycle = seq[:-1] if len(seq) > 1 and seq[-1] == seq[0] else seq
    print("  Tab order: " + ", ".join(names[:min(len(cycle), 40)]))
    if any(f is None for f in cycle) or len(cycle) < 5:
        fail("Tab does not move the focus through the controls: %s" % names[:8])
        return
    if seq[-1] != seq[0]:
        fail("Tab never came back to the first control within 80 presses")
    focusable = [n for n in walk(win) if showing(n) and has(n, Atspi.StateType.FOCUSABLE) and
                 role(n) in (Atspi.Role.PUSH_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
                             Atspi.Role.PAGE_TAB, Atspi.Role.COMBO_BOX, Atspi.Role.SLIDER,
                             Atspi.Role.LIST, Atspi.Role.LINK)]
    missed = [describe(n) for n in focusable if not any(n == c for c in cycle) and
              not any(c == n.get_parent() for c in cycle)]
    if missed:
        fail("Tab never reaches %s" % missed)
    else:
        ok("Tab reaches all %d showing controls, %d stops" % (len(focusable), len(cycle)))
    # Reading order: taken round from the top-left stop, the walk ends on the bottom lines.
    ext = [c.get_extents(Atspi.CoordType.SCREEN) for c in cycle]
    first = min(range(len(cycle)), key=lambda i: (ext[i].y, ext[i].x))
    order = list(range(first, len(cycle))) + list(range(first))
    bottom = max(e.y for e in ext)
    last = ext[order[-1]]
    if last.y < bottom - 40:
        fail("Tab from the top-left control ('%s') ends at '%s' (y %d), not on the bottom "
             "lines (y %d)" % (names[first], names[order[-1]], last.y, bottom))
    else:
        ok("Tab walks from '%s' at the top to '%s' at the bottom" % (names[first],
                                                                       names[order[-1]]))
    # Shift+Tab walks the same way back.
    back = []
    for _ in range(len(cycle)):
        prog.key("shift+Tab")
        back.append(focused(win))
    expected = list(reversed(cycle))  # from the first stop back to the last, and round
    if [describe(b) for b in back] == [describe(e) for e in expected]:
        ok("Shift+Tab walks the same stops backwards")
    else:
        fail("Shift+Tab order %s differs from Tab's reversed" % [describe(b) for b in back][:10])

    # The keys of the Parts stay without effect: Enter, Esc and Space close nothing.
    for k in ("Return", "Escape", "space", "F1"):
        prog.key(k)
    if prog.proc.poll() is None and prog.main_window() is not None and showing(prog.main_window()):
        ok("Enter, Esc, Space and F1 leave the window open")
    else:
        fail("a swallowed key closed the window")

    # Arrow keys in the tab headers move between them.
    tab = next((c for c in cycle if role(c) == Atspi.Role.PAGE_TAB), None)
    if tab is not None:
        for _ in range(len(cycle)):
            if focused(win) == tab:
                break
            prog.key("Tab")
        first = describe(focused(win))
        prog.key("Down")
        second = describe(focused(win))
        if second != first and "page tab" in second:
            ok("Down in the tab headers: %s -> %s" % (first, second))
        else:
            fail("Down in the tab headers: %s -> %s" % (first, second))
        if shots:
            screenshot(os.path.join(shots, "focus-mark.png"))

    # Arrow keys in the device list move the selection and switch the family.
    lst = next((c for c in cycle if role(c) == Atspi.Role.LIST), None)
    if lst is None:
        fail("Tab never reaches the device list")
        return
    for _ in range(len(cycle) + 1):
        f = focused(win)
        if f == lst or (f is not None and f.get_parent() == lst):
            break
        prog.key("Tab")
    rows = children(lst)
    before = [name(r) for r in rows if has(r, Atspi.StateType.SELECTED)]
    prog.key("Down")
    after = [name(r) for r in children(lst) if has(r, Atspi.StateType.SELECTED)]
    picture = wait_for(lambda: find(prog.main_window(),
                                    lambda n: "eyboard" in name(n) or "Tastatur" in name(n)), 5)
    if after and after != before and picture:
        ok("Down in the device list: %s -> %s, and '%s' shows" % (before, after, name(picture)))
    else:
        fail("Down in the device list: %s -> %s" % (before, after))
    if shots:
        screenshot(os.path.join(shots, "focus-mark-list.png"))
    prog.key("Up")


def check_language(path, shots):
    print("== a first start in a German session")
    texts = {}
    xml = os.path.join(os.path.dirname(path), "Text", "de", "text.xml")
    for el in ET.parse(xml).getroot().find("config"):
        texts[el.tag] = (el.text or "").strip()
    prog = Program(path, "de_DE.UTF-8", shots)
    try:
        if not prog.app:
            fail("the program did not appear on the accessibility bus")
            return
        win = wait_for(prog.main_window, 20)
        want = [(Atspi.Role.PUSH_BUTTON, texts.get("tc_apply")),
                (Atspi.Role.PUSH_BUTTON, texts.get("tc_lx_close")),
                (Atspi.Role.PUSH_BUTTON, texts.get("tc_lx_pro_new")),
                (Atspi.Role.LIST_ITEM, texts.get("tc_msg24"))]
        for r, t in want:
            if wait_for(lambda: find_named(win, r, t), 10):
                ok("German: %s '%s'" % (Atspi.Role(r).value_nick, t))
            else:
                fail("German: no %s named '%s'" % (Atspi.Role(r).value_nick, t))
        if find_named(win, Atspi.Role.PUSH_BUTTON, "Close") or find_named(win, Atspi.Role.PUSH_BUTTON, "Apply"):
            fail("German session still shows English button names")
        if shots:
            screenshot(os.path.join(shots, "first-start-de.png"))
    finally:
        prog.stop()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--shots")
    ap.add_argument("--count-only", action="store_true")
    args = ap.parse_args()
    # An answer takes milliseconds; waiting long only hides a program that never answers.
    Atspi.set_timeout(5000, 15000)
    path = os.path.abspath(args.program)
    start = time.monotonic()

    prog = Program(path, "C.UTF-8", args.shots)
    try:
        if not prog.app:
            fail("the program did not appear on the accessibility bus")
            return 1
        if not wait_for(prog.main_window, 20):
            fail("the main window never showed on the accessibility bus: %s"
                 % [describe(w) for w in children(prog.app)])
            return 1
        print("  main window: %s" % describe(prog.main_window()))
        time.sleep(1.0)
        if args.count_only:
            audit(prog.main_window(), "main window")
            return 0
        total, bad, tabs, devlist = check_main_window(prog, args.shots)
        counts = [(total, bad)]
        if len(tabs) >= 2:
            check_tabs_by_action(prog, tabs)
            counts += check_every_page(prog, tabs, devlist)
        print("== dialogs opened and closed through actions")
        win = prog.main_window()
        close = ["Close", "OK"]
        for label, pick in (
                ("options dialog", lambda n: name(n) == texts_en("tc_ms16")),
                ("macro editor", lambda n: name(n) == texts_en("tc_macro")),
                ("bullet editor", lambda n: name(n) == texts_en("tc_bullet4")),
                ("new-profile name box", lambda n: name(n) == "New profile"),
                ("delete question", lambda n: name(n) == "Delete profile")):
            opener = find(win, lambda n: role(n) == Atspi.Role.PUSH_BUTTON and pick(n))
            if not opener:
                fail("%s: no button opens it" % label)
                continue
            counts.append(check_dialog(prog, opener,
                                       close + [texts_en("tc_cancel"), texts_en("tc_ok")], label))
        counts.append(check_menu(prog, win))
        counts += check_more_dialogs(prog, win)
        counts += check_keyboard_keys(prog, win)
        check_focus(prog, args.shots)
        nodes = sum(c[0] for c in counts)
        nameless = sum(c[1] for c in counts)
        print("== %d nodes seen in the main window (every tab and device), its dialogs and "
              "menu; %d visible ones without name or role" % (nodes, nameless))
    finally:
        prog.stop()
    if not args.count_only:
        check_language(path, args.shots)
    print("AT-SPI run: %.1f s, %d failure(s)" % (time.monotonic() - start, len(FAILURES)))
    return 1 if FAILURES else 0


_EN = {}


def texts_en(tag):
    if not _EN:
        xml = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "Text", "en", "text.xml")
        for el in ET.parse(xml).getroot().find("config"):
            _EN[el.tag] = (el.text or "").strip()
    return _EN.get(tag, tag)


if __name__ == "__main__":
    sys.exit(main())
