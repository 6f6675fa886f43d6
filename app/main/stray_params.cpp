#include "main/stray_params.h"

#include "core/tasks/string_poster.h"
#include "main/console_presenter.h"
#include "main/param_strings.h"
#include "main/program_switches.h"
#include "services/app_settings.h"

namespace {

struct TUntakenParams {
  QStringList unknownSwitches, stray;
};

// A switch takes the item after it as its value unless that item is a switch itself.
TUntakenParams UntakenParams(const TParamStrings& params) {
  TUntakenParams untaken;
  for (int32_t i = 1; i < params.Count(); ++i) {
    if (params.IsSwitchesEnd(i)) continue;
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

QString UnknownSwitchMessage(const QString& item) {
  return QStringLiteral(
             "The switch \"%1\" is not one of the program's: nothing was done for it "
             "(lumetra --help lists the switches).")
      .arg(item);
}

bool HoldsLineBreak(const QString& item) { return item.contains(u'\n') || item.contains(u'\r'); }

// The item as one line of a message: its line breaks written as "\n" and "\r".
QString OnOneLine(QString item) {
  return item.replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
}

// A switch of the program that takes a value: the name after its "-" or "/", or empty.
QString ValueSwitchName(const TParamStrings& params, int32_t index) {
  if (index < 1 || params.FindSwitch(index) != index) return {};
  const QString name = params[index].mid(1);
  return IsProgramSwitch(name) && SwitchTakesValue(name) ? name : QString();
}

// The switch item whose value item index is, or empty when it is none's.
QString ValueOwner(const TParamStrings& params, int32_t index) {
  if (params.FindSwitch(index) == index || ValueSwitchName(params, index - 1).isEmpty()) return {};
  return params[index - 1];
}

QString LineBreakMessage(const QString& switchItem, const QString& item) {
  const QString where = switchItem.isEmpty()
                            ? QStringLiteral("The parameter \"%1\"").arg(OnOneLine(item))
                            : QStringLiteral("The value \"%1\" of \"%2\"").arg(OnOneLine(item), switchItem);
  return where + QStringLiteral(
                     " holds a line break, which no file name or value given to the program may hold: "
                     "nothing was done for it.");
}

// The switches of the window system's layer, which the application object takes out of the
// parameters when it starts (with "-" or "--"): a start that has not made it yet must not call
// them unknown.
constexpr const char* kLayerSwitchesWithValue[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry",
    "qwindowtitle", "qwindowicon",        "icon",          "session", "display",         "name",
    "style",        "stylesheet"};
constexpr const char* kLayerSwitches[] = {"reverse", "testability", "sync",  "widgetcount",
                                          "qdevel",  "nograb",      "dograb"};

// 0: not the layer's; 1: the layer's, taking no value (or its value after "="); 2: the layer's,
// taking the next item.
int LayerSwitchItems(const QString& item) {
  if (!item.startsWith(u'-')) return 0;
  const QString name = item.mid(item.startsWith(QLatin1String("--")) ? 2 : 1);
  for (const char* known : kLayerSwitchesWithValue) {
    if (name == QLatin1String(known)) return 2;
    if (name.startsWith(QLatin1String(known) + u'=')) return 1;
  }
  for (const char* known : kLayerSwitches)
    if (name == QLatin1String(known)) return 1;
  return name.startsWith(QLatin1String("qmljsdebugger=")) ? 1 : 0;
}

}  // namespace

QStringList StrayParams(const TParamStrings& params) { return UntakenParams(params).stray; }

QStringList UnknownSwitches(const TParamStrings& params) { return UntakenParams(params).unknownSwitches; }

void ReportStrayParams(const TParamStrings& params) {
  const TUntakenParams untaken = UntakenParams(params);
  for (const QString& item : untaken.unknownSwitches) ShowStartupError(UnknownSwitchMessage(item));
  for (const QString& item : untaken.stray)
    ShowStartupError(QStringLiteral("The parameter \"%1\" follows no switch and was left alone: a file to load "
                                    "is named after -l, a desktop after -d.")
                         .arg(item));
}

QStringList TakeOutUnusableParams(TParamStrings& params) {
  QStringList messages;
  for (int32_t i = 1; i < params.Count(); ++i) {
    if (!HoldsLineBreak(params[i])) continue;
    const QString owner = ValueOwner(params, i);
    const bool isValue = !owner.isEmpty();
    messages << LineBreakMessage(owner, params[i]);
    if (isValue)
      params.DeleteItems({i - 1, i});
    else
      params.Delete(i);
    i -= isValue ? 2 : 1;
  }
  for (int32_t i = 1; i < params.Count(); ++i) {
    const QString name = ValueSwitchName(params, i);
    if (name.isEmpty() || (i + 1 < params.Count() && params.FindSwitch(i + 1) != i + 1)) continue;
    messages << QStringLiteral("The switch \"%1\" takes a value (%2), but %3: nothing was done for it.")
                    .arg(params[i], SwitchSynopsis(name),
                         i + 1 < params.Count() ? QStringLiteral("the switch \"%1\" follows it").arg(params[i + 1])
                                                : QStringLiteral("nothing follows it"));
    params.Delete(i--);
  }
  return messages;
}

void ReportIgnoredParams(const QStringList& messages) {
  for (const QString& message : messages) {
    if (IsConsoleMode())
      ShowStartupError(message);
    else if (StringPoster)
      StringPoster->Post(QStringLiteral("Parameters: ") + message);
  }
}

QStringList RefusedArguments(const QStringList& arguments) {
  TParamStrings params;
  for (int32_t i = 0; i < arguments.size(); ++i) {
    const bool isOperand = i == 0 || params.SwitchesEnd() < params.Count();
    const int layerItems = isOperand ? 0 : LayerSwitchItems(arguments[i]);
    if (layerItems == 0) params.Append(arguments[i]);
    i += std::max(layerItems - 1, 0);
  }
  QStringList messages;
  for (const QString& item : UnknownSwitches(params)) messages << UnknownSwitchMessage(item);
  for (int32_t i = 1; i < params.Count(); ++i)
    if (HoldsLineBreak(params[i])) messages << LineBreakMessage(ValueOwner(params, i), params[i]);
  return messages;
}
