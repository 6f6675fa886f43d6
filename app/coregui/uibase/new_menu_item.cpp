#include "coregui/uibase/new_menu_item.h"

#include <QAction>

QAction* NewMenuItemW(const QString& ACaption, const QKeySequence& AShortCut, bool bChecked, bool bEnabled,
                      std::function<void()> AOnClick, int AHelpContext, const QString& AName) {
  auto* item = new QAction(ACaption);
  item->setShortcut(AShortCut);
  item->setCheckable(true);
  item->setChecked(bChecked);
  item->setEnabled(bEnabled);
  item->setObjectName(AName);
  item->setProperty("HelpContext", AHelpContext);
  QObject::connect(item, &QAction::triggered, item, [item, onClick = std::move(AOnClick)] {
    // Qt has toggled the mark already; put it back so that only the handler decides.
    item->setChecked(!item->isChecked());
    if (onClick) onClick();
  });
  return item;
}
