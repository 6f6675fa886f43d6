# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens the demo desktop as `scripts/run.sh` does, with default settings in a window (offscreen),
and checks that the demo instrument measures again: records come in after the saved one. The
box that tells about the demo instrument standing in for the stored one is read and answered.

Usage: check_live_demo_desktop.py <lumetra_demo_desktop> <lumetra-session-probe> <empty folder>
"""
import os
import re
import subprocess
import sys

demo, probe, folder = (os.path.abspath(a) for a in sys.argv[1:4])
desktop = os.path.join(folder, "desk.kxs")
made = subprocess.run([demo, desktop], capture_output=True, text=True)
assert made.returncode == 0, made.stdout + made.stderr

# Default settings but for what a first start would ask and a second start would hand over.
with open(os.path.join(folder, "lumetra-session-probe.ini"), "w", encoding="utf-8") as f:
    f.write("[ApplicationGeneral]\nMultiple instances=1\n[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n")
environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_DATA_HOME=os.path.join(folder, "data"), XDG_DOCUMENTS_DIR=os.path.join(folder, "docs"))
run = subprocess.run([probe, "records", "-d", desktop], capture_output=True, text=True, env=environment, cwd=folder,
                     timeout=120)
assert run.returncode == 0, f"exit code {run.returncode}:\n{run.stdout}{run.stderr}"
records = re.search(r"^records: (\d+)$", run.stdout, re.M)
assert records and int(records.group(1)) >= 1, f"no record after the saved one within 3 s:\n{run.stdout}{run.stderr}"
messages = re.findall(r"^message: (.*)$", run.stdout, re.M)
assert messages and all("demo instrument" in m for m in messages), messages
assert not any("connection" in m.lower() for m in messages), messages
print(f"{records.group(1)} records in 3 s; told: {messages}")
