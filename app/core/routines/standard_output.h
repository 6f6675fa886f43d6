#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a command-line program's run. What it printed is only written once the standard
// output is flushed, and a full disk or a closed pipe shows only then: a run whose output was
// lost is no success, so it is reported as GNU programs do, on the standard error stream.

class QTextStream;

// Call first in main. A program started with a standard stream closed would hand that number to
// the next file it opens (the event loop's wake-up descriptor): its output would go there, and
// fail with that file's error. A closed stream is held by /dev/null opened the other way round,
// so that writing to it fails as writing to a closed stream does.
void HoldClosedStandardStreams();

// Flushes the standard output. Returns status, or 1 in place of a success when the output could
// not all be written, which then says "<program>: <what> could not all be written: <reason>" on
// the standard error stream.
int FinishStandardOutput(const char* program, const char* what, int status);
// The same for a program that writes through a QTextStream on the standard output, flushed first.
int FinishStandardOutput(const char* program, const char* what, int status, QTextStream& out);
