#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines as argument vectors, so that no text put into one argument can change what runs.
// The quoting: blanks (space, tab) separate arguments; double quotes group, and inside them a
// backslash escapes a quote or a backslash (any other backslash stays as it is); outside quotes
// a backslash escapes any character. Nothing else has a meaning: no variables, patterns,
// redirection or pipes, and no shell ever sees the line.

#include <QString>
#include <QStringList>

#include <optional>

// The arguments of the line; none for an open quote or a trailing lone backslash.
std::optional<QStringList> SplitCommandLine(const QString& line);

// The line that SplitCommandLine splits back into exactly these arguments.
QString JoinCommandLine(const QStringList& arguments);
