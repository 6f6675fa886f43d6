/*
 * Stores and resets the toolbar places of instrument docks in the INI and switches the toolbars
 * between named layouts. The two install functions connect these commands to menus: a popup
 * command works out its dock when it is triggered, a scheme action carries its layout's name.
 * Places are kept per channel count, so docks whose instruments have equally many channels share
 * one section. A scheme applies to every dock in the list.
 */
#include "main/dock_layout_commands.h"

#include "core/objects/object_references.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/event_guard.h"
#include "main/instrument_dock.h"
#include "main/instrument_toolbar_reload.h"
#include "main/main_form.h"
#include "signals/settings/instrument_interfaces.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_layouts.h"

#include <QMenu>

namespace {

// The dock's section, named by its instrument's channel count; empty for a dock not listed.
QString LayoutSection(TInstrumentDock& docks, int32_t index) {
  // An instrument with 4 channels gives "InstrumentDockbar 4". The -1 of PopupDockIndex ends up
  // here too, and the empty name tells the save and reset commands to do nothing.
  if (index < 0 || index >= docks.Count()) return {};
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(docks.InstrumentReferences().Sources(index));
  if (!instrument) return {};
  return QStringLiteral("InstrumentDockbar ") + QString::number(instrument->GetChannelCount());
}

// The tag identifies the toolbar in the INI: tag 3 with "row" gives "Toolbar3 row". A changed tag
// would lose the stored place.
QString PlaceKey(const TKxSpTBXToolbar& bar, const char* what) {
  return QStringLiteral("Toolbar%1 %2").arg(bar.Tag()).arg(QLatin1String(what));
}

// The index of the dock that opened the popup; -1 for none of the instrument docks.
int32_t PopupDockIndex(TInstrumentDock& docks) {
  // With no opener the loop does not run and the answer is -1.
  const QObject* opener = TSpTBXDock::PopupComponent(*docks.DockPopup());
  for (int32_t i = 0; opener && i < docks.Count(); ++i)
    if (docks.Dock(i) == opener) return i;
  return -1;
}

const QString kToolbars = QStringLiteral("Toolbars"), kInstrument = QStringLiteral("Instrument"),
              kChannel = QStringLiteral("Channel");

}  // namespace

void SaveInstrumentDockLayout(TLMSMainForm& form, int32_t index) {
  TInstrumentDock& docks = InstrumentDock(form);
  const QString section = LayoutSection(docks, index);
  if (section.isEmpty()) return;
  TAppIniAccess ini;
  for (const TKxSpTBXToolbar* bar : docks.Dock(index)->Toolbars()) {
    ini->WriteInteger(section, PlaceKey(*bar, "position"), bar->DockPos());
    ini->WriteInteger(section, PlaceKey(*bar, "row"), bar->DockRow());
  }
  ini->UpdateFile();
}

void ResetInstrumentDockLayout(TLMSMainForm& form, int32_t index) {
  TInstrumentDock& docks = InstrumentDock(form);
  const QString section = LayoutSection(docks, index);
  if (section.isEmpty()) return;
  TAppIniAccess ini;
  // Removes the stored places of every dock with this channel count, though only the dock at index
  // is rearranged below.
  ini->EraseSection(section);
  TSpTBXDock* dock = docks.Dock(index);
  dock->BeginUpdate();
  for (TKxSpTBXToolbar* bar : dock->Toolbars()) {
    // The default arrangement is a single row ordered by tag, so the tags serve as default
    // positions as well as keys.
    bar->SetDockPos(bar->Tag());
    bar->SetDockRow(0);
  }
  dock->EndUpdate();
  ini->UpdateFile();
}

void InstallInstrumentDockPopup(TLMSMainForm& form) {
  QMenu* popup = InstrumentDock(form).DockPopup();
  const auto add = [&form, popup](uint32_t text, void (*command)(TLMSMainForm&, int32_t)) {
    QAction* item = popup->addAction(UIString(text));
    // The form is the connection's context, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(item, &QAction::triggered, &form, [&form, command] {
      // The dock is looked up at the click, since one popup serves all the docks and the opener
      // changes.
      ReportExceptions([&] { command(form, PopupDockIndex(InstrumentDock(form))); });
    });
  };
  add(KXID_SAVE_LAYOUT, &SaveInstrumentDockLayout);
  add(KXID_RESET_LAYOUT, &ResetInstrumentDockLayout);
}

void ApplyInstrumentToolbarScheme(TLMSMainForm& form, const QString& name) {
  TUsageStatistics::TraceValue(QStringLiteral("MainMenu.Tools.InstrumentToolbarScheme"), name);
  QString instrumentLayout, channelLayout;
  {
    // Both layouts are read and the choice is stored before any toolbar changes, and the INI
    // access ends before the reloads start.
    TAppIniAccess ini;
    instrumentLayout = ReadToolbarLayout(*ini, kInstrument, name);
    channelLayout = ReadToolbarLayout(*ini, kChannel, name);
    // One scheme sets both names; the tick in the menu relies on the two being equal.
    ini->WriteString(kToolbars, kInstrument, name);
    ini->WriteString(kToolbars, kChannel, name);
    ini->UpdateFile();
  }
  TInstrumentDock& docks = InstrumentDock(form);
  for (int32_t k = 0; k < docks.Count(); ++k) {
    ReloadInstrumentToolbar(docks, k, instrumentLayout);
    ReloadChannelToolbars(docks, k, channelLayout);
  }
}

void InstallInstrumentToolbarSchemes(TLMSMainForm& form) {
  // The names come from the instrument layouts alone, and the same name is later used to read the
  // channel layout.
  const QStringList names = GetToolbarLayoutNames(kInstrument);
  QList<TKXAction*> actions;
  for (qsizetype i = 0; i < names.size(); ++i) {
    auto* action = new TKXAction(names[i], &form);
    action->setObjectName(QStringLiteral("FAcInstrumentToolbarSchemes%1").arg(i));
    action->setProperty("tag", int(i));
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, &form,
                     [&form, name = names[i]] { ReportExceptions([&] { ApplyInstrumentToolbarScheme(form, name); }); });
    actions << action;
  }
  // Every menu of this name shares the same actions, so their ticks agree.
  for (QMenu* menu : form.findChildren<QMenu*>(QStringLiteral("InstrumentToolbarLayoutsMenu"))) {
    menu->addActions(QList<QAction*>(actions.begin(), actions.end()));
    // Ticks are worked out anew at each opening from the INI. The lambda keeps its own copy of the
    // list, whose actions belong to the form.
    QObject::connect(menu, &QMenu::aboutToShow, &form, [actions] {
      TAppIniAccess ini;
      const QString instrument = ReadToolbarsLayoutName(*ini, kInstrument),
                    channel = ReadToolbarsLayoutName(*ini, kChannel);
      // Needs both names to match: with "A" stored for the instrument and "B" for the channel, no
      // scheme is ticked.
      for (TKXAction* action : actions) action->setChecked(action->text() == instrument && action->text() == channel);
    });
  }
}
