#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A scripted NetworkManager on a private message bus, for the WLAN back end's tests.

    scripted_networkmanager.py FOLDER [--without-networkmanager]

Starts a dbus-daemon of its own with its socket in FOLDER, prints the bus address on one line
and serves org.freedesktop.NetworkManager there, answering from FOLDER/scenario.json: the test
rewrites it between its cases, and the script writes the connections it is asked to activate
back into it. Every method call is appended to FOLDER/calls.jsonl before it is answered. The
script ends, and its bus with it, when its standard input closes.

Scenario: "devices" and "connections" list object paths in the order GetDevices and
ListConnections give them; "objects" maps each path to its "kind" (device, access_point, active,
ip4, connection) and its fields (see properties_of); a value given as [signature, value] is sent
with that type; "errors" maps a path to {member: error name};
"overrides" maps a path to {property: [signature, value] or null (missing)}.

Exit code 77: python3-dbus, python3-gi or dbus-daemon is missing.
"""
import json
import os
import shutil
import subprocess
import sys

try:
    import dbus
    import dbus.mainloop.glib
    import dbus.service
    from gi.repository import GLib
except ImportError:
    sys.exit(77)

NM = "org.freedesktop.NetworkManager"
MANAGER_PATH = "/org/freedesktop/NetworkManager"
SETTINGS_PATH = "/org/freedesktop/NetworkManager/Settings"
PROPERTIES = "org.freedesktop.DBus.Properties"
DEVICE = NM + ".Device"
WIRELESS = NM + ".Device.Wireless"
SETTINGS = NM + ".Settings"
CONNECTION = NM + ".Settings.Connection"
VOLATILE_UNSAVED = 0x5
DEVICE_ACTIVATED = 100
DEVICE_DISCONNECTED = 30

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def typed(signature, value):
    """The value as dbus-python marshals it with that signature."""
    basic = {"y": dbus.Byte, "b": dbus.Boolean, "u": dbus.UInt32, "i": dbus.Int32,
             "d": dbus.Double, "s": dbus.String, "o": dbus.ObjectPath}
    if signature in basic:
        return basic[signature](value)
    if signature == "v":
        return typed(*value)
    if signature.startswith("a{"):
        key, item = signature[2], signature[3:-1]
        return dbus.Dictionary({typed(key, k): typed(item, v) for k, v in value.items()},
                               signature=key + item)
    if signature.startswith("a"):
        return dbus.Array([typed(signature[1:], v) for v in value], signature=signature[1:])
    raise ValueError("unknown signature " + signature)


def plain(value):
    """A received D-Bus value as JSON: booleans stay booleans, byte arrays lists of numbers."""
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, (int, float)):
        return value + 0
    return str(value)


def settings_of(connection):
    settings = {"connection": {"id": ["s", connection["id"]], "type": ["s", connection["type"]]}}
    if "ssid" in connection:
        settings["802-11-wireless"] = {"ssid": ["ay", connection["ssid"]]}
    return typed("a{sa{sv}}", settings)


def properties_of(entry):
    """Each kind's properties with NetworkManager's types, by interface."""
    kind = entry["kind"]
    if kind == "device":
        return {DEVICE: {
            "DeviceType": typed("u", entry["type"]), "State": typed("u", entry["state"]),
            "ActiveConnection": typed("o", entry.get("active", "/")),
            "Ip4Config": typed("o", entry.get("ip4", "/"))}}
    if kind == "access_point":
        return {NM + ".AccessPoint": {
            "Ssid": typed("ay", entry["ssid"]), "Flags": typed("u", entry.get("flags", 0)),
            "WpaFlags": typed("u", entry.get("wpa", 0)), "RsnFlags": typed("u", entry.get("rsn", 0)),
            "Frequency": typed("u", entry["frequency"]), "Strength": typed("y", entry["strength"])}}
    if kind == "active":
        return {NM + ".Connection.Active": {"Connection": typed("o", entry["connection"])}}
    if kind == "ip4":
        data = [{"address": ["s", a], "prefix": ["u", 24]} for a in entry["addresses"]]
        return {NM + ".IP4Config": {"AddressData": typed("aa{sv}", data)}}
    if kind == "connection":
        return {CONNECTION: {"Flags": typed("u", entry.get("flags", 0))}}
    return {}


class ScriptedNetworkManager(dbus.service.FallbackObject):
    """Every object of the service: one fallback object that answers by the called path."""

    def __init__(self, bus, folder):
        super().__init__(bus, "/")
        self.scenario_file = os.path.join(folder, "scenario.json")
        self.calls_file = os.path.join(folder, "calls.jsonl")

    def load(self):
        with open(self.scenario_file, encoding="utf-8") as f:
            return json.load(f)

    def save(self, scenario):
        with open(self.scenario_file + ".new", "w", encoding="utf-8") as f:
            json.dump(scenario, f)
        os.replace(self.scenario_file + ".new", self.scenario_file)

    def begin(self, path, interface, member, *args):
        """Records the call; the scenario, after raising the error it scripts for the call."""
        with open(self.calls_file, "a", encoding="utf-8") as f:
            f.write(json.dumps({"path": path, "interface": interface, "member": member,
                                "args": plain(list(args))}) + "\n")
        scenario = self.load()
        error = scenario.get("errors", {}).get(path, {}).get(member)
        if error:
            raise dbus.exceptions.DBusException("scripted failure", name=error)
        if path not in scenario["objects"] and path not in (MANAGER_PATH, SETTINGS_PATH):
            raise dbus.exceptions.DBusException("no object " + path,
                                                name="org.freedesktop.DBus.Error.UnknownObject")
        return scenario

    def properties(self, scenario, path, interface):
        found = dict(properties_of(scenario["objects"][path]).get(interface, {}))
        for name, value in scenario.get("overrides", {}).get(path, {}).items():
            if value is None:
                found.pop(name, None)
            else:
                found[name] = typed(*value)
        return found

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}", path_keyword="path")
    def GetAll(self, interface, path):
        scenario = self.begin(path, PROPERTIES, "GetAll", interface)
        return dbus.Dictionary(self.properties(scenario, path, interface), signature="sv")

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v", path_keyword="path")
    def Get(self, interface, name, path):
        scenario = self.begin(path, PROPERTIES, "Get", interface, name)
        found = self.properties(scenario, path, interface)
        if name not in found:
            raise dbus.exceptions.DBusException("no property " + name,
                                                name="org.freedesktop.DBus.Error.InvalidArgs")
        return found[name]

    @dbus.service.method(NM, in_signature="", out_signature="ao", path_keyword="path")
    def GetDevices(self, path):
        return self.begin(path, NM, "GetDevices")["devices"]

    @dbus.service.method(SETTINGS, in_signature="", out_signature="ao", path_keyword="path")
    def ListConnections(self, path):
        return self.begin(path, SETTINGS, "ListConnections")["connections"]

    @dbus.service.method(CONNECTION, in_signature="", out_signature=None, path_keyword="path")
    def GetSettings(self, path):
        scenario = self.begin(path, CONNECTION, "GetSettings")
        entry = scenario["objects"][path]
        if "settings" in entry:  # a reply of any shape, as [signature, value]
            return typed(*entry["settings"])
        return settings_of(entry)

    @dbus.service.method(CONNECTION, in_signature="s", out_signature="a{sa{sv}}", path_keyword="path")
    def GetSecrets(self, section, path):
        entry = self.begin(path, CONNECTION, "GetSecrets", section)["objects"][path]
        psk = entry.get("psk")
        secrets = {} if psk is None else {"psk": psk if isinstance(psk, list) else ["s", psk]}
        return typed("a{sa{sv}}", {section: secrets})

    @dbus.service.method(WIRELESS, in_signature="a{sv}", out_signature="", path_keyword="path")
    def RequestScan(self, options, path):
        self.begin(path, WIRELESS, "RequestScan", options)

    @dbus.service.method(WIRELESS, in_signature="", out_signature="ao", path_keyword="path")
    def GetAllAccessPoints(self, path):
        scenario = self.begin(path, WIRELESS, "GetAllAccessPoints")
        return dbus.Array(scenario["objects"][path].get("access_points", []), signature="o")

    @dbus.service.method(DEVICE, in_signature="", out_signature="", path_keyword="path")
    def Disconnect(self, path):
        scenario = self.begin(path, DEVICE, "Disconnect")
        scenario["objects"][path].update(state=DEVICE_DISCONNECTED, active="/")
        self.save(scenario)

    @dbus.service.method(NM, in_signature="ooo", out_signature="o", path_keyword="path")
    def ActivateConnection(self, connection, device, specific, path):
        scenario = self.begin(path, NM, "ActivateConnection", connection, device, specific)
        return self.activate(scenario, str(connection), str(device))

    @dbus.service.method(NM, in_signature="a{sa{sv}}ooa{sv}", out_signature="ooa{sv}", path_keyword="path")
    def AddAndActivateConnection2(self, settings, device, specific, options, path):
        scenario = self.begin(path, NM, "AddAndActivateConnection2", settings, device, specific, options)
        connection = SETTINGS_PATH + "/%d" % (len(scenario["objects"]) + 1)
        volatile = options.get("persist") == "volatile"
        scenario["objects"][connection] = {
            "kind": "connection", "id": bytes(settings["802-11-wireless"]["ssid"]).decode("latin-1"),
            "type": str(settings["connection"]["type"]), "ssid": plain(settings["802-11-wireless"]["ssid"]),
            "flags": VOLATILE_UNSAVED if volatile else 0}
        scenario["connections"].append(connection)
        active = self.activate(scenario, connection, str(device))
        return connection, active, dbus.Dictionary({}, signature="sv")

    def activate(self, scenario, connection, device):
        if connection not in scenario["objects"] or device not in scenario["objects"]:
            raise dbus.exceptions.DBusException("unknown connection or device",
                                                name="org.freedesktop.NetworkManager.UnknownConnection")
        active = MANAGER_PATH + "/ActiveConnection/%d" % (len(scenario["objects"]) + 1)
        scenario["objects"][active] = {"kind": "active", "connection": connection}
        scenario["objects"][device].update(state=DEVICE_ACTIVATED, active=active)
        self.save(scenario)
        return dbus.ObjectPath(active)


def main():
    folder = sys.argv[1]
    daemon_program = shutil.which("dbus-daemon")
    if daemon_program is None:
        sys.exit(77)
    config = os.path.join(folder, "bus.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(BUS_CONFIG.format(socket=os.path.join(folder, "bus")))
    daemon = subprocess.Popen([daemon_program, "--config-file=" + config, "--nofork", "--print-address"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        address = daemon.stdout.readline().strip()
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        bus = dbus.bus.BusConnection(address)
        if "--without-networkmanager" not in sys.argv:
            service = ScriptedNetworkManager(bus, folder)  # exported for as long as it lives
            bus.request_name(NM)
        loop = GLib.MainLoop()
        GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR,
                          lambda *_: loop.quit())
        print(address, flush=True)
        loop.run()
    finally:
        daemon.terminate()
        daemon.wait()


if __name__ == "__main__":
    main()
