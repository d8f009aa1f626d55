"""The acceptance scenarios: one table, each row a user's path through the demo installation.

Places are the demo window's own layout (cfg.ini's positions), in window coordinates; a
scenario clicks them with the X pointer and types with X keys, then reads what a user or a
device could see.
"""

import dataclasses
import os
import re
import time
from typing import Callable, Optional, Sequence

from harness import AcceptanceFailure, wait_until

# Window coordinates of the demo's controls (1000 x 650 window).
AT = {
    "close": (990, 20),
    "minimise": (968, 20),
    "mode": [(102, 29), (161, 29), (220, 29)],
    "mouse_button": [(164, 87 + 31 * i) for i in range(8)],
    "macros": (160, 355),
    "bullets": (160, 384),
    "profile_selector": (117, 444),
    "profile_new": (65, 475),
    "profile_delete": (135, 475),
    "profile_menu": (197, 475),
    "dev_mouse": (83, 524),
    "dev_keyboard": (93, 542),
    "dev_pad": (98, 560),
    "options": (71, 590),
    "reset": (842, 615),
    "apply": (942, 615),
    "lighting_tab": (865, 481),
    "rate_tab": (865, 541),
}

# Rectangles (x, y, w, h) a scenario looks at.
RECT = {
    "options_row": (40, 580, 120, 20),
    "link_row": (40, 600, 250, 20),
    "dev_status": (520, 604, 190, 24),
    "dev_list": (40, 515, 182, 55),
    "profile_row": (40, 430, 160, 28),
}


@dataclasses.dataclass
class Scenario:
    name: str
    what: str
    run: Callable
    display: str = "openbox"  # "openbox" or "bare" (no window manager)
    args: Sequence[str] = ("--simulate",)
    lang_ini: Optional[str] = None
    start: bool = True


def expect(cond, message):
    if not cond:
        raise AcceptanceFailure(message)


def profile_names(app):
    return [p["szName"] for p in app.profiles()]


# ---------------------------------------------------------------------------------------
# Closing


def close_button_ends_with_status_0(app):
    app.click(*AT["close"])
    status = app.wait_exit()
    expect(status == 0, f"the close button ended the program with status {status}, not 0")


def window_manager_close_ends_with_status_0(app):
    # openbox's Alt+F4 asks the focused window to close (WM_DELETE_WINDOW), as its title
    # bar's close button would.
    app.display.xdotool("windowactivate", "--sync", app.window)
    app.key("alt+F4")
    status = app.wait_exit()
    expect(status == 0, f"closing the window ended the program with status {status}, not 0")


# ---------------------------------------------------------------------------------------
# Profiles


def new_profile_dialog(app):
    app.click(*AT["profile_new"])
    return app.wait_dialog("the new-profile box")


def profile_with_space_in_name(app):
    new_profile_dialog(app)
    app.type("My Game")
    app.key("Return")
    app.wait_no_dialog("the new-profile box to close")
    names = wait_until(lambda: [n for n in profile_names(app) if n.startswith("My")],
                       "the new profile in the store")
    expect(names == ["My Game"], f"the name typed as 'My Game' was stored as {names}")


PROFILE_MENU_EXPORT, PROFILE_MENU_IMPORT, PROFILE_MENU_RENAME = 0, 1, 4


def file_dialog_path(app, path, what):
    """Types a path into the file dialog that opens and confirms it."""
    wait_until(lambda: [v for v in app.other_windows().values() if v[3] > 200], what)
    time.sleep(0.5)
    app.key("ctrl+a")
    app.type(path)
    app.key("Return")
    app.wait_no_dialog(f"{what} to close")


def profile_made_renamed_exported_deleted_imported(app):
    new_profile_dialog(app)
    app.type("Road Trip")
    app.key("Return")
    app.wait_no_dialog("the new-profile box to close")
    wait_until(lambda: "Road Trip" in profile_names(app), "the new profile in the store")

    app.click(*AT["profile_menu"])
    menu_entry(app, PROFILE_MENU_RENAME)
    app.wait_dialog("the rename box")
    app.type("Team Play")
    app.key("Return")
    app.wait_no_dialog("the rename box to close")
    names = wait_until(lambda: (lambda n: n if "Team Play" in n else None)(profile_names(app)),
                       "the renamed profile in the store")
    expect("Road Trip" not in names, f"the old name stayed: {names}")

    path = f"{app.root}/Team Play.bkm"
    app.click(*AT["profile_menu"])
    menu_entry(app, PROFILE_MENU_EXPORT)
    file_dialog_path(app, path, "the export's file dialog")
    size = wait_until(lambda: os.path.exists(path) and os.path.getsize(path), "the exported file")
    expect(size == 85856, f"the exported profile has {size} bytes, not 85856")

    app.click(*AT["profile_delete"])
    app.wait_dialog("the question whether to delete")
    app.key("Return")
    app.wait_no_dialog("the question to close")
    wait_until(lambda: "Team Play" not in profile_names(app), "the profile to be deleted")

    app.click(*AT["profile_menu"])
    menu_entry(app, PROFILE_MENU_IMPORT)
    file_dialog_path(app, path, "the import's file dialog")
    wait_until(lambda: "Team Play" in profile_names(app), "the imported profile in the store")


# ---------------------------------------------------------------------------------------
# The mouse panels


MIDDLE_CLICK = 2  # lines of a mouse button's function menu
DPI_TICK = [(769, 132 + 50 * i) for i in range(6)]  # the resolution levels' tick boxes
DPI_X_SLIDER_TOP = (920, 116)


def menu_entry(app, entry):
    menu = wait_until(lambda: [v for v in app.other_windows().values() if v[4] == "VelkinMenuEx"],
                      "the menu")[0]
    app.click(menu[0] - app.origin[0] + 40, menu[1] - app.origin[1] + 13 + 25 * entry)


def mouse_button(app, n):
    return app.velkinctl_json("mouse", "show")["buttons"][n - 1]


def apply_and_wait(app, family="8948"):
    sets = app.device(family)["reports"]["set"]
    app.click(*AT["apply"])
    # The progress window comes and goes; the device has taken the profile once the
    # program's windows are its own again and the device saw new writes.
    wait_until(lambda: app.device(family)["reports"]["set"] > sets, "the apply to reach the device")
    app.wait_no_dialog("the progress window to close", timeout=30)


def apply_fails_when_the_mouse_leaves(app):
    # The mouse holds its answers, so the apply is still writing when the mouse goes: the
    # write waiting for its answer is answered by a mouse that is no longer there.
    app.velkinctl("sim-control", "hold", "mouse")
    try:
        app.click(*AT["apply"])
        app.wait_dialog("the progress window", timeout=10)
        app.velkinctl("sim-control", "unplug", "mouse")
        app.velkinctl("sim-control", "release", "mouse")
        # The apply's own box ("Update settings failed!"), titled as the device code
        # names it.
        box = wait_until(lambda: [k for k, v in app.other_windows().items() if v[4] == "Error"],
                         "the box saying the apply failed", timeout=10)[0]
        app.display.xdotool("windowfocus", "--sync", box, check=False)
        app.key("Return")
        app.wait_no_dialog("the failure box to close", timeout=10)
    finally:
        app.velkinctl("sim-control", "release", "mouse")
        if not app.device("8948")["present"]:
            app.velkinctl("sim-control", "plug", "mouse")
    # With the mouse back and opened again by the program, the next apply goes through
    # without a box.
    wait_until(lambda: any(d["family"] == "8948" and d["present"]
                           for d in app.velkinctl_json("devices")["devices"]),
               "the program to have the mouse again")
    apply_and_wait(app)


def mouse_button_from_its_menu(app):
    before = mouse_button(app, 4)
    app.click(*AT["mouse_button"][3])
    menu_entry(app, MIDDLE_CLICK)
    after = wait_until(lambda: (lambda b: b if b["dwFun"] != before["dwFun"] else None)(
        mouse_button(app, 4)), "button 4 to change")
    third = mouse_button(app, 3)
    expect(after["dwFun"] == third["dwFun"],
           f"button 4 got {after['dwFun']}, not the middle click {third['dwFun']}")
    apply_and_wait(app)
    matrix = app.device("8948")["modes"][0]["matrix"]
    expect(matrix[3] == matrix[2],
           f"the mouse's button 4 sends {matrix[3]}, not the middle click {matrix[2]}")


def resolution_levels(app):
    return app.velkinctl_json("mouse", "show")["resolution"]["levels"]


def resolution_level_off_and_slider(app):
    app.click(*DPI_TICK[5])
    wait_until(lambda: not resolution_levels(app)[5]["on"], "level 6 to be switched off")
    before = resolution_levels(app)[0]["x"]
    x, y = DPI_X_SLIDER_TOP
    app.drag(x, y, x, y + 120)
    after = wait_until(lambda: (lambda v: v if v != before else None)(resolution_levels(app)[0]["x"]),
                       "the dragged slider to change level 1")
    expect(after > before, f"dragging the slider down gave {after}, below {before}")
    apply_and_wait(app)
    mode = app.device("8948")["levels"][0]
    expect(mode["offMask"] & 0x20, f"the mouse did not get level 6 switched off: {mode}")


PAD_EFFECT_LIST = (837, 101)
PAD_RAINBOW_RING = 6
PAD_PICTURE = (370, 150, 342, 160)


def greenish(r, g, b):
    return g > 120 and g > r + 40 and g > b + 40


def pad_lighting_from_its_panel(app):
    app.click(*AT["dev_pad"])
    time.sleep(0.5)
    before = app.velkinctl_json("pad", "show")["effect"]
    expect(app.shot(PAD_PICTURE).count(lambda r, g, b: greenish(r, g, b)) < 50,
           "the pad picture shows green before a rainbow was chosen")
    general_before = app.device("pad")["general"]
    app.click(*PAD_EFFECT_LIST)
    menu_entry(app, PAD_RAINBOW_RING)
    effect = wait_until(lambda: (lambda e: e if e["effect"] != before["effect"] else None)(
        app.velkinctl_json("pad", "show")["effect"]), "the pad's new effect in the store")
    expect(effect["name"] == "Rainbow ring", f"the pad's effect is {effect['name']}")
    app.move(*NEUTRAL)
    wait_until(lambda: app.shot(PAD_PICTURE).count(lambda r, g, b: greenish(r, g, b)) > 200,
               "the pad picture to play the rainbow")
    apply_and_wait(app, "pad")
    expect(app.device("pad")["general"] != general_before, "the pad did not get the new effect")


# ---------------------------------------------------------------------------------------
# The macro editor


MACRO_LIST_FIRST = (60, 56)  # the first row of the macro list, in the editor's coordinates
MACRO_LIST_EMPTY = (100, 300)  # below the rows


def open_macro_editor(app):
    app.click(*AT["macros"])
    wid, (x, y, w, h, _) = app.wait_dialog("the macro editor")
    time.sleep(0.3)
    return wid, (x - app.origin[0], y - app.origin[1])


def context_menu_entry(app, at, entry):
    """Right-clicks at a place (window coordinates) and picks the entry'th line of its menu."""
    app.click(*at)
    app.click(*at, button=3)
    menu = wait_until(lambda: [v for v in app.other_windows().values() if v[4] == "VelkinMenuEx"],
                      "the context menu")[0]
    app.click(menu[0] - app.origin[0] + 40, menu[1] - app.origin[1] + 13 + 25 * entry)


def wait_new_box(app, known, what, timeout=15):
    """A window of the program that was not among known: (id, geometry)."""
    def new():
        fresh = {k: v for k, v in app.other_windows().items() if k not in known}
        return next(iter(fresh.items()), None)
    return wait_until(new, what, timeout)


MACRO_EDITOR_CLOSE = (776, 22)


def close_editor(app, at):
    # The running program takes velkinctl's commands once its editor is closed again.
    app.click(at[0] + MACRO_EDITOR_CLOSE[0], at[1] + MACRO_EDITOR_CLOSE[1])
    app.wait_no_dialog("the editor to close")


BULLET_NEW = (62, 374)  # the bullet editor's + under its list
BULLET_BOX_OK = (324, 192)  # the new-bullet box's OK


def bullet_made_with_its_box(app):
    app.click(*AT["bullets"])
    editor, (x, y, w, h, _) = app.wait_dialog("the bullet editor")
    at = (x - app.origin[0], y - app.origin[1])
    time.sleep(0.3)
    app.click(at[0] + BULLET_NEW[0], at[1] + BULLET_NEW[1])
    box, (bx, by, _, _, _) = wait_new_box(app, {editor}, "the new-bullet box")
    app.type("Long Burst")
    app.click(bx - app.origin[0] + BULLET_BOX_OK[0], by - app.origin[1] + BULLET_BOX_OK[1])
    wait_until(lambda: box not in app.other_windows(), "the new-bullet box to close")
    close_editor(app, at)
    path = os.path.join(app.user, "BMac", "Long Burst.mcb")
    wait_until(lambda: os.path.isfile(path), f"the bullet's file {path}")


def macro_names(app):
    return [m.get("szName") for m in app.velkinctl_json("macros", "list")]


def new_macro_in_editor(app, editor, at, name):
    """A macro made through the editor's list menu, named by typing."""
    context_menu_entry(app, (at[0] + MACRO_LIST_EMPTY[0], at[1] + MACRO_LIST_EMPTY[1]), 0)
    wait_new_box(app, {editor}, "the new-macro name box")
    app.type(name)
    app.key("Return")
    time.sleep(0.5)


def macro_with_space_in_name(app):
    editor, at = open_macro_editor(app)
    new_macro_in_editor(app, editor, at, "My Macro")
    close_editor(app, at)
    names = wait_until(lambda: [n for n in macro_names(app) if n and n.startswith("My")],
                       "the new macro in the macro folder")
    expect(names == ["My Macro"], f"the name typed as 'My Macro' was stored as {names}")


def macro_bound_in_another_profile_stays(app):
    first = app.profiles()[0]
    app.velkinctl("macros", "new", "Bound")
    app.velkinctl("profiles", "new", "Other")
    app.velkinctl("mouse", "key", "4", "macro", "--macro", "Bound", "--profile", "Other")
    app.velkinctl("profiles", "select", first["dwId"])
    editor, at = open_macro_editor(app)
    context_menu_entry(app, (at[0] + MACRO_LIST_FIRST[0], at[1] + MACRO_LIST_FIRST[1]), 5)
    question, _ = wait_new_box(app, {editor}, "the question whether to delete")
    app.key("Return")  # yes
    # The refusal is a box of its own; a deletion leaves only the editor.
    try:
        wait_new_box(app, {editor}, "the refusal", timeout=3)
        app.key("Return")
    except AcceptanceFailure:
        pass
    close_editor(app, at)
    expect("Bound" in macro_names(app),
           "the macro a key of the profile Other plays was deleted")
    other = app.velkinctl_json("mouse", "show", "--profile", "Other")
    expect(other["buttons"][3].get("macro") not in (None, ""),
           f"button 4 of Other lost its macro: {other['buttons'][3]}")


# ---------------------------------------------------------------------------------------
# The options dialog: skin and language


OPTIONS_LANGUAGE = (115, 175)  # the combo boxes, in the dialog's coordinates
OPTIONS_SKIN = (115, 250)
OPTIONS_OK = (395, 293)
NEUTRAL = (500, 8)  # a place on the window's background where the pointer lights nothing


def open_options(app):
    app.click(*AT["options"])
    wid, (x, y, w, h, _) = app.wait_dialog("the options dialog")
    return (x - app.origin[0], y - app.origin[1])


def pick_from_combo(app, dialog, combo, entry):
    """Opens a skinned combo box of a dialog and picks its entry'th line."""
    app.click(dialog[0] + combo[0], dialog[1] + combo[1])
    menu = wait_until(lambda: [v for v in app.other_windows().values() if v[4] == "VelkinMenuEx"],
                      "the combo box's list")[0]
    app.move(menu[0] - app.origin[0] + 40, menu[1] - app.origin[1] + 13 + 25 * entry)
    app.display.xdotool("click", 1)
    time.sleep(0.4)


def choose_option(app, combo, entry):
    dialog = open_options(app)
    pick_from_combo(app, dialog, combo, entry)
    app.click(dialog[0] + OPTIONS_OK[0], dialog[1] + OPTIONS_OK[1])
    app.wait_no_dialog("the options dialog to close")
    app.move(*NEUTRAL)
    time.sleep(0.6)


def controls_of_the_window(app):
    return {k: app.shot(RECT[k]) for k in ("options_row", "link_row", "dev_status", "dev_list",
                                            "profile_row")}


def expect_controls_as_before(app, before, what):
    after = controls_of_the_window(app)
    gone = [k for k in before if after[k].differs(before[k]) > 0.02]
    expect(not gone, f"after {what} these parts of the window changed or went: {gone}")
    # The options open again.
    open_options(app)
    app.key("Escape")  # swallowed: the dialog stays; its close button ends it
    app.click(*AT["options"])  # (behind the dialog: nothing)


def skin_change_keeps_every_control(app):
    app.move(*NEUTRAL)
    time.sleep(0.3)
    before = controls_of_the_window(app)
    choose_option(app, OPTIONS_SKIN, 1)  # Light
    light = app.shot(RECT["options_row"])
    expect(light.differs(before["options_row"]) > 0.05, "the light skin did not show")
    choose_option(app, OPTIONS_SKIN, 0)  # Dark again
    after = controls_of_the_window(app)
    gone = [k for k in before if after[k].differs(before[k]) > 0.02]
    expect(not gone, f"after Dark, Light, Dark these parts of the window changed or went: {gone}")
    choose_option(app, OPTIONS_SKIN, 1)  # the options still open, and work
    expect(app.shot(RECT["options_row"]).differs(light) < 0.02,
           "the options did not open again after the skin changes")


def language_change_keeps_every_control(app):
    app.move(*NEUTRAL)
    time.sleep(0.3)
    before = controls_of_the_window(app)
    choose_option(app, OPTIONS_LANGUAGE, 1)  # Deutsch
    german = app.shot(RECT["options_row"])
    expect(german.differs(before["options_row"]) > 0.01, "the options caption stayed English")
    choose_option(app, OPTIONS_LANGUAGE, 0)  # English again
    after = controls_of_the_window(app)
    gone = [k for k in before if after[k].differs(before[k]) > 0.02]
    expect(not gone, f"after Deutsch, English these parts of the window changed or went: {gone}")
    with open(f"{app.user}/lang.ini") as f:
        expect("LangIndex=0" in f.read(), "the language choice was not kept in lang.ini")


# -- the demo agrees with itself: nothing drawn past its frame, previews as named ----------

def bright(r, g, b):
    """Text and thumbs: the skins draw them light on dark panels."""
    return r + g + b > 450


# Bands just outside the panels' frames, where nothing of the window's may be drawn.
OUTSIDE_FRAMES = {
    "right of the right-hand panel": (982, 60, 17, 530),
    "between the lower panel and Reset": (721, 598, 12, 34),
}
DEV_ROWS = [(62, 516, 150, 16), (62, 534, 150, 16), (62, 552, 150, 16)]


def nothing_past_the_frames(app, where):
    for name, rect in OUTSIDE_FRAMES.items():
        n = app.shot(rect).count(bright)
        expect(n == 0, f"{where}: {n} light pixels {name}")


def demo_window_fits(app):
    for i, rect in enumerate(DEV_ROWS):
        expect(app.shot(rect).count(bright) > 15, f"device row {i + 1} shows no text")
    nothing_past_the_frames(app, "the resolution tab")
    app.click(*AT["lighting_tab"])
    app.click(*MS_EFFECT_LIST)
    menu_entry(app, 0)  # Wave: its brightness reads "100 %"
    app.move(*NEUTRAL)
    time.sleep(0.3)
    nothing_past_the_frames(app, "the mouse's lighting")
    for dev in ("dev_pad", "dev_keyboard"):
        app.click(*AT[dev])
        app.move(*NEUTRAL)
        time.sleep(0.5)
        nothing_past_the_frames(app, dev)


MS_EFFECT_LIST = (837, 156)
MS_LIGHTS = (430, 300, 200, 120)  # the ring and the arc under the wheel
KB_EFFECT_LIST = (837, 79)
KB_PICTURE = (336, 180, 384, 105)


def reddish(r, g, b):
    return r > 120 and r > g + 60 and r > b + 60


def still(app, rect, what):
    first = app.shot(rect)
    time.sleep(0.6)
    return first.differs(app.shot(rect)) < 0.002


def previews_play_what_they_are_named(app):
    # The first start's mouse light is a red Static: lit, and steady.
    wait_until(lambda: app.shot(MS_LIGHTS).count(reddish) > 100, "the mouse's red light")
    expect(still(app, MS_LIGHTS, "mouse"), "the mouse's Static light moves")
    app.click(*AT["dev_keyboard"])
    app.move(*NEUTRAL)
    time.sleep(0.5)
    kb = app.velkinctl_json("keyboard", "show")["effect"]
    expect(kb["name"] == "Static", f"the keyboard starts with {kb['name']}, not Static")
    expect(app.shot(KB_PICTURE).count(reddish) > 100, "the keyboard's Static shows no red keys")
    expect(still(app, KB_PICTURE, "keyboard"), "the keyboard's Static light moves")
    app.click(*KB_EFFECT_LIST)
    names = [e["name"] for e in app.velkinctl_json("keyboard", "show")["effects"]]
    menu_entry(app, names.index("Wave"))
    app.move(*NEUTRAL)
    wait_until(lambda: app.velkinctl_json("keyboard", "show")["effect"]["name"] == "Wave",
               "the keyboard's Wave in the store")
    expect(not still(app, KB_PICTURE, "keyboard"), "the keyboard's Wave stands still")


RATE_LIST = (867, 228)
MS_SWATCH = [(773 + 27 * i, 237) for i in range(8)]


def general_bytes(app, mode=0):
    text = app.device("8948")["modes"][mode]["general"].replace(" ", "")
    return bytes.fromhex(text)


def report_rate_from_its_panel(app):
    before = general_bytes(app)
    app.click(*AT["rate_tab"])
    app.click(*RATE_LIST)
    menu_entry(app, 1)  # 250Hz
    wait_until(lambda: app.velkinctl_json("mouse", "show")["rate"]["text"] == "250Hz",
               "250Hz in the store")
    apply_and_wait(app)
    after = general_bytes(app)
    expect(after[2] != before[2],
           f"the mouse's rate byte stayed {before[2]:#04x} after 250Hz was applied")


def mouse_light(app):
    return app.velkinctl_json("mouse", "show")["lighting"]["lights"][0]


def mouse_effect_and_colour(app):
    app.click(*AT["lighting_tab"])
    app.click(*MS_EFFECT_LIST)
    menu_entry(app, 2)  # Breathing, through seven colours
    app.move(*NEUTRAL)
    light = wait_until(lambda: (lambda l: l if l["name"] == "Breathing" else None)(mouse_light(app)),
                       "Breathing in the store")
    expect(all(c["selected"] for c in light["colours"]),
           f"the first Breathing does not breathe through every colour: {light['colours']}")
    app.click(*MS_SWATCH[0])  # red out of the cycle
    light = wait_until(lambda: (lambda l: l if not l["colours"][0]["selected"] else None)(
        mouse_light(app)), "red taken out of Breathing in the store")
    expect(sum(c["selected"] for c in light["colours"]) == len(light["colours"]) - 1,
           f"one click changed more than one colour: {light['colours']}")
    before = general_bytes(app)
    apply_and_wait(app)
    expect(general_bytes(app) != before, "the mouse's lighting bytes did not change")


def reset_restores_the_first_settings(app):
    app.click(*DPI_TICK[5])
    wait_until(lambda: not resolution_levels(app)[5]["on"], "level 6 to be switched off")
    apply_and_wait(app)
    expect(app.device("8948")["levels"][0]["offMask"] & 0x20, "the mouse did not get level 6 off")
    sets = app.device("8948")["reports"]["set"]
    app.click(*AT["reset"])
    _, (x, y, _, _, _) = app.wait_dialog("the question before the reset")
    app.click(x - app.origin[0] + 323, y - app.origin[1] + 192)  # OK
    # The reset writes at once, with its progress window; the store is read once it closed.
    wait_until(lambda: app.device("8948")["reports"]["set"] > sets, "the reset to reach the mouse")
    app.wait_no_dialog("the progress window to close", timeout=30)
    expect(resolution_levels(app)[5]["on"], "level 6 is still off in the store")
    for m, level in enumerate(app.device("8948")["levels"]):
        expect(not level["offMask"] & 0x20, f"mode {m + 1} of the mouse still has level 6 off")


KEY_COMBINATION = 11  # the button menu's entry that opens the key-combination box
COMBO_CTRL = (137, 142)  # in the box
COMBO_OK = (323, 193)


def mouse_button_from_its_dialog(app):
    apply_and_wait(app)  # the mouse holds the profile as it was
    before = mouse_button(app, 5)
    matrix_before = app.device("8948")["modes"][0]["matrix"][4]
    app.click(*AT["mouse_button"][4])
    menu_entry(app, KEY_COMBINATION)
    _, (x, y, _, _, _) = app.wait_dialog("the key-combination box")
    x, y = x - app.origin[0], y - app.origin[1]
    app.click(x + COMBO_CTRL[0], y + COMBO_CTRL[1])
    app.click(x + 260, y + 104)  # into the key field
    app.key("c")
    app.click(x + COMBO_OK[0], y + COMBO_OK[1])
    app.wait_no_dialog("the box to close")
    after = wait_until(lambda: (lambda b: b if b["dwFun"] != before["dwFun"] else None)(
        mouse_button(app, 5)), "button 5 to change")
    expect(after["byVk"] == 0x43 and after["byMod"] & 0x01,
           f"button 5 is not Ctrl+C: {after}")
    apply_and_wait(app)
    matrix = app.device("8948")["modes"][0]["matrix"][4]
    expect(matrix != matrix_before, f"the mouse's button 5 still sends {matrix}")


PER_KEY_ENTRY = 13  # the keyboard effect list's "Per-key colors"
KB_KEYS_TO_PAINT = [(520, 225), (536, 225), (552, 225)]  # three keys of the letter row


def lit_led_bytes(app):
    """The keyboard's per-key colour area as it last received it: its non-zero bytes."""
    led = app.device("816")["led"]
    return sum(1 for hexes in led.values() for i in range(0, len(hexes), 2)
               if hexes[i:i + 2] != "00")


def keyboard_keys_painted(app):
    app.click(*AT["dev_keyboard"])
    app.click(*KB_EFFECT_LIST)
    menu_entry(app, PER_KEY_ENTRY)
    wait_until(lambda: app.velkinctl_json("keyboard", "show")["effect"]["name"] == "Per-key colors",
               "the per-key effect in the store")
    apply_and_wait(app, "816")
    before = app.velkinctl_json("keyboard", "show")["litKeys"]
    lit = lit_led_bytes(app)
    for at in KB_KEYS_TO_PAINT:
        app.click(*at)
    app.move(*NEUTRAL)
    after = wait_until(lambda: (lambda k: k if len(k) >= len(before) + 3 else None)(
        app.velkinctl_json("keyboard", "show")["litKeys"]), "three painted keys in the store")
    expect(len(after) == len(before) + 3, f"three clicks lit {len(after) - len(before)} keys")
    apply_and_wait(app, "816")
    # White is three bytes of 0xFF for each key.
    expect(lit_led_bytes(app) == lit + 9,
           f"the keyboard got {lit_led_bytes(app) - lit} more lit bytes, not three white keys")


KB_ESC = (345, 188)  # on the keyboard picture
KEY_DLG_KEYSTROKE = (80, 87)  # in the key dialog
KEY_DLG_FIELD = (342, 109)
KEY_DLG_OK = (273, 292)


def keyboard_key(app, name):
    return next(k for k in app.velkinctl_json("keyboard", "show")["keys"] if k["name"] == name)


def keyboard_key_function_from_the_picker(app):
    app.click(*AT["dev_keyboard"])
    apply_and_wait(app, "816")  # the keyboard holds the profile as it was
    matrix = app.device("816")["matrix"]
    app.click(*KB_ESC)
    _, (x, y, _, _, _) = app.wait_dialog("the key dialog")
    x, y = x - app.origin[0], y - app.origin[1]
    app.click(x + KEY_DLG_KEYSTROKE[0], y + KEY_DLG_KEYSTROKE[1])
    app.click(x + KEY_DLG_FIELD[0], y + KEY_DLG_FIELD[1])
    app.key("b")
    app.click(x + KEY_DLG_OK[0], y + KEY_DLG_OK[1])
    app.wait_no_dialog("the key dialog to close")
    esc = wait_until(lambda: (lambda k: k if k["main"]["byVk"] == 0x42 else None)(
        keyboard_key(app, "Esc")), "Esc to send B in the store")
    expect(esc["changed"], f"Esc is not marked as changed: {esc}")
    apply_and_wait(app, "816")
    expect(app.device("816")["matrix"] != matrix, "the keyboard's key matrix did not change")


MACRO_RECORD = (563, 60)  # the macro editor's start/stop button
MACRO_ENTRY = 14  # the button menu's entry that opens the macro list
PICK_FIRST_ROW = (60, 68)  # in the macro list box
PICK_OK = (394, 292)


def macro_recorded_and_bound(app):
    editor, at = open_macro_editor(app)
    new_macro_in_editor(app, editor, at, "Typed")
    app.click(at[0] + MACRO_RECORD[0], at[1] + MACRO_RECORD[1])
    app.key("h")
    app.key("i")
    app.click(at[0] + MACRO_RECORD[0], at[1] + MACRO_RECORD[1])
    time.sleep(0.3)
    close_editor(app, at)
    macro = wait_until(lambda: next((m for m in app.velkinctl_json("macros", "list")
                                     if m.get("szName") == "Typed"), None), "the macro Typed")
    steps = app.velkinctl("macros", "show", macro["dwId"], "--text").stdout
    for key in ("H", "I"):
        expect(re.search(rf"^(click|down|up) {key}\b", steps, re.M),
               f"the recording holds no {key}: {steps}")
    apply_and_wait(app)  # the mouse holds the profile as it was
    app.click(*AT["mouse_button"][3])
    menu_entry(app, MACRO_ENTRY)
    _, (x, y, _, _, _) = app.wait_dialog("the macro list")
    x, y = x - app.origin[0], y - app.origin[1]
    app.click(x + PICK_FIRST_ROW[0], y + PICK_FIRST_ROW[1])
    app.click(x + PICK_OK[0], y + PICK_OK[1])
    app.wait_no_dialog("the macro list to close")
    button = wait_until(lambda: (lambda b: b if b["macro"] else None)(mouse_button(app, 4)),
                        "button 4 to play a macro")
    expect("Typed" in str(button["macro"]), f"button 4 plays {button['macro']}, not Typed")
    apply_and_wait(app)
    expect(app.device("8948")["macros"], "the mouse received no macro")


def unreadable_macro_file_named_at_start(app):
    os.makedirs(os.path.join(app.user, "Mac"), exist_ok=True)
    os.mkfifo(os.path.join(app.user, "Mac", "Pipe.mcf"))
    app.start()
    box = wait_until(lambda: [k for k, v in app.other_windows().items()
                              if v[4] == "VelkinMsgTopWindow"],
                     "the start's note on the unreadable macro file", timeout=15)[0]
    app.display.xdotool("windowfocus", "--sync", box, check=False)
    app.key("Return")
    app.wait_no_dialog("the note to close", timeout=10)
    # The program goes on without it, and nothing waited on the FIFO.
    expect(app.velkinctl("macros", "list").returncode == 0, "velkinctl macros list failed")


SCENARIOS = [
    Scenario("close_button_status", "the close button ends the program with status 0",
             close_button_ends_with_status_0),
    Scenario("close_button_status_bare", "the same without a window manager",
             close_button_ends_with_status_0, display="bare"),
    Scenario("wm_close_status", "the window manager's close ends the program with status 0",
             window_manager_close_ends_with_status_0),
    Scenario("profile_name_space", "a space typed into the new-profile box is kept",
             profile_with_space_in_name),
    Scenario("skin_change_keeps_controls", "Dark, Light, Dark keeps every control; the options "
             "open again", skin_change_keeps_every_control),
    Scenario("language_change_keeps_controls", "Deutsch, English keeps every control and "
             "its captions", language_change_keeps_every_control),
    Scenario("macro_name_space", "a space typed into the new-macro box is kept",
             macro_with_space_in_name),
    Scenario("macro_bound_elsewhere_stays", "a macro another profile's key plays cannot be "
             "deleted", macro_bound_in_another_profile_stays),
    Scenario("mouse_button_menu", "a mouse button takes a function from its menu and the "
             "apply sends it", mouse_button_from_its_menu),
    Scenario("apply_mouse_unplugged", "an apply whose mouse goes mid-write says it failed; "
             "the next one with the mouse back goes through", apply_fails_when_the_mouse_leaves),
    Scenario("mouse_button_dialog", "a mouse button takes Ctrl+C through the key-combination "
             "box and the apply sends it", mouse_button_from_its_dialog),
    Scenario("resolution_level_and_slider", "a level switched off and a slider dragged reach "
             "the store and the mouse", resolution_level_off_and_slider),
    Scenario("profile_lifecycle", "a profile made, renamed, exported, deleted and imported "
             "through the window", profile_made_renamed_exported_deleted_imported),
    Scenario("pad_lighting", "the pad's effect chosen in its panel shows on its picture and "
             "reaches the pad", pad_lighting_from_its_panel),
    Scenario("demo_window_fits", "every device row shows; nothing is drawn past the panels' "
             "frames on any device's page", demo_window_fits),
    Scenario("demo_window_fits_de", "the same in German", demo_window_fits,
             lang_ini="[OPT]\nLangIndex=1\n"),
    Scenario("previews_as_named", "the mouse's first red Static is lit and steady; the "
             "keyboard's Static is steady, its Wave moves", previews_play_what_they_are_named),
    Scenario("report_rate", "a report rate picked in its panel reaches the store and the mouse",
             report_rate_from_its_panel),
    Scenario("mouse_effect_colour", "a mouse effect picked and one of its colours taken out "
             "reach the store and the mouse", mouse_effect_and_colour),
    Scenario("keyboard_keys_painted", "three keys painted on the keyboard picture reach the "
             "store and the keyboard", keyboard_keys_painted),
    Scenario("keyboard_key_function", "a keyboard key takes B through the key dialog the "
             "picture opens; the apply sends it", keyboard_key_function_from_the_picker),
    Scenario("macro_recorded_bound", "a macro recorded in the editor from typed keys, bound to "
             "a mouse button through the macro list, reaches the mouse", macro_recorded_and_bound),
    Scenario("macro_fifo_named", "a FIFO named like a macro file is named at the start and "
             "waited on by nothing", unreadable_macro_file_named_at_start, start=False),
    Scenario("reset", "Reset, after its question, gives the profile its first settings back "
             "and writes them to every mode of the mouse", reset_restores_the_first_settings),
    Scenario("bullet_made", "a bullet made in the bullet editor's box is saved with its name",
             bullet_made_with_its_box),
]
