#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The switches and operands of a tool's command line, in the POSIX order: switches (arguments
// beginning with "-") come first; the first other argument, or "--", ends them, so that an
// operand may begin with "-" (a negative value after the first operand, any operand after "--").

#include <QStringList>

struct TCommandLine {
  QStringList Switches;
  QStringList Operands;
};

TCommandLine SplitCommandLine(const QStringList& arguments);
