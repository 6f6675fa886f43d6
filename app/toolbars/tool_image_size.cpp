/*
 * Applies icon and text sizes to toolbars. Stored icon sizes pass a range check, are scaled for
 * the screen and set on the shared image lists, while the toolbars of a dock and the buttons of
 * their items take a pixel size as given. Text sizes turn from a percentage into whole points
 * before they reach the fonts. A size that comes out below 1 leaves everything as it was.
 */
#include "toolbars/tool_image_size.h"

#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "core/resources/app_ini.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_items.h"

#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int32_t kDefaultIconSize = 24, kMinIconSize = 8, kMaxIconSize = 256;

void SetListsSize(TKxImageListList& lists, int32_t size) {
  if (size < 1) return;
  const int32_t scaled = ScaleImageSize(size);
  lists.SetSize(scaled, scaled);
}

// Both limits are accepted themselves; 7 or 257 gives the default 24, not the nearest limit.
int32_t ReadIconSize(const TMemIniFile& ini, const QString& key) {
  const int32_t size = ini.ReadInteger(QStringLiteral("Toolbars"), key, kDefaultIconSize);
  return size < kMinIconSize || size > kMaxIconSize ? kDefaultIconSize : size;
}

// Halves go to even; with whole percentages 8 × percent / 100 never ends in one half, so the rule
// shows only in the nearest point. Zero: no font at all.
double TextPoints(int32_t percent) { return std::nearbyint(percent * 8 / 100.0); }

}  // namespace

void SetInstrumentToolbarIconSize(int32_t size) { SetListsSize(InstrumentToolbarImageLists(), size); }

void SetGeneratorToolbarIconSize(int32_t size) { SetListsSize(GeneratorToolbarImageLists(), size); }

void ReadToolbarIconSizes() {
  TAppIniAccess ini;
  SetInstrumentToolbarIconSize(ReadIconSize(*ini, QStringLiteral("Instrument toolbar icon size")));
  SetGeneratorToolbarIconSize(ReadIconSize(*ini, QStringLiteral("Generator toolbar icon size")));
}

void SetDockToolbarsImageSize(TSpTBXDock& dock, int32_t size) {
  if (size < 1) return;
  for (TKxSpTBXToolbar* bar : dock.Toolbars()) {
    // The buttons of plain items follow the toolbar's icon size.
    bar->setIconSize(QSize(size, size));
    SetItemsImageSize(bar->Items(), size);
  }
}

// An action can be on several toolbars and in menus at once. The casts let through only tool
// buttons on toolbars, and each of these gets the size, even on a toolbar outside the dock being
// changed.
void SetItemsImageSize(TTBItemContainer& items, int32_t size) {
  if (size < 1) return;
  for (QAction* item : items.Items())
    for (QObject* host : item->associatedObjects())
      if (auto* bar = qobject_cast<QToolBar*>(host))
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item)))
          button->setIconSize(QSize(size, size));
}

void SetDockToolbarsTextSize(TSpTBXDock& dock, int32_t percent) {
  const double points = TextPoints(percent);
  // 110 percent makes 8.8 and so 9 points; 6 percent makes 0.48 and so 0, which stops here because
  // a font needs a point size above 0.
  if (points < 1) return;
  for (TKxSpTBXToolbar* bar : dock.Toolbars()) {
    QFont font = bar->font();
    font.setPointSizeF(points);
    bar->setFont(font);
    // Takes the percentage, not the points, as the rounding is done again there with the same
    // result.
    SetItemsTextSize(bar->Items(), percent);
  }
}

void SetItemsTextSize(TTBItemContainer& items, int32_t percent) {
  const double points = TextPoints(percent);
  if (points < 1) return;
  for (QAction* item : items.Items()) {
    QFont font = item->font();
    font.setPointSizeF(points);
    item->setFont(font);
  }
}
