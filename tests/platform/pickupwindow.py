#!/usr/bin/python3
# A small GTK window for the pickup test: shows one line of text in a large font at a fixed
# place and prints, once it is on the screen, the screen centre of every character:
#   ready <x> <y> <x> <y> ...
# With --selectable the label can be selected with the mouse (the test then starts it without
# the accessibility bridge, so only the PRIMARY selection carries its text).
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk, Pango  # noqa: E402

text = sys.argv[1]
left, top = int(sys.argv[2]), int(sys.argv[3])
selectable = "--selectable" in sys.argv

window = Gtk.Window(type=Gtk.WindowType.TOPLEVEL)
window.set_decorated(False)
window.move(left, top)
label = Gtk.Label(label=text)
label.set_selectable(selectable)
label.override_font(Pango.FontDescription("WenQuanYi Zen Hei 32"))
label.set_margin_start(20)
label.set_margin_end(20)
label.set_margin_top(20)
label.set_margin_bottom(20)
window.add(label)


def report():
    origin = window.get_window().get_origin()
    lx, ly = label.translate_coordinates(window, 0, 0)
    ox, oy = label.get_layout_offsets()
    alloc_x, alloc_y = label.get_allocation().x, label.get_allocation().y
    layout = label.get_layout()
    points = []
    raw = text.encode("utf-8")
    index = 0
    for ch in text:
        rect = layout.index_to_pos(index)
        cx = origin.x + ox - alloc_x + lx + (rect.x + rect.width // 2) // Pango.SCALE
        cy = origin.y + oy - alloc_y + ly + (rect.y + rect.height // 2) // Pango.SCALE
        points += [str(cx), str(cy)]
        index += len(ch.encode("utf-8"))
    assert index == len(raw)
    print("ready " + " ".join(points), flush=True)
    return False


window.connect("destroy", Gtk.main_quit)
window.show_all()
GLib.timeout_add(500, report)
Gtk.main()
