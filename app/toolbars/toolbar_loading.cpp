#include "toolbars/toolbar_loading.h"

#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_building.h"
#include "toolbars/toolbar_items.h"

namespace {

class TToolbarUpdate {
 public:
  explicit TToolbarUpdate(TKxSpTBXToolbar& toolbar) : FToolbar(toolbar) { FToolbar.BeginUpdate(); }
  ~TToolbarUpdate() { FToolbar.EndUpdate(); }
  TToolbarUpdate(const TToolbarUpdate&) = delete;
  TToolbarUpdate& operator=(const TToolbarUpdate&) = delete;

 private:
  TKxSpTBXToolbar& FToolbar;
};

bool IsLayoutEmpty(const QString& layout) {
  for (const QString& entry : LayoutEntries(layout))
    if (!entry.startsWith(QLatin1String(kSeparatorMarker)) && !entry.startsWith(QLatin1String(kBlankSeparatorMarker)))
      return false;
  return true;
}

// Last item first, so the pool receives them in reverse order.
void MoveItemsTo(TTBItemContainer& items, TTBItemContainer& dest) {
  for (int32_t i = items.Count() - 1; i >= 0; --i) {
    QAction* item = items.Item(i);
    if (IsSeparatorItem(item))
      delete item;
    else
      dest.Append(item);
  }
}

}  // namespace

void LoadToolbarItems(TKxSpTBXToolbar& toolbar, TTBItemContainer& pool, const QString& layout, const QString& prefix) {
  const TToolbarUpdate update(toolbar);
  MoveItemsTo(toolbar.Items(), pool);
  if (IsLayoutEmpty(layout)) {
    toolbar.hide();
    return;
  }
  CreateToolbarItemsFromCommaText(toolbar.Items(), pool, layout, prefix);
  toolbar.show();
}
