/*
 * Fills one shared popup menu for the clicked toolbar item and handles press, drag and click on
 * channel toolbars. The handlers set by AttachToolbarItemMenus lead to ShowItemMenu, which clears
 * the menu, has FillItemMenu look the item's class name up in a constant table, and pops the menu
 * up if entries were added. Channel toolbars skip the table and work on the object of a channel
 * name item. The handlers hold a plain pointer to the TToolbarItemMenus object, a child of the
 * main form, so they may run only while the form lives.
 */
#include "main/toolbar_item_menus.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/property_menu_items.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "instrumentui/instrument_menus.h"
#include "main/main_form.h"
#include "main/object_menu.h"
#include "objectmodel/items/item_list_routines.h"
#include "signals/object_drag.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "toolbars/battery_item.h"
#include "toolbars/instrument_items.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/scope_name_item.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/trigger_items.h"

#include <QCursor>
#include <QMenu>

namespace {

// Item paths take their text IDs as int.
constexpr int32_t kTriggerInputGroup = KXID_TRIGGER_10008B;

// None marks a missing second part. MenuOf tests for it there, so a first part in the table needs
// a real builder.
enum class TMenuBuilder : uint8_t { None, Instrument, Trigger, Object, Timebase };

// FillItemMenu reads kind for the Instrument and Trigger builders only, and triggerInputs for
// Trigger only; the other entries leave them at 0 and false.
struct TPartMenu {
  TMenuBuilder builder;
  int32_t kind;
  bool triggerInputs;
};

// What each item class shows; a panel's second part has its own entry.
struct TItemMenu {
  // Compared in full with the class name from the item's binding. A class without an exact match
  // here gets no menu.
  const char* className;
  TPartMenu part0;
  TPartMenu part1;
};

constexpr TPartMenu kNone{TMenuBuilder::None, 0, false};
constexpr TPartMenu Instrument(int32_t kind) { return {TMenuBuilder::Instrument, kind, false}; }
constexpr TPartMenu Trigger(int32_t kind, bool inputs = false) { return {TMenuBuilder::Trigger, kind, inputs}; }
constexpr TPartMenu kObject{TMenuBuilder::Object, 0, false};
constexpr TPartMenu kTimebase{TMenuBuilder::Timebase, 0, false};

// The order of the two parts must match the label indexes the panels report. For
// TItemScopePanelSizeFreqRes, label 0 gives Instrument(4) and label 1 gives Instrument(3).
constexpr TItemMenu kItemMenus[] = {
    {"TItemScopeLabelSampleFrequency", Instrument(3), kNone},
    {"TItemScopeLabelDataSize", Instrument(4), kNone},
    {"TItemScopeLabelMeasurementTime", Instrument(11), kNone},
    {"TItemScopeLabelTimePerDiv", Instrument(12), kNone},
    {"TItemScopeLabelResolution", Instrument(6), kNone},
    {"TItemScopeLabelRange", Instrument(9), kNone},
    {"TItemScopeLabelUnitPerDiv", Instrument(10), kNone},
    {"TItemScopeLabelName", kObject, kNone},
    {"TItemTriggerLabelPresamples", Trigger(1), kNone},
    {"TItemTriggerLabelTimeOut", Trigger(4), kNone},
    {"TItemTriggerLabelSource", Trigger(5, true), kNone},
    {"TItemScopePanelNameSerial", kObject, kNone},
    {"TItemScopePanelSizeFreqRes", Instrument(4), Instrument(3)},
    {"TItemScopePanelSizeFreq", Instrument(4), Instrument(3)},
    {"TItemScopePanelTimebase", kTimebase, kNone},
    {"TItemTriggerPanelTimeOutSrc", Trigger(4), Trigger(5, true)},
    {"TItemTriggerPreSamplesKnob", Trigger(1), kNone},
};

// Part 1 falls back to the first part when the entry has no second: TItemScopePanelTimebase yields
// kTimebase for part 0 and part 1 alike. Any other part number also means the first. The pointer
// refers to the constant table, so it stays valid.
const TPartMenu* MenuOf(const QString& className, int32_t part) {
  for (const TItemMenu& entry : kItemMenus)
    if (className == QLatin1String(entry.className))
      return part == 1 && entry.part1.builder != TMenuBuilder::None ? &entry.part1 : &entry.part0;
  return nullptr;
}

// The items under the trigger-input group as a sub-menu, after a separator; nothing when the
// object has no trigger inputs or none of their items.
void AddTriggerInputMenu(QMenu* menu, IInterface* object) {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(object);
  // ITriggerInputs serves only as a test here; the entries themselves come from the item list.
  if (!QueryAs<ITriggerInputs>(object) || !items) return;
  auto* inputs = new QMenu(UIString(KXID_ADVANCED), menu);
  const ComPtr<IKxInterfaceItemList> group =
      InterfaceItemListByPath(items.get(), QVariantList{QVariant(kTriggerInputGroup)});
  if (group) AddPropertyMenuItems(group.get(), inputs, 0, QString());
  // Tested before the separator is added, so that an empty group leaves neither a stray separator
  // nor a sub-menu without entries.
  if (inputs->actions().isEmpty()) {
    delete inputs;
    return;
  }
  menu->addSeparator();
  menu->addMenu(inputs);
}

// The toolbar's first channel name item, which speaks for the whole toolbar.
TItemScopeName* FirstScopeName(TDragToolBar* toolbar) {
  // Items that are not channel names fail the cast and are passed over. Callers must handle null,
  // which means that the toolbar has no name item.
  for (QAction* item : toolbar->Items().Items())
    if (auto* name = qobject_cast<TItemScopeName*>(item)) return name;
  return nullptr;
}

}  // namespace

TToolbarItemMenus::TToolbarItemMenus(TLMSMainForm& form)
    : QObject(&form), FForm(form), FInstrumentToolbarPopupMenu(new QMenu(&form)) {
  // ToolbarItemMenus finds the object by this name. If the two strings differed, each call would
  // make a new object.
  setObjectName(QStringLiteral("ToolbarItemMenus"));
  FInstrumentToolbarPopupMenu->setObjectName(QStringLiteral("FInstrumentToolbarPopupMenu"));
}

// Only appends to the shared menu, so the caller has to clear it first. An item without binding,
// table entry or object adds nothing, which ShowItemMenu sees as an empty menu.
void TToolbarItemMenus::FillItemMenu(QAction* item, int32_t part) {
  QMenu* menu = FInstrumentToolbarPopupMenu;
  const TInstrumentItemBinding* binding = InstrumentItemBinding(item);
  if (!binding) return;
  // Keeps a reference while the menu is built, since the builders get the bare pointer taken from
  // it.
  const ComPtr<IInterface> held = binding->Object();
  IInterface* object = held.get();
  const TPartMenu* entry = MenuOf(binding->ClassName(), part);
  if (!entry || !object) return;
  switch (entry->builder) {
    case TMenuBuilder::Instrument: BuildInstrumentMenu(menu, object, entry->kind, 0); break;
    case TMenuBuilder::Trigger:
      BuildTriggerMenu(menu, object, entry->kind, 0);
      if (entry->triggerInputs) AddTriggerInputMenu(menu, object);
      break;
    case TMenuBuilder::Object: FillObjectPopupMenu(FForm, menu, {ComPtr<IInterface>(object)}, QString()); break;
    case TMenuBuilder::Timebase:
      // Narrows the object's list to the three named settings and shows them together in one menu.
      // If either list is null, nothing is added.
      if (const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(object))
        if (const ComPtr<IKxInterfaceItemList> timebase = InterfaceItemListOfNames(
                items.get(),
                {QStringLiteral("SampleFrequency"), QStringLiteral("DataSize"), QStringLiteral("MeasurementTime")}))
          AddPropertyMenuItems(timebase.get(), menu, 0, QString());
      break;
    case TMenuBuilder::None: break;
  }
}

bool TToolbarItemMenus::ShowItemMenu(QAction* item, int32_t part) {
  // Cleared before the null check, so that even a call without an item leaves no entries of the
  // previous one behind.
  FInstrumentToolbarPopupMenu->clear();
  if (!item) return false;
  FillItemMenu(item, part);
  if (FInstrumentToolbarPopupMenu->actions().isEmpty()) return false;
  FInstrumentToolbarPopupMenu->adjustSize();
  FInstrumentToolbarPopupMenu->popup(QCursor::pos());
  return true;
}

// Returns true for a press with any button on an enabled name item, even if a right press finds no
// menu to show. The position is stored before the checks, so it changes with presses elsewhere on
// the toolbar too.
bool TToolbarItemMenus::ChannelToolbarMouseDown(TDragToolBar* toolbar, Qt::MouseButton button,
                                                const QPoint& globalPos) {
  FChannelToolbarMouseDownPosition = globalPos;
  auto* name = qobject_cast<TItemScopeName*>(toolbar->ItemAt(globalPos));
  if (!name || !name->isEnabled()) return false;
  if (button == Qt::RightButton) {
    FInstrumentToolbarPopupMenu->clear();
    if (const ComPtr<IInterface> object = name->Object())
      FillObjectPopupMenu(FForm, FInstrumentToolbarPopupMenu, {object}, QString());
    // Opens at the stored press position, while ShowItemMenu uses the current cursor position.
    if (!FInstrumentToolbarPopupMenu->actions().isEmpty())
      FInstrumentToolbarPopupMenu->popup(FChannelToolbarMouseDownPosition);
  }
  return true;
}

// Drags the object of the toolbar's first name item, whatever item was pressed. Without such an
// item or its object the result is null and no drag is created.
std::shared_ptr<TObjectDrag> TToolbarItemMenus::ChannelToolbarStartDrag(TDragToolBar* toolbar) {
  TItemScopeName* name = FirstScopeName(toolbar);
  const ComPtr<IInterface> object = name ? name->Object() : nullptr;
  if (!object) return nullptr;
  auto drag = std::make_shared<TObjectDrag>(toolbar);
  drag->AddObject(object.get());
  return drag;
}

void TToolbarItemMenus::ChannelToolbarEndDrag(TDragToolBar* toolbar, bool moved) {
  // A real drag ends here; only a press that did not move goes on to act as a click.
  if (moved) return;
  TItemScopeName* name = FirstScopeName(toolbar);
  const ComPtr<IInterface> object = name ? name->Object() : nullptr;
  const ComPtr<ISource> source = QueryAs<ISource>(object.get());
  TDXGraph* graph = FForm.View() ? FForm.View()->SelectedGraph() : nullptr;
  // The click needs all four: a name item, enabled, whose object is an ISource, and a selected
  // graph. If one is missing, the click does nothing.
  if (!name || !name->isEnabled() || !source || !graph) return;
  graph->AddRemove(source.get());
}

TToolbarItemMenus& ToolbarItemMenus(TLMSMainForm& form) {
  if (auto* menus = form.findChild<TToolbarItemMenus*>(QStringLiteral("ToolbarItemMenus"), Qt::FindDirectChildrenOnly))
    return *menus;
  // The constructor makes the form the parent, so the form owns the new object and the next call
  // finds it among the direct children.
  return *new TToolbarItemMenus(form);
}

// The casts are tried in order and the first match decides the handlers; actions of other classes
// stay as they are. Each callback runs its work inside ReportExceptions.
void AttachToolbarItemMenus(TLMSMainForm& form, TTBItemContainer& pool) {
  TToolbarItemMenus* menus = &ToolbarItemMenus(form);
  for (QAction* action : pool.Items()) {
    if (auto* battery = qobject_cast<TItemScopeBattery*>(action)) {
      battery->OnClick = [battery](TKxToolbarItem*) { ReportExceptions([&] { battery->ShowInfo(); }); };
    } else if (qobject_cast<TCustomLabelItemScope*>(action) || qobject_cast<TCustomLabelItemTrigger*>(action)) {
      static_cast<TKxToolbarItem*>(action)->OnClick = [menus](TKxToolbarItem* item) {
        ReportExceptions([&] { menus->ShowItemMenu(item, 0); });
      };
    } else if (auto* panel = qobject_cast<TInstrumentPanelItem*>(action)) {
      // The label under the mouse is the part; the panel around the labels counts as the first.
      panel->OnLabelClick = [menus](TCustomPanelItem* item, int index) {
        // An index of -1 becomes part 0, while 1 stays 1 and selects the second part.
        ReportExceptions([&] { menus->ShowItemMenu(item, std::max(index, 0)); });
      };
      panel->OnLabelContextPopup = [menus](TCustomPanelItem* item, int index, QPoint, bool& handled) {
        // Set to false when the menu stayed empty. If ShowItemMenu throws, the assignment is not
        // reached and the flag keeps its earlier value.
        ReportExceptions([&] { handled = menus->ShowItemMenu(item, std::max(index, 0)); });
      };
    } else if (auto* knob = qobject_cast<TItemTriggerPreSamplesKnob*>(action)) {
      // The knob gets its menu on the context popup only; its click handler is not touched here.
      knob->OnContextPopup = [menus](TKxToolbarItem* item) { ReportExceptions([&] { menus->ShowItemMenu(item, 0); }); };
    }
  }
}

// One TToolbarItemMenus object serves all channel toolbars of the form. The sender tells the
// toolbars apart, while the press position is shared by them.
void AttachChannelToolbarHandlers(TLMSMainForm& form, TDragToolBar& toolbar) {
  TToolbarItemMenus* menus = &ToolbarItemMenus(form);
  toolbar.OnMouseDownEx = [menus](TDragToolBar* sender, Qt::MouseButton button, const QPoint& at) {
    return menus->ChannelToolbarMouseDown(sender, button, at);
  };
  toolbar.OnStartDrag = [menus](TDragToolBar* sender) { return menus->ChannelToolbarStartDrag(sender); };
  toolbar.OnEndDrag = [menus](TDragToolBar* sender, bool moved) { menus->ChannelToolbarEndDrag(sender, moved); };
}
