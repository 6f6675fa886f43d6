#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A network instrument's web service written with the standard library only, so that the client
is checked against a second, independent server. Usage: web_instrument.py <script.json>.

The script names the password, the measurement folder, the paths that refuse the first request
with a 403 and its body, and the bodies of other paths. The server prints its port, serves until
its standard input closes, and appends one JSON line per request to the script's log file."""
import email
import email.policy
import http.server
import json
import os
import sys
import threading
import urllib.parse

with open(sys.argv[1], encoding="utf-8") as f:
    script = json.load(f)
state = {"session": None, "logins": 0, "refused": set()}
lock = threading.Lock()


def form_fields(content_type, body):
    message = email.message_from_bytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body, policy=email.policy.HTTP)
    fields = []
    for part in message.iter_parts():
        fields.append([part.get_param("name", header="content-disposition"),
                       part.get_content() if part.get_filename() is None else part.get_filename()])
    return fields


class Instrument(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self, entry):
        with lock, open(script["log"], "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def logged_in(self):
        return state["session"] is not None and ("session=" + state["session"]) in self.headers.get("Cookie", "")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        fields = form_fields(self.headers.get("Content-Type", ""), body)
        self.record({"method": "POST", "path": self.path, "fields": fields})
        if self.path == "/rpc/login":
            if ["password", script["password"]] in fields:
                with lock:
                    state["logins"] += 1
                    state["session"] = str(state["logins"])
                self.answer(200, b"signed in", [("Set-Cookie", "session=%s; Path=/" % state["session"])])
            else:
                self.answer(403, b"wrong password")
        else:
            self.answer(200 if self.logged_in() else 403, b"")

    def do_GET(self):
        self.record({"method": "GET", "path": self.path})
        if self.path in script.get("forbid_once", {}) and self.path not in state["refused"]:
            state["refused"].add(self.path)
            state["session"] = None
            self.answer(403, script["forbid_once"][self.path].encode())
        elif not self.logged_in():
            self.answer(403, b"login first")
        elif self.path.startswith("/rpc/measurements/download/"):
            name = urllib.parse.unquote(self.path[len("/rpc/measurements/download/"):])
            try:
                with open(os.path.join(script["folder"], name), "rb") as f:
                    self.answer(200, f.read(), [("Content-Type", "application/octet-stream")])
            except OSError:
                self.answer(404, b"no such measurement")
        else:
            self.answer(200, script.get("bodies", {}).get(self.path, "").encode())


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Instrument)
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
server.shutdown()
