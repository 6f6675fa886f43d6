#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the event actions need from the start of a run on: mails without the mail program's
// window go out through SMTP, and commands queued in an earlier run go on.

// Main thread, once the application object exists and this is the running instance. A queue
// database that cannot be used is reported to the log; the application starts anyway.
void StartEventActionServices();
