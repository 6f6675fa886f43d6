#pragma once
// Parameters that the program does not take: switches that are not the program's, and items
// that no switch takes (neither a switch nor the value after one). The program does nothing with
// them, which a console run reports, since its user sees nothing else.

#include <QStringList>

class TParamStrings;

// The stray parameters after the program's path, in order. Switches are those of
// TParamStrings::FindSwitch; which of the program's take a value, program_switches.h says, and a
// switch that is not the program's takes one.
QStringList StrayParams(const TParamStrings& params);
// The switches after the program's path that are not the program's, in order.
QStringList UnknownSwitches(const TParamStrings& params);
// Reports each switch that is not the program's and each stray parameter as an error of the
// start-up.
void ReportStrayParams(const TParamStrings& params);
