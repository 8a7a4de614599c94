#!/usr/bin/python3
# A stand-in for the desktop's notification service on the test's own session bus: every
# Notify call is written to a file as one JSON line, and answered like a real service.
#   notificationservice.py OUTPUT_FILE
import json
import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>
"""
out = sys.argv[1]
count = 0


def call(connection, sender, path, interface, method, params, invocation):
    global count
    if method == "Notify":
        app, _, icon, title, body, _, hints, timeout = params.unpack()
        count += 1
        with open(out, "a", encoding="utf-8") as f:
            f.write(json.dumps({"app": app, "icon": icon, "title": title, "body": body,
                                "hints": {k: str(v) for k, v in hints.items()},
                                "timeout": timeout}, ensure_ascii=False) + "\n")
        invocation.return_value(GLib.Variant("(u)", (count,)))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    else:
        invocation.return_value(GLib.Variant("(ssss)", ("fake", "test", "1", "1.2")))


def acquired(connection, name):
    connection.register_object("/org/freedesktop/Notifications",
                               Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], call)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                 Gio.BusNameOwnerFlags.NONE, acquired, None, None)
GLib.MainLoop().run()
