#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The switches the program takes, with what each does: one table serves the help text, the
// switches that take no value and the check that names a switch no part of the program takes.

#include <QString>

// name: the switch without its "-" or "/", in any case.
bool IsProgramSwitch(const QString& name);
// A switch that is not the program's takes a value, as the parameter list reads every switch.
bool SwitchTakesValue(const QString& name);
// How the help writes the switch with its value ("-d FILE"); empty for a switch not the program's.
QString SwitchSynopsis(const QString& name);
// What "--help" prints: the usage and every switch with its meaning.
QString CommandLineHelp();
