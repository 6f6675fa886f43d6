/*
 * Builds the axis context menu and gives plain QActions the tags, submenus and replaceable click
 * handlers it needs. The constructor lays out the fixed items, and ScalePopupOf keeps one such
 * menu per graph. Tags live in the action's data, submenus are created when first asked for, and a
 * handler sits in a holder object parented to its action. A mouse click reaches the holder through
 * the triggered signal, while ClickItem calls it directly.
 */
#include "graph/scale_popup_menu.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "graph/log_preset_texts.h"
#include "signals/signal_enums.h"

#include <QActionGroup>
#include <QVariant>

namespace {

// The checked argument also decides whether the item is checkable, so an item created with false
// cannot show a check mark until it is made checkable.
QAction* NewItem(QMenu* menu, const QString& name, uint32_t caption, bool checked, bool enabled) {
  QAction* item = menu->addAction(UIString(caption));
  item->setObjectName(name);
  // Items that show a check mark at any time are checkable from the start.
  item->setCheckable(checked);
  item->setChecked(checked);
  item->setEnabled(enabled);
  return item;
}

// Keeps the handler alive with its item.
struct TClickHolder : QObject {
  // Never empty: SetItemClick creates a holder only for a handler that is set, so callers invoke
  // it without a test.
  TMenuClick handler;
};

}  // namespace

TScalePopupMenu::TScalePopupMenu(QWidget* AOwner) : QMenu(AOwner) {
  FLineVisible = NewItem(this, QStringLiteral("LineVisible"), KXID_VISIBLE, true, true);
  FLineSettings = NewItem(this, QStringLiteral("LineSettings"), KXID_TRACE_SETTINGS, false, true);
  FArrangement = NewItem(this, QStringLiteral("Arrange"), KXID_ARRANGE, false, true);
  FExtractLine = NewItem(this, QStringLiteral("ExtractLine"), KXID_EXTRACT_TRACE, false, false);
  FDeleteLine = NewItem(this, QStringLiteral("DeleteLine"), KXID_DELETE_TRACE, false, false);
  FRefLine = NewItem(this, QStringLiteral("ReferenceLine"), KXID_ADD_REFERENCE, false, true);
  FDelete = NewItem(this, QStringLiteral("DeleteAxis"), KXID_DELETE_AXIS, false, true);
  FAxisType = NewItem(this, QStringLiteral("AxisType"), KXID_AXIS_TYPE, false, true);

  const QString captions[] = {QStringLiteral("1:1"), QStringLiteral("1:2 (%1)").arg(UIString(KXID_TOP)),
                              QStringLiteral("1:2 (%1)").arg(UIString(KXID_BOTTOM)), QStringLiteral("1:4")};
  // The tag is the index of the caption, 0 to 3, and tells the four arrangements apart.
  for (int tag = 0; tag < 4; ++tag) SetItemTag(ItemChildren(FArrangement)->addAction(captions[tag]), tag);

  QMenu* axisTypes = ItemChildren(FAxisType);
  FAxisTypeLinear = axisTypes->addAction(UIString(KXID_LINEAR));
  FAxisTypeLinear->setObjectName(QStringLiteral("AxisTypeLinear"));
  FAxisTypeLinear->setCheckable(true);
  FAxisTypeLinear->setChecked(true);
  auto* linearGroup = new QActionGroup(axisTypes);
  // ExclusiveOptional lets the group have no checked item, so a checked one can be cleared again.
  linearGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  linearGroup->addAction(FAxisTypeLinear);
  FAxisTypeLogartitmic = axisTypes->addAction(UIString(KXID_LOGARITHMIC));
  FAxisTypeLogartitmic->setObjectName(QStringLiteral("AxisTypeLogarithmic"));
  FAxisTypeLogartitmic->setCheckable(true);
  QMenu* presets = ItemChildren(FAxisTypeLogartitmic);
  auto* presetGroup = new QActionGroup(presets);
  presetGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  // Relies on the preset enumerators being consecutive; each item's tag is its enumerator value.
  for (int preset = IOLogPreset_dB_from_Vrms; preset <= IOLogPreset_dB_from_Power; ++preset) {
    QAction* item = presets->addAction(LogPresetUIText(TIOLogPreset(preset)));
    item->setCheckable(true);
    presetGroup->addAction(item);
    SetItemTag(item, preset);
  }
}

// A new menu becomes a direct child of the graph, so the next call finds it and the graph deletes
// it.
TScalePopupMenu& ScalePopupOf(TDXGraph& graph) {
  if (auto* menu = graph.findChild<TScalePopupMenu*>(QString(), Qt::FindDirectChildrenOnly)) return *menu;
  return *new TScalePopupMenu(&graph);
}

// A null item and an item without data both give 0, which is also a valid tag, such as that of the
// 1:1 arrangement.
int ItemTag(const QAction* item) { return item ? item->data().toInt() : 0; }

void SetItemTag(QAction* item, int tag) { item->setData(tag); }

QMenu* ItemChildren(QAction* item) {
  if (QMenu* menu = item->menu<QMenu*>()) return menu;
  // The submenu belongs to the widget that holds the item, not to the item itself, so
  // ClearItemChildren has to delete it explicitly.
  auto* owner = qobject_cast<QWidget*>(item->parent());
  auto* menu = new QMenu(owner);
  item->setMenu(menu);
  return menu;
}

QList<QAction*> ItemChildActions(const QAction* item) {
  const QMenu* menu = item ? item->menu<QMenu*>() : nullptr;
  return menu ? menu->actions() : QList<QAction*>();
}

void ClearItemChildren(QAction* item) {
  QMenu* menu = item->menu<QMenu*>();
  if (!menu) return;
  // Detached first, so the item does not refer to a menu being deleted. Actions owned by the
  // submenu go with it, and pointers kept to them become invalid.
  item->setMenu(static_cast<QMenu*>(nullptr));
  delete menu;
}

void SetItemClick(QAction* item, TMenuClick handler) {
  delete item->findChild<TClickHolder*>(QString(), Qt::FindDirectChildrenOnly);
  // Drops every connection to the item's triggered signal, including those made outside this
  // function.
  QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
  if (!handler) return;
  auto* holder = new TClickHolder;
  holder->setParent(item);
  holder->handler = std::move(handler);
  QObject::connect(item, &QAction::triggered, holder, [item, holder] {
    // A checkable item toggled itself before this; the handler decides the new state.
    if (item->isCheckable()) item->setChecked(!item->isChecked());
    holder->handler(item);
  });
}

bool HasItemClick(const QAction* item) {
  return item && item->findChild<TClickHolder*>(QString(), Qt::FindDirectChildrenOnly);
}

// Calls the handler without emitting triggered, so the check mark is not toggled and needs no
// restoring. The enabled state is not consulted.
bool ClickItem(QAction* item) {
  auto* holder = item ? item->findChild<TClickHolder*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!holder) return false;
  holder->handler(item);
  return true;
}
