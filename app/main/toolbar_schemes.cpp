/*
 * Applies and lifts the toolbar limits of a template, switches colour schemes, and keeps the
 * object tree setting in step with the side panel. ApplyTemplateToolbarLimits notes the earlier
 * toolbar states in a child object of the form, from which RestoreTemplateToolbarLimits brings
 * them back. InstallToolbarCommands connects the form's actions: a scheme action runs
 * ApplyColorScheme, and an opening scheme menu asks ColorSchemeInUse what to check. No chosen
 * scheme index is stored; it is worked out from the five settings each time.
 */
#include "main/toolbar_schemes.h"

#include "core/objects/shared_records.h"
#include "core/resources/app_ini.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/hook_dock.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "main/instrument_dock.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "services/app_settings.h"
#include "services/hide_panel.h"
#include "services/appearance_scheme_loading.h"
#include "signals/demo_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "toolbars/toolbar_dock.h"
#include "ui/generator_display_scheme.h"
#include "ui/generator_display_settings.h"

#include <QMenu>
#include <QTabWidget>

#include <array>

namespace {

// Indexed like the main toolbars, so the order matters: toolbar 3 is traced as
// "MainMenu.View.Toolbars.QuickFunctions".
constexpr std::array<const char*, kMainToolbarCount> kToolbarTraceNames = {
    "MainMenu", "File", "View", "QuickFunctions", "Tools", "Generators", "UserPresets"};

// The first five fields are values of five separate settings; usage goes only to the usage trace.
struct TColorScheme {
  const char* graphDisplay;
  const char* channelColors;
  const char* sourceColors;
  const char* meter;
  const char* generatorDisplay;
  const char* usage;
};
// The row number is also the number at the end of the action name: FAcColorSchemes1 applies the
// Ocean row. Reordering rows changes what each action does.
constexpr std::array<TColorScheme, kColorSchemeCount> kColorSchemes = {{
    {"Display: Night", "Dark", "Dark", "Night", "Night", "Night"},
    {"Display: Ocean", "Dark", "Dark", "Ocean", "Ocean", "Ocean"},
    {"Display: Forest", "Dark", "Dark", "Forest", "Forest", "Forest"},
    {"Display: Bordeaux", "Dark", "Dark", "Bordeaux", "Bordeaux", "Bordeaux"},
    {"Display: Fog", "Light", "Light", "Fog", "Fog", "Fog"},
    {"Display: Arctic", "Light", "Light", "Arctic", "Arctic", "Arctic"},
}};

// Must list the settings in the same order as inUse in ColorSchemeInUse, which compares them by
// position.
std::array<const char*, 5> SettingsOf(const TColorScheme& s) {
  return {s.graphDisplay, s.channelColors, s.sourceColors, s.meter, s.generatorDisplay};
}

// Has no Q_OBJECT macro, so LimitsBackup looks for it with dynamic_cast; qobject_cast and
// findChild need that macro.
class TTemplateLimitsBackup : public QObject {
 public:
  using QObject::QObject;
  // Per main toolbar: untouched by limits, hidden before them, shown before them.
  std::array<TTriState, kMainToolbarCount> MainToolbars{};
};

TTemplateLimitsBackup& LimitsBackup(TLMSMainForm& form) {
  for (QObject* child : form.children())
    if (auto* backup = dynamic_cast<TTemplateLimitsBackup*>(child)) return *backup;
  // The form as parent owns the backup and lets the next call find it.
  return *new TTemplateLimitsBackup(&form);
}

// A template that was recorded with AC-coupled signals shows the demo instrument's channels so.
// Settings in force that cannot be written take it from the next measurement on.
void ForceDemoACCoupling(IInstrument* instrument) {
  // Real instruments keep their coupling; only those offering IDemoInstrument are changed.
  if (!QueryAs<IDemoInstrument>(instrument)) return;
  for (int32_t i = 0; i < int32_t(instrument->GetChannelCount()); ++i) {
    const ComPtr<IChannel> channel = instrument->GetChannel(i);
    ComPtr<IChannelSettings> settings = channel ? channel->GetCurrentChannelSettings() : nullptr;
    // Tests the Coupling bit in the mask of settable values. If it is clear, the settings for the
    // next measurement replace the current ones, and these may be null as well.
    if (settings && !(settings->GetSupportsSet() & SettingBit(scope_setting::Coupling)))
      settings = channel->GetNextChannelSettings();
    if (settings) settings->SetCoupling(clACV);
  }
}

// The instrument tabs with every instrument's dock and tab. The tab control shows only while it
// has instruments to show.
void SetInstrumentDocksVisible(TLMSMainForm& form, bool visible) {
  TInstrumentDock& docks = InstrumentDock(form);
  QTabWidget* tabs = docks.TabControl();
  for (int32_t i = 0; i < docks.Count(); ++i) {
    docks.Dock(i)->setVisible(visible);
    // Docks and tabs are counted separately. With three docks and two tabs, dock 2 is still
    // switched, but no tab 2 is asked for.
    if (i < tabs->count()) tabs->setTabVisible(i, visible);
  }
  tabs->setVisible(visible && tabs->count() > 0);
  // Called last, when docks, tabs and tab control have all reached their new state.
  InstrumentDocksVisibilityChanged();
}

// Builds the names of numbered actions: "FAcViewToolbars" and 2 give "FAcViewToolbars2".
QString IndexedField(const char* field, int32_t i) { return QString::fromLatin1(field) + QString::number(i); }

// Runs a user command; no exception leaves the event handler.

}  // namespace

void SetToolbarVisible(TLMSMainForm& form, int32_t index, bool visible) { form.SetToolbarShown(index, visible); }

void ApplyTemplateToolbarLimits(TLMSMainForm& form, const QString& iniText) {
  TMemIniFile ini{QString()};
  ini.SetText(iniText);
  const QString section = QStringLiteral("Main toolbars");
  auto& backup = LimitsBackup(form).MainToolbars;
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    const QString key = QString::fromLatin1(kMainToolbarNames[size_t(i)]);
    // A toolbar the template does not mention is marked tsUndefined, so restoring leaves it as the
    // user has it.
    if (!ini.ValueExists(section, key)) {
      backup[size_t(i)] = tsUndefined;
      continue;
    }
    // The state must be read before the limit is applied; afterwards it would be the template's
    // own value.
    backup[size_t(i)] = form.ToolbarShown(i) ? tsTrue : tsFalse;
    SetToolbarVisible(form, i, ini.ReadBool(section, key, true));
  }
  const QString dock = QStringLiteral("InstrumentDock"), visible = QStringLiteral("Visible");
  // The docks change only if the template has the key. Their earlier state is not recorded in the
  // backup.
  if (ini.ValueExists(dock, visible)) SetInstrumentDocksVisible(form, ini.ReadBool(dock, visible, true));
  if (ini.ReadBool(QStringLiteral("Channels"), QStringLiteral("DemoForceACV"), false))
    ForceDemoACCoupling(ActiveInstrument(form).get());
}

// Each entry is reset once used, so a second call without new limits leaves the toolbars alone.
// The instrument docks have no backup and are simply shown.
void RestoreTemplateToolbarLimits(TLMSMainForm& form) {
  auto& backup = LimitsBackup(form).MainToolbars;
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    if (backup[size_t(i)] == tsUndefined) continue;
    SetToolbarVisible(form, i, backup[size_t(i)] == tsTrue);
    backup[size_t(i)] = tsUndefined;
  }
  SetInstrumentDocksVisible(form, true);
}

void ApplyColorScheme(TLMSMainForm& form, int32_t index) {
  if (index < 0 || index >= kColorSchemeCount) return;
  const TColorScheme& scheme = kColorSchemes[size_t(index)];
  TUsageStatistics::TraceValue(QStringLiteral("MainMenu.Tools.ColorScheme"), QString::fromLatin1(scheme.usage));
  SetGraphDisplayScheme(QString::fromLatin1(scheme.graphDisplay));
  // Graphs already open hold their own settings, so each gets a copy of the appearance and is
  // redrawn. Without a view or an appearance this step is skipped and the other settings still
  // change.
  if (TDXView* view = form.View(); view && GraphDisplayAppearance)
    for (int32_t g = 0; g < view->GraphCount(); ++g)
      if (TDXGraph* graph = view->GetGraph(g)) {
        graph->Settings().Assign(*GraphDisplayAppearance);
        graph->InvalidateAll();
      }
  // The name has to be set before loading, because LoadChannelColors takes no argument that would
  // tell it the scheme. The source colours below follow the same order.
  SetChannelColorScheme(QString::fromLatin1(scheme.channelColors));
  LoadChannelColors();
  SetSourceColorScheme(QString::fromLatin1(scheme.sourceColors));
  LoadSourceColors();
  // Loading the meter scheme passes it on to the open meters.
  SetMeterScheme(QString::fromLatin1(scheme.meter));
  SetGeneratorDisplayScheme(QString::fromLatin1(scheme.generatorDisplay));
}

// A scheme counts as in use only if all five settings match its row. With "Display: Night", Dark,
// Dark, Ocean, Night, row 0 fails at the meter and the others at the graph display, so the result
// is -1.
int32_t ColorSchemeInUse() {
  const std::array<QString, 5> inUse = {GetGraphDisplayScheme(), GetChannelColorScheme(), GetSourceColorScheme(),
                                        GetMeterScheme(), GetGeneratorDisplayScheme()};
  for (int32_t i = 0; i < kColorSchemeCount; ++i) {
    const auto settings = SettingsOf(kColorSchemes[size_t(i)]);
    bool all = true;
    for (size_t k = 0; k < settings.size(); ++k) all = all && inUse[k] == QLatin1String(settings[k]);
    if (all) return i;
  }
  return -1;
}

void FollowObjectTreeChoice(bool shown) {
  // Held across the change, so that it reaches the file.
  TAppIniAccess ini;
  const TShowObjectTree current = GetShowObjectTree();
  // The tests below read current, not next, so at most one of them applies. Each keeps the file
  // override variant: showing the tree turns sotNeverSetFileOverrides into
  // sotAlwaysSetFileOverrides. Any other value stays unchanged.
  TShowObjectTree next = current;
  if (shown && current == sotNever) next = sotAlways;
  if (shown && current == sotNeverSetFileOverrides) next = sotAlwaysSetFileOverrides;
  if (!shown && current == sotAlways) next = sotNever;
  if (!shown && current == sotAlwaysSetFileOverrides) next = sotNeverSetFileOverrides;
  // Without a change, neither the setting nor the file is written.
  if (next == current) return;
  SetShowObjectTree(next);
  ini->UpdateFile();
}

// Actions the form does not have are skipped. Each call adds further connections and wraps the
// panel handlers again, so call it once per form.
void InstallToolbarCommands(TLMSMainForm& form) {
  for (int32_t i = 0; i < kMainToolbarCount; ++i)
    if (TKXAction* view = form.FindAction(IndexedField("FAcViewToolbars", i)))
      QObject::connect(view, &QAction::triggered, &form, [i](bool checked) {
        // Only traces the choice. Qt emits triggered when the user activates an action, not on
        // setChecked, so changes made by code are not counted.
        TUsageStatistics::TraceValue(
            QStringLiteral("MainMenu.View.Toolbars.") + QString::fromLatin1(kToolbarTraceNames[size_t(i)]), checked);
      });
  if (TKXAction* tree = form.FindAction(QStringLiteral("FAcViewObjectTree")))
    QObject::connect(tree, &QAction::triggered, &form, [](bool checked) {
      TUsageStatistics::TraceValue(QStringLiteral("MainMenu.View.ShowObjectTree"), checked);
    });
  // However the side panel was folded or opened, the setting follows.
  if (THidePanel* panel = form.HidePanel()) {
    // Reads the state from the panel itself, so the same function serves folding and opening.
    auto follow = [](THidePanel* sender) {
      ReportExceptions([sender] { FollowObjectTreeChoice(!sender->Minimized()); });
    };
    // The capture copies the old handler before the assignment replaces it. The old handler runs
    // first, then the setting follows.
    panel->OnMinimize = [previous = panel->OnMinimize, follow](THidePanel* sender) {
      if (previous) previous(sender);
      follow(sender);
    };
    panel->OnMaximize = [previous = panel->OnMaximize, follow](THidePanel* sender) {
      if (previous) previous(sender);
      follow(sender);
    };
  }

  QList<QMenu*> schemeMenus;
  for (int32_t i = 0; i < kColorSchemeCount; ++i) {
    TKXAction* action = form.FindAction(IndexedField("FAcColorSchemes", i));
    if (!action) continue;
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, &form,
                     [&form, i] { ReportExceptions([&form, i] { ApplyColorScheme(form, i); }); });
    // Collects each menu that holds a scheme action once. Without the contains test, a menu with
    // several of them would be connected several times and repeat the work on opening.
    for (QObject* holder : action->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(holder); menu && !schemeMenus.contains(menu)) schemeMenus << menu;
  }
  for (QMenu* menu : schemeMenus)
    QObject::connect(menu, &QMenu::aboutToShow, &form, [&form] {
      // Worked out anew at each opening, as one of the five settings may have changed on its own.
      // A result of -1 matches no action, so all are unchecked. setChecked does not emit
      // triggered, so no scheme is applied here.
      const int32_t inUse = ColorSchemeInUse();
      for (int32_t i = 0; i < kColorSchemeCount; ++i)
        if (TKXAction* action = form.FindAction(IndexedField("FAcColorSchemes", i))) action->setChecked(i == inUse);
    });
}
