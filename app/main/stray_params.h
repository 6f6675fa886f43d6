#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Parameters that the program does not take: switches that are not the program's, items that no
// switch takes (neither a switch nor the value after one), switches that take a value but have
// none (nothing follows them, or another switch does: a script's empty variable), and items that
// hold a line break, which neither a file name nor the hand-over to a running program carries.
// The program does nothing with them: a console run reports each as an error, since its user
// sees nothing else; a window notes in its debug log what it ignored.

#include <QStringList>

class TParamStrings;

// The stray parameters after the program's path, in order; the operands after a "--" among them,
// since the program takes none. Switches are those of
// TParamStrings::FindSwitch; which of the program's take a value, program_switches.h says, and a
// switch that is not the program's takes one.
QStringList StrayParams(const TParamStrings& params);
// The switches after the program's path that are not the program's, in order.
QStringList UnknownSwitches(const TParamStrings& params);
// Reports each switch that is not the program's and each stray parameter as an error of the
// start-up.
void ReportStrayParams(const TParamStrings& params);

// Takes the switches without their value and the items holding a line break (with the switch
// whose value they are) out of the list, so that no lookup reads one switch as the value of
// another; returns what was taken out and why, one message each.
QStringList TakeOutUnusableParams(TParamStrings& params);
// A console run reports each message as an error of the start-up; a window writes it to its
// debug log.
void ReportIgnoredParams(const QStringList& messages);

// What a start with a window refuses before it needs the display or hands its parameters to a
// running program: switches that are not the program's (nor those of the window system's layer,
// such as "-platform NAME") and items holding a line break. Item 0 of the arguments is the
// program; one message each.
QStringList RefusedArguments(const QStringList& arguments);
