#pragma once
// Parameters that no switch takes: neither a switch nor the value after one. The program does
// nothing with them, which a console run reports, since its user sees nothing else.

#include <QStringList>

class TParamStrings;

// The stray parameters after the program's path, in order. Switches are those of
// TParamStrings::FindSwitch; "console", "CC" and "ClearObjects" take no value.
QStringList StrayParams(const TParamStrings& params);
// Reports each stray parameter as an error of the start-up.
void ReportStrayParams(const TParamStrings& params);
