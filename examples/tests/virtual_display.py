# SPDX-License-Identifier: GPL-3.0-or-later
"""What the tests that run the program on a virtual X display share: their skip when a tool is
missing, and waits that end as soon as what they wait for has happened (the limit only catches a
program that never gets there)."""
import shutil
import sys
import time

SKIPPED = 77


def skip_unless_installed(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: needs " + ", ".join(missing))
        sys.exit(SKIPPED)


def waiter(limit_s, poll_s, describe=None):
    """A wait_for(condition, what, limit) that polls every poll_s and, when the limit passes,
    fails naming what it waited for and, with describe, what the display shows."""
    def wait_for(condition, what, limit=limit_s):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            value = condition()
            if value:
                return value
            time.sleep(poll_s)
        shown = f"; {describe()}" if describe else ""
        raise AssertionError(f"not within {limit} s: {what}{shown}")
    return wait_for
