#include "main/stray_params.h"

#include "main/console_presenter.h"
#include "main/param_strings.h"
#include "main/program_switches.h"

namespace {

struct TUntakenParams {
  QStringList unknownSwitches, stray;
};

// A switch takes the item after it as its value unless that item is a switch itself.
TUntakenParams UntakenParams(const TParamStrings& params) {
  TUntakenParams untaken;
  for (int32_t i = 1; i < params.Count(); ++i) {
    if (params.FindSwitch(i) != i) {
      untaken.stray << params[i];
      continue;
    }
    const QString name = params[i].mid(1);
    if (!IsProgramSwitch(name)) untaken.unknownSwitches << params[i];
    if (SwitchTakesValue(name) && i + 1 < params.Count() && params.FindSwitch(i + 1) != i + 1) ++i;
  }
  return untaken;
}

}  // namespace

QStringList StrayParams(const TParamStrings& params) { return UntakenParams(params).stray; }

QStringList UnknownSwitches(const TParamStrings& params) { return UntakenParams(params).unknownSwitches; }

void ReportStrayParams(const TParamStrings& params) {
  const TUntakenParams untaken = UntakenParams(params);
  for (const QString& item : untaken.unknownSwitches)
    ShowStartupError(QStringLiteral("The switch \"%1\" is not one of the program's: nothing was done for it "
                                    "(lumetra --help lists the switches).")
                         .arg(item));
  for (const QString& item : untaken.stray)
    ShowStartupError(QStringLiteral("The parameter \"%1\" follows no switch and was left alone: a file to load "
                                    "is named after -l, a desktop after -d.")
                         .arg(item));
}
