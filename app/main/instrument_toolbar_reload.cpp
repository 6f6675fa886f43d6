/*
 * Refills existing toolbars from a layout, with the item pool of the instrument at the given
 * index. The toolbar's tag decides whether it is touched and which channel's items it gets. The
 * index must belong to a docked instrument: the dock's accessors use at(), which throws for the -1
 * of a failed IndexOf.
 */
#include "main/instrument_toolbar_reload.h"

#include "main/instrument_dock.h"
#include "objectmodel/routines/general_routines.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_loading.h"

#include <QTabWidget>

namespace {

void ReloadChannelToolbarsOf(TSpTBXDock& dock, TTBItemContainer& pool, const QString& layout) {
  for (TKxSpTBXToolbar* bar : dock.Toolbars())
    if (bar->Tag() > 0) LoadToolbarItems(*bar, pool, layout, ChannelItemName(QString(), bar->Tag() - 1));
}

}  // namespace

QList<TSpTBXDock*> ChannelTabDocks(QTabWidget* tabs) {
  QList<TSpTBXDock*> docks;
  for (int i = 0; tabs && i < tabs->count(); ++i)
    if (auto* dock = tabs->widget(i)->findChild<TSpTBXDock*>(QString(), Qt::FindDirectChildrenOnly)) docks << dock;
  return docks;
}

void ReloadInstrumentToolbar(TInstrumentDock& docks, int32_t index, const QString& layout) {
  for (TKxSpTBXToolbar* bar : docks.Dock(index)->Toolbars())
    if (bar->Tag() == 0) {
      LoadToolbarItems(*bar, *docks.UserItems(index), layout, QString());
      return;
    }
}

void ReloadChannelToolbars(TInstrumentDock& docks, int32_t index, const QString& layout) {
  TTBItemContainer& pool = *docks.UserItems(index);
  ReloadChannelToolbarsOf(*docks.Dock(index), pool, layout);
  QTabWidget* tabs = docks.ChannelTabs(index);
  if (!tabs) return;
  for (TSpTBXDock* dock : ChannelTabDocks(tabs)) ReloadChannelToolbarsOf(*dock, pool, layout);
  // The channel tabs lie inside the instrument's page, so they get their new height before the
  // dock around them is updated.
  FitTabControlHeight(tabs);
  docks.UpdateInstrumentDockHeight();
}
