#include "core/routines/command_line_operands.h"

TCommandLine SplitCommandLine(const QStringList& arguments) {
  TCommandLine line;
  qsizetype i = 0;
  for (; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--")) {
      ++i;
      break;
    }
    // A lone "-" is an operand, as for the standard input.
    if (!argument.startsWith(u'-') || argument == QLatin1String("-")) break;
    line.Switches << argument;
  }
  line.Operands = arguments.mid(i);
  return line;
}
