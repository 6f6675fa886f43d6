#include "toolbars/tool_image_size.h"

#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_items.h"

#include <QToolBar>
#include <QToolButton>

#include <cmath>

void ApplyToolImageSize(int32_t size) {
  if (size < 1) return;
  const int32_t scaled = ScaleImageSize(size);
  InstrumentToolbarImageLists().SetSize(scaled, scaled);
}

void SetToolbarsIconSize(TSpTBXDock& dock, int32_t size) {
  // Halves go to even; with whole sizes 8 × size / 100 never ends in one half, so the rule
  // shows only in the nearest point.
  const double points = std::nearbyint(size * 8 / 100.0);
  for (TKxSpTBXToolbar* bar : dock.Toolbars()) {
    if (points >= 1) {
      QFont font = bar->font();
      font.setPointSizeF(points);
      bar->setFont(font);
    }
    // The buttons of plain items follow the toolbar's icon size.
    if (size >= 1) bar->setIconSize(QSize(size, size));
    SetItemsImageSize(bar->Items(), size);
  }
}

void SetItemsImageSize(TTBItemContainer& items, int32_t size) {
  if (size < 1) return;
  for (QAction* item : items.Items())
    for (QObject* host : item->associatedObjects())
      if (auto* bar = qobject_cast<QToolBar*>(host))
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item)))
          button->setIconSize(QSize(size, size));
}
