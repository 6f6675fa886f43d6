#include "main/stray_params.h"

#include "main/console_presenter.h"
#include "main/param_strings.h"

namespace {

bool TakesValue(const QString& item) {
  const QString name = item.mid(1);
  for (const char* alone : {"console", "CC", "ClearObjects"})
    if (name.compare(QLatin1String(alone), Qt::CaseInsensitive) == 0) return false;
  return true;
}

}  // namespace

QStringList StrayParams(const TParamStrings& params) {
  QStringList stray;
  for (int32_t i = 1; i < params.Count(); ++i) {
    if (params.FindSwitch(i) == i) {
      if (TakesValue(params[i])) ++i;
      continue;
    }
    stray << params[i];
  }
  return stray;
}

void ReportStrayParams(const TParamStrings& params) {
  for (const QString& item : StrayParams(params))
    ShowStartupError(QStringLiteral("The parameter \"%1\" follows no switch and was left alone: a file to load "
                                    "is named after -l, a desktop after -d.")
                         .arg(item));
}
