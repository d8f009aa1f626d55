"""The acceptance scenarios: one table, each row a user's path through the demo installation.

Places are the demo window's own layout (cfg.ini's positions), in window coordinates; a
scenario clicks them with the X pointer and types with X keys, then reads what a user or a
device could see.
"""

import dataclasses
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
    "dev_mouse": (83, 535),
    "dev_keyboard": (93, 555),
    "dev_pad": (98, 575),
    "options": (71, 600),
    "reset": (842, 615),
    "apply": (942, 615),
}

# Rectangles (x, y, w, h) a scenario looks at.
RECT = {
    "options_row": (40, 590, 120, 20),
    "link_row": (40, 610, 250, 20),
    "dev_status": (590, 604, 190, 24),
    "dev_list": (40, 525, 182, 55),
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


SCENARIOS = [
    Scenario("close_button_status", "the close button ends the program with status 0",
             close_button_ends_with_status_0),
    Scenario("close_button_status_bare", "the same without a window manager",
             close_button_ends_with_status_0, display="bare"),
    Scenario("wm_close_status", "the window manager's close ends the program with status 0",
             window_manager_close_ends_with_status_0),
    Scenario("profile_name_space", "a space typed into the new-profile box is kept",
             profile_with_space_in_name),
]
