#!/usr/bin/env python3
"""Presses the program's menu items over the accessibility bus, as a screen reader or a switch
device does, and prints how long each press took to be answered. The window an item opens is
closed again with Escape. Exit status 1 when an item is missing or an answer took a second or
more.
    atspi_menu.py APPLICATION_NAME ITEM..."""
import os
import subprocess
import sys
import time

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402


def find_app(name, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and name in (app.get_name() or '').lower():
                return app
        time.sleep(0.2)
    return None


def visible_windows():
    listed = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '.'],
                            capture_output=True, text=True, check=False).stdout
    return set(listed.split())


def menu_items(node, found, depth=0):
    if node is None or depth > 12:
        return
    try:
        role = node.get_role()
        if role in (Atspi.Role.MENU_ITEM, Atspi.Role.MENU):
            found.setdefault(node.get_name(), node)
        for i in range(node.get_child_count()):
            menu_items(node.get_child_at_index(i), found, depth + 1)
    except gi.repository.GLib.GError:
        pass


def main():
    app = find_app(sys.argv[1].lower())
    if app is None:
        print('FAIL: the program is not on the accessibility bus')
        return 1
    found = {}
    menu_items(app, found)
    status = 0
    for name in sys.argv[2:]:
        item = found.get(name)
        if item is None:
            print(f'FAIL: no menu item {name!r} among {sorted(found)}')
            status = 1
            continue
        before = visible_windows()
        start = time.monotonic()
        try:
            item.do_action(0)
        except gi.repository.GLib.GError as error:
            print(f'FAIL: {name}: {error.message}')
            status = 1
            continue
        took = time.monotonic() - start
        verdict = 'ok' if took < 1.0 else 'FAIL'
        if took >= 1.0:
            status = 1
        print(f'{verdict}: {name} answered in {took * 1000:.0f} ms')
        time.sleep(1.5)  # the window opens
        if os.environ.get("MIROKA_SHOT"):
            subprocess.run(["import", "-window", "root", os.environ["MIROKA_SHOT"]], check=False)
        opened = visible_windows() - before
        if not opened:
            print(f'FAIL: {name} opened no window')
            status = 1
        # Each window it opened is closed with Escape, given to it directly.
        for window in opened:
            subprocess.run(['xdotool', 'windowfocus', '--sync', window, 'key', '--window', window,
                            'Escape'], check=False, timeout=10)
        time.sleep(1.0)
    return status


if __name__ == '__main__':
    sys.exit(main())
