/*
 * Answers a help or version request from the bare argument list; help wins when both are asked
 * for.
 */
#include "main/command_line_help.h"

#include "main/program_switches.h"
#include "objectmodel/routines/general_routines.h"

QString InformationAsked(const QStringList& arguments) {
  // Not after "--": there "--help" is an operand.
  const qsizetype end = arguments.indexOf(QLatin1String("--"), 1);
  // For {program, -h, --, x} end is 2, so one item is kept; -1 keeps all after the program.
  const QStringList parameters = arguments.mid(1, end < 0 ? -1 : end - 1);
  if (parameters.contains(QLatin1String("--help")) || parameters.contains(QLatin1String("-h")))
    return CommandLineHelp();
  if (parameters.contains(QLatin1String("--version"))) return QStringLiteral("lumetra %1\n").arg(GetFileVersionStr());
  return {};
}
