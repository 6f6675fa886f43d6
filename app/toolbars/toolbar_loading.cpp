/*
 * Rebuilds a toolbar by returning its items to the pool and then taking out those the layout
 * names, all inside one update bracket.
 */
#include "toolbars/toolbar_loading.h"

#include "toolbars/kx_toolbar.h"
#include "toolbars/layout_texts.h"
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

}  // namespace

void MoveItemsTo(TTBItemContainer& items, TTBItemContainer& dest, bool freeSeparators) {
  // Counting down keeps the indexes still to be visited valid while items leave the container.
  for (int32_t i = items.Count() - 1; i >= 0; --i) {
    QAction* item = items.Item(i);
    if (IsSeparatorItem(item)) {
      if (freeSeparators) delete item;
    } else {
      dest.Append(item);
    }
  }
}

void LoadToolbarItems(TKxSpTBXToolbar& toolbar, TTBItemContainer& pool, const QString& layout, const QString& prefix) {
  const TToolbarUpdate update(toolbar);
  // Comes before the test for an empty layout, so a hidden toolbar keeps no items and the pool has
  // them all for the next layout.
  MoveItemsTo(toolbar.Items(), pool, true);
  if (IsLayoutEmpty(layout)) {
    toolbar.hide();
    return;
  }
  CreateToolbarItemsFromCommaText(toolbar.Items(), pool, layout, prefix);
  toolbar.show();
}
