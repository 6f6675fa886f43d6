#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules for desktop switches and file-taking switches in a parameter set, checked at
// start-up and for every set that another start hands over.

#include <QString>
#include <QStringList>

class TParamStrings;

// Keeps the first desktop switch ("-d" or "/d", any case) and deletes every further one with
// its value; then deletes every file-taking switch whose value is no existing file. Returns the
// messages to show: the warning about several desktop switches, the list of missing files (each
// in double quotes after a blank), and one message for each value that exists but is no file (a
// folder, a device); empty when all is well.
QStringList CheckDesktopSwitches(TParamStrings& params);
// Shows the messages of CheckDesktopSwitches as one error, when there are any.
void ReportDesktopSwitches(const QStringList& messages);

// The desktop to load: the value of a "d" switch (deleted with it), resolved as a command-line
// file name, which may come out empty; else the first "l" value that is a desktop file. False
// when there is neither.
bool TakeDesktopFromParams(TParamStrings& params, QString& desktop);
