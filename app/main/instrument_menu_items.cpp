/*
 * Shares the active instrument's own toolbar actions with a menu. A fill first takes out the
 * actions marked by an earlier fill, then inserts those the dock's action list holds for the
 * instrument now active. The menu shows the same QAction objects as that list, so nothing is
 * created or deleted here, and a property set on each action is what tells it from the menu's
 * fixed entries.
 */
#include "main/instrument_menu_items.h"

#include "coregui/uibase/own_action_manager.h"
#include "main/instrument_dock.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "signals/settings/instrument_interfaces.h"
#include "toolbars/instrument_items.h"

#include <QMenu>

namespace {

constexpr int32_t kInstrumentMenu = 1;
const char* const kInstrumentItemProperty = "lumetraInstrumentMenuItem";

bool IsInstrumentItem(const QAction* action) { return action->property(kInstrumentItemProperty).toBool(); }

// The actions bound to the instrument itself or to its trigger, which is the same object; the
// channels' actions stay on their toolbars.
QList<QAction*> InstrumentActions(TLMSMainForm& form, IInstrument* instrument) {
  TInstrumentDock& dock = InstrumentDock(form);
  const int32_t index = dock.IndexOf(instrument);
  if (index < 0) return {};
  // Object identity is compared through IInterface, because pointers to different interfaces of
  // one object may differ.
  const ComPtr<IInterface> self = QueryAs<IInterface>(instrument);
  QList<QAction*> found;
  for (QAction* action : dock.ActionList(index)->Actions()) {
    const auto* own = qobject_cast<TKxInstrumentAction*>(action);
    if (own && QueryAs<IInterface>(own->Object().get()) == self) found << action;
  }
  return found;
}

}  // namespace

void FillInstrumentMenu(TLMSMainForm& form, QMenu& menu) {
  // Runs before the check for an active instrument, so without one the old entries still go. The
  // loop walks a copy of the list, which removal leaves unchanged.
  for (QAction* action : menu.actions())
    if (IsInstrumentItem(action)) menu.removeAction(action);
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  if (!instrument) return;
  // Null for an empty menu, where insertAction then appends. Inserting each action before the same
  // entry keeps their order: A, then B, before X gives A, B, X.
  QAction* first = menu.actions().value(0);
  for (QAction* action : InstrumentActions(form, instrument.get())) {
    action->setProperty(kInstrumentItemProperty, true);
    menu.insertAction(first, action);
  }
}

void InstallInstrumentMenuItems(TLMSMainForm& form) {
  QMenu* menu = form.MainMenu(kInstrumentMenu);
  QObject::connect(menu, &QMenu::aboutToShow, &form, [&form, menu] { FillInstrumentMenu(form, *menu); });
}
