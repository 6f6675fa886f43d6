/*
 * Wires the object tree and the object scheme of a main window to its commands, and carries a
 * change of order made in one view over to the other and to the active-object list. Installing the
 * panel creates one TObjectPanel as a child of the window and hangs handlers on the views, actions
 * and menus; the handlers then call the functions here, which find that state again through the
 * window. New objects arrive through the active-object list and are entered in both views if
 * absent. Moves run through one routine that works from the scheme's order, so the scheme has to
 * be moved before the tree.
 */
#include "main/object_panel.h"

#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "graph/sink_line.h"
#include "main/instrument_arrival.h"
#include "main/main_form.h"
#include "main/object_files.h"
#include "main/object_menu.h"
#include "main/quick_functions.h"
#include "main/toolbar_item_menus.h"
#include "objectmodel/routines/general_routines.h"
#include "scheme/object_scheme.h"
#include "scheme/scrollbared_object_scheme.h"
#include "services/available_signals_menu.h"
#include "services/hide_panel.h"
#include "services/object_tree.h"
#include "signals/active_signals.h"
#include "signals/function_generator_interfaces.h"
#include "signals/routines/app_ui_items.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QStandardItem>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// The window's side-panel fields, kept in line by the object panel.
struct TObjectPanelAccess {
  // Returned by reference because SetObjectViewMode writes the new mode through it.
  static TObjectViewMode& Mode(TLMSMainForm& form) { return form.FObjectViewMode; }
  // Two widths exist, one per view; a mode other than ovmScheme gets the tree's. The reference
  // lets a loaded layout overwrite a width in place.
  static int32_t& Width(TLMSMainForm& form, TObjectViewMode mode) {
    return mode == ovmScheme ? form.FSignalSchemeDefaultWidth : form.FSignalTreeDefaultWidth;
  }
  static TVTObjectTree* Tree(const TLMSMainForm& form) { return form.FSignalTree; }
  static TScrollbaredObjectScheme* Scheme(const TLMSMainForm& form) { return form.FScrollbaredSignalScheme; }
};

namespace {

// Has to be compared with the position as it was handed in, before ToScreen: on a desktop with
// several monitors a mapped point can have negative coordinates of its own.
const QPoint kKeyboardPoint(-1, -1);

// The per-window state of the panel, a child of the window.
class TObjectPanel : public QObject {
 public:
  // Parenting to the window does two jobs: Qt deletes the panel together with the window, and
  // PanelOf can find it among the window's children.
  explicit TObjectPanel(TLMSMainForm& form)
      : QObject(&form), Menu(new TAvailableSignalsMenu(AvailableSignals(), &form)) {}
  TAvailableSignalsMenu* Menu;
  // Unset until the first mouse move, which is different from holding an invalid index: that one
  // means the mouse was last over no node. A persistent index follows its row when rows are moved
  // and turns invalid when the row is removed, so it can be kept between events where a node
  // pointer could dangle.
  std::optional<QPersistentModelIndex> LastHintNode;
  // The active-object list holds its objects without keeping them; the panel that shows them
  // does, so an object nothing is connected to lives until it is deleted or the window goes.
  std::unique_ptr<TObjectReferences, decltype(&FreeReferences)> Shown{new TObjectReferences(true), FreeReferences};
};

// The class has no Q_OBJECT macro, so the search needs dynamic_cast instead of qobject_cast. Gives
// null for a window whose panel has not been installed, which callers have to check.
TObjectPanel* PanelOf(const TLMSMainForm& form) {
  for (QObject* child : form.children())
    if (auto* panel = dynamic_cast<TObjectPanel*>(child)) return panel;
  return nullptr;
}

// Pushes a usage-trace prefix for the length of a menu's preparation.
struct TTracePrefix {
  // Popping in the destructor keeps the prefix stack balanced on each of the early returns in the
  // context-menu handlers, and when an exception leaves them.
  explicit TTracePrefix(const QString& prefix) { TUsageStatistics::TracePrefixPush(prefix); }
  ~TTracePrefix() { TUsageStatistics::TracePrefixPop(); }
};

TObjectScheme* SchemeOf(const TLMSMainForm& form) {
  TScrollbaredObjectScheme* scrolled = TObjectPanelAccess::Scheme(form);
  return scrolled ? scrolled->Scheme() : nullptr;
}

// The current view's selection: what the copy entry and the copy command take.
TInterfaceList CurrentSelection(const TLMSMainForm& form) {
  // One menu serves both views, so its copy entry has to look at the view that is current and
  // ignore what is still selected in the hidden one.
  if (GetObjectViewMode(form) == ovmScheme) {
    TObjectScheme* scheme = SchemeOf(form);
    return scheme ? scheme->Selection() : TInterfaceList();
  }
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  return tree ? tree->GetSelectedObjects() : TInterfaceList();
}

// Uses the same test that enables the menu's copy entry. The keyboard route does not pass through
// that entry, so the check is made here again; a refused list leaves the clipboard as it was.
void CopyIfPossible(const TInterfaceList& objects) {
  if (IsPlainObjectList(objects)) CopyObjects(objects);
}

// The object's graph, when it is one of the view's trace lines.
TDXGraph* GraphOfLine(const TLMSMainForm& form, IInterface* object) {
  // A missing view or graph just ends the loops through their conditions. Lines are compared with
  // SameObject because two interface pointers of one object need not be equal.
  TDXView* view = form.View();
  for (int32_t g = 0; view && g < view->GraphCount(); ++g) {
    TDXGraph* graph = view->GetGraph(g);
    for (int32_t i = 0; graph && i < graph->LineCount(); ++i)
      if (SameObject(graph->GetLine(i), object)) return graph;
  }
  return nullptr;
}

// Used to find the thing that has a place in the views: an input or output that belongs to a
// larger object is replaced by that object. If the container is gone, the object itself is
// returned.
ComPtr<IInterface> ContainerOrSelf(IInterface* object) {
  if (const ComPtr<IContainedObject> contained = QueryAs<IContainedObject>(object))
    if (ComPtr<IInterface> container = contained->GetContainer()) return container;
  return ComPtr<IInterface>(object);
}

// Adds an object to both views once; the panel keeps the live graph objects among them.
void ShowObject(TLMSMainForm& form, IInterface* object) {
  // Can be called repeatedly for one object: the reference, the tree node and the scheme shape are
  // each tested on their own, so a call adds just what is still lacking.
  if (!object) return;
  // The membership tests and the kept reference use this one pointer, so that the object is not
  // held twice when it arrives through different interfaces. Objects outside the active list are
  // shown too, but not held here.
  const ComPtr<IInterface> identity = QueryAs<IInterface>(object);
  TObjectPanel* panel = PanelOf(form);
  if (panel && identity && ActiveSignals().IsInList(identity.get()) && panel->Shown->IndexOf(identity.get()) < 0)
    panel->Shown->Add(identity.get());
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  if (tree && !tree->FindNodeOf(object)) tree->Add(object);
  if (TObjectScheme* scheme = SchemeOf(form); scheme && scheme->IndexOf(object) < 0) scheme->Add(object);
}

// The active-object list is shared and can outlive the window, hence the QPointer: after the
// window is gone the handler still passes the event on and does nothing else. The previous handler
// is captured and run first, so that whoever listened before, such as another window, keeps
// getting its events.
void FollowActiveObjects(TLMSMainForm& form) {
  QPointer<TLMSMainForm> window(&form);
  TActiveSignals& active = ActiveSignals();
  active.OnSignalAdded = [window, previous = active.OnSignalAdded](TActiveSignals* sender, IInterface* object) {
    if (previous) previous(sender, object);
    if (window) ShowObject(*window, object);
  };
}

// The classes that the configuration keeps out of the menus, known by their catalogued names.
void MarkOptionalMenuClasses() {
  // The classes are listed by name since the menu option is stored by class GUID, which the
  // catalogue supplies. Several names may share one kind.
  static const std::pair<const char*, TOptionalMenuClass> kOptional[] = {
      {"TIOLowPass", TOptionalMenuClass::LowPassFilter},
      {"TSinkI2CAnalyzer", TOptionalMenuClass::I2CDecoder},
      {"TSinkSerialAnalyzer", TOptionalMenuClass::SerialDecoder},
      {"TIOI2CValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOCANValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOCANOpenValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOJ1939ValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOUARTValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOSPIValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOLINValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIODMX512ValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOSENTValueExtractor", TOptionalMenuClass::ValueExtractor},
      {"TIOFlexRayValueExtractor", TOptionalMenuClass::ValueExtractor},
  };
  // A name without a catalogue entry is skipped, so the table may list classes that this program
  // does not register.
  for (const auto& [name, kind] : kOptional)
    if (const TSignalClass* cls = FindCataloguedSignalClass(QString::fromLatin1(name)))
      SetOptionalMenuClass(cls->ClassGUID, kind);
}

// The window is the connection's context object, so Qt drops the connection when the window dies.
// Exceptions are caught inside the slot because they must not travel through Qt's event loop. The
// command receives the action itself as sender, which AddSignalExecute needs to find its button;
// an unknown action name connects nothing.
void ConnectAction(TLMSMainForm& form, const char* name, std::function<void(QObject* sender)> run) {
  TKXAction* action = form.FindAction(QString::fromLatin1(name));
  if (!action) return;
  QObject::connect(action, &QAction::triggered, &form,
                   [action, run = std::move(run)] { ReportExceptions([&] { run(action); }); });
}

QPoint ToScreen(QWidget* widget, const QPoint& point) { return widget ? widget->mapToGlobal(point) : point; }

}  // namespace

TVTObjectTree* ObjectTreeOf(const TLMSMainForm& form) { return TObjectPanelAccess::Tree(form); }
TObjectScheme* ObjectSchemeOf(const TLMSMainForm& form) { return SchemeOf(form); }
TAvailableSignalsMenu* AvailableSignalsMenuOf(TLMSMainForm& form) {
  TObjectPanel* panel = PanelOf(form);
  return panel ? panel->Menu : nullptr;
}

TObjectViewMode GetObjectViewMode(const TLMSMainForm& form) {
  // The accessor hands out a writable reference and so needs a non-const window; here the value is
  // just read.
  return TObjectPanelAccess::Mode(const_cast<TLMSMainForm&>(form));
}

int32_t ObjectPanelDefaultWidth(const TLMSMainForm& form, TObjectViewMode mode) {
  return TObjectPanelAccess::Width(const_cast<TLMSMainForm&>(form), mode);
}

void RestoreObjectPanelWidth(TLMSMainForm& form) {
  if (THidePanel* panel = form.HidePanel())
    panel->SetMaximizedSize(TObjectPanelAccess::Width(form, GetObjectViewMode(form)));
}

void UpdateObjectPanelVisibility(TLMSMainForm& form) {
  THidePanel* panel = form.HidePanel();
  if (!panel) return;
  const bool open = !panel->Minimized();
  // The search stops at direct children, so a toolbar of the same name deeper inside the panel is
  // not affected.
  if (auto* dock = panel->findChild<QToolBar*>(QStringLiteral("FHidePanelToolBar"), Qt::FindDirectChildrenOnly))
    dock->setVisible(open);
  const TObjectViewMode mode = GetObjectViewMode(form);
  // Both conditions are needed: a minimized panel hides the current view as well, and an open one
  // shows at most one of the two.
  if (TVTObjectTree* tree = TObjectPanelAccess::Tree(form)) tree->setVisible(open && mode == ovmTree);
  if (TScrollbaredObjectScheme* scheme = TObjectPanelAccess::Scheme(form))
    scheme->setVisible(open && mode == ovmScheme);
}

void ApplyObjectPanelLayout(TLMSMainForm& form, TObjectViewMode mode, std::optional<int32_t> treeWidth,
                            std::optional<int32_t> schemeWidth) {
  // The view first, then the widths, so that switching keeps none of the old.
  SetObjectViewMode(form, mode);
  // Example: the tree is shown 200 wide and the layout asks for the scheme with widths 250 and
  // 300. The switch above first files the old 200 under the tree, then 250 replaces it and 300
  // goes to the scheme. Set before the switch, the 250 would be lost to the 200. An absent width
  // leaves the kept one alone.
  if (treeWidth) TObjectPanelAccess::Width(form, ovmTree) = *treeWidth;
  if (schemeWidth) TObjectPanelAccess::Width(form, ovmScheme) = *schemeWidth;
  // Repeated here although a switch does both already: when the mode is unchanged
  // SetObjectViewMode returns at once, and the new widths would otherwise not be applied.
  RestoreObjectPanelWidth(form);
  UpdateObjectPanelVisibility(form);
}

void SetObjectViewMode(TLMSMainForm& form, TObjectViewMode mode) {
  TObjectViewMode& current = TObjectPanelAccess::Mode(form);
  if (mode == current) return;
  // The width of the view being left stays with that view.
  form.StoreObjectPanelWidth();
  // The turning point of the switch: storing the width above depends on the old mode still being
  // set, while the restore and visibility calls below read the new one.
  current = mode;
  // Both views are hidden before the width changes, so neither is laid out on screen at a width
  // meant for the other; UpdateObjectPanelVisibility then shows the right one if the panel is
  // open.
  if (TVTObjectTree* tree = TObjectPanelAccess::Tree(form)) tree->hide();
  if (TScrollbaredObjectScheme* scheme = TObjectPanelAccess::Scheme(form)) scheme->hide();
  RestoreObjectPanelWidth(form);
  UpdateObjectPanelVisibility(form);
  // The command of the current view is disabled, since choosing it would change nothing.
  if (TKXAction* tree = form.FindAction(QStringLiteral("FAcSignalTreeView"))) tree->setEnabled(mode != ovmTree);
  if (TKXAction* scheme = form.FindAction(QStringLiteral("FAcSignalSchemeView"))) scheme->setEnabled(mode != ovmScheme);
}

void PrepareAvailableSignalsMenu(TLMSMainForm& form) {
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(form);
  if (!menu) return;
  // The menu is shared, and a placement handler set for an earlier scheme popup would still act on
  // the next object created. A caller that wants its own handler must therefore set it after this
  // call.
  menu->OnSignalAdded = nullptr;
  for (const auto& [sub, kind] :
       {std::pair{menu->OpenOscilloscope(), dkScope}, std::pair{menu->OpenGenerator(), dkGenerator}}) {
    // The submenus are rebuilt at each opening, so that they show the present devices; without the
    // clear the entries would pile up.
    sub->clear();
    FillOpenDeviceMenu(sub, DeviceKindBit(kind));
    sub->setEnabled(!sub->isEmpty());
  }
  // Qt may return null here when the clipboard cannot be read, so the pointer is tested before the
  // format.
  const QMimeData* clipboard = QApplication::clipboard()->mimeData();
  menu->PasteItem()->setEnabled(clipboard && clipboard->hasFormat(QString::fromLatin1(kKXOMimeType)));
  menu->CopyItem()->setEnabled(IsPlainObjectList(CurrentSelection(form)));
}

void AddSignalExecute(TLMSMainForm& form, QObject* sender) {
  TUsageStatistics::Trace(QStringLiteral("AddSignal"));
  PrepareAvailableSignalsMenu(form);
  // The cursor position is the fallback for a command started without a visible button, for
  // instance from a menu or a shortcut.
  QPoint at = QCursor::pos();
  if (auto* action = qobject_cast<QAction*>(sender))
    for (QObject* associated : action->associatedObjects())
      if (auto* button = qobject_cast<QToolButton*>(associated); button && button->isVisible()) {
        // An action can sit on several toolbars; the first visible button decides, and the menu
        // opens at its lower left corner as a drop-down would.
        at = button->mapToGlobal(button->rect().bottomLeft());
        break;
      }
  if (TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(form))
    menu->DropDown(at.x(), at.y(), TAvailableSignalsMenu::kAll);
}

// There are two kinds of result. Entries for selected objects and for device categories are added
// to the tree's own popup menu, and handled becomes false so that the menu still gets shown. The
// other cases drop the shared menu of creatable objects directly and leave handled as it came in.
void SignalTreeContextPopup(TLMSMainForm& form, const QPoint& mousePos, bool& handled) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(form);
  if (!tree || !menu) return;
  const QString prefix = QStringLiteral("ObjectTree.PopupMenu");
  TTracePrefix tracing(prefix);
  const QList<TTreeNode*> nodes = tree->SelectedNodes();
  QPoint point;
  // Without a mouse position the menu opens slightly inside the first selected node: a node whose
  // rectangle starts at (0, 40) gives (10, 50) in the viewport. With nothing selected it is (10,
  // 10).
  if (mousePos == kKeyboardPoint)
    point = (nodes.isEmpty() ? QPoint(10, 10) : tree->NodeRect(nodes.first()).topLeft() + QPoint(10, 10));
  else
    point = mousePos;
  point = ToScreen(tree->viewport(), point);
  menu->OnSignalAdded = nullptr;
  if (nodes.isEmpty()) {
    TUsageStatistics::Trace(QStringLiteral("Default"));
    PrepareAvailableSignalsMenu(form);
    menu->DropDown(point.x(), point.y(), TAvailableSignalsMenu::kAll);
    return;
  }
  TTreeNode* node = nodes.first();
  // A category gets its own menu when it is the sole selection. Several selected nodes take the
  // object branch, where the list of selected objects decides what is offered.
  if (nodes.size() == 1 && tree->IsCategoryNode(node)) {
    const auto openDevices = [&](const char* trace, uint32_t caption, TDeviceKind kind) {
      TUsageStatistics::Trace(QString::fromLatin1(trace));
      tree->PopupMenu()->addSeparator();
      QMenu* sub = tree->PopupMenu()->addMenu(UIString(caption));
      FillOpenDeviceMenu(sub, DeviceKindBit(kind));
      // An empty device list leaves the submenu visible but greyed out.
      sub->setEnabled(!sub->isEmpty());
      handled = false;
    };
    const auto dropDown = [&](const char* trace, int32_t kind) {
      TUsageStatistics::Trace(QString::fromLatin1(trace));
      menu->DropDown(point.x(), point.y(), kind);
    };
    // The category nodes are told apart by identity; a category that matches none of the four
    // tested here is treated as the sinks.
    if (node == tree->InstrumentNode())
      openDevices("Instruments", KXID_OPEN_INSTRUMENT, dkScope);
    else if (node == tree->GeneratorNode())
      openDevices("Generators", KXID_OPEN_GENERATOR, dkGenerator);
    else if (node == tree->SourceNode())
      dropDown("Sources", TAvailableSignalsMenu::kSources);
    else if (node == tree->MIMONode())
      dropDown("IOs", TAvailableSignalsMenu::kProcessing);
    else
      dropDown("Sinks", TAvailableSignalsMenu::kSinks);
  } else {
    FillObjectPopupMenu(form, tree->PopupMenu(), tree->GetSelectedObjects(), prefix + QLatin1Char('.'));
    handled = false;
  }
  // For a keyboard request the menu is shown here at the computed point and marked as handled, so
  // that it does not open a second time.
  if (!handled && mousePos == kKeyboardPoint) {
    tree->PopupMenu()->popup(point);
    handled = true;
  }
}

void SchemeContextPopup(TLMSMainForm& form, const QPoint& mousePos, bool& handled) {
  TObjectScheme* scheme = SchemeOf(form);
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(form);
  if (!scheme || !menu) return;
  const QString prefix = QStringLiteral("ObjectScheme.PopupMenu");
  TTracePrefix tracing(prefix);
  const TInterfaceList selection = scheme->Selection();
  QPoint point;
  if (mousePos == kKeyboardPoint)
    point =
        (selection.isEmpty() ? QPoint(10, 10) : scheme->ShapeRect(selection.first().get()).topLeft() + QPoint(10, 10));
  else
    point = mousePos;
  // The scheme's own coordinates are mapped here, whereas the tree's belong to its viewport.
  point = ToScreen(scheme, point);
  menu->OnSignalAdded = nullptr;
  // With a selection the menu is about those shapes. Creating a new object at the clicked place is
  // offered when nothing is selected.
  if (!selection.isEmpty()) {
    FillObjectPopupMenu(form, scheme->PopupMenu(), selection, prefix + QLatin1Char('.'));
    handled = false;
    if (mousePos == kKeyboardPoint) {
      scheme->PopupMenu()->popup(point);
      handled = true;
    }
    return;
  }
  TUsageStatistics::Trace(QStringLiteral("Default"));
  PrepareAvailableSignalsMenu(form);
  QPointer<TLMSMainForm> window(&form);
  // Set after PrepareAvailableSignalsMenu, which clears the handler. It runs later, once an entry
  // is chosen, and stays on the menu until the next preparation, so it holds the window by
  // QPointer.
  menu->OnSignalAdded = [window](TAvailableSignalsMenu*, ISignal* object) {
    if (window) SchemeSignalAdded(*window, object);
  };
  menu->DropDown(point.x(), point.y(), TAvailableSignalsMenu::kAll);
}

void SchemeSignalAdded(TLMSMainForm& form, ISignal* object) {
  TObjectScheme* scheme = SchemeOf(form);
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(form);
  if (!scheme || !menu || !object) return;
  // The point where the menu was opened is used, not the cursor, which by now has moved to the
  // chosen entry.
  const QPoint at = scheme->mapFromGlobal(QPoint(menu->DropDownX(), menu->DropDownY()));
  const TSchemeHitInfo hit = scheme->GetHitTestInfoAt(at, htmInsertPosTarget);
  // With no shape near the point there is nothing to place the object next to, and it stays where
  // it was added.
  if (!hit.HitObject) return;
  const bool before = hit.HitPlace == plBefore;
  scheme->Move(object, hit.HitObject.get(), before);
  // The new shape takes the level under the click, but at least 1: a hit at level 0 gives 1, a hit
  // at level 3 stays 3. Read-only shapes keep their level.
  if (!scheme->GetReadOnly(object)) scheme->SetLevel(object, std::max(hit.HitLevel, 1));
  MoveTreeNodeAsInScheme(form, object, hit.HitObject.get(), before);
}

// The first connection found, in this order, decides the place: an input that has a source puts
// the object after that source; otherwise an output that feeds something puts it before the
// receiver. Index 0 is enough for this, further connections are not looked at.
void ConnectedSignalAdded(TLMSMainForm& form, ISignal* object) {
  ComPtr<IInterface> anchor;
  bool before = false;
  const ComPtr<ISink> sink = QueryAs<ISink>(object);
  const ComPtr<IMIMO> mimo = QueryAs<IMIMO>(object);
  const ComPtr<ISource> source = QueryAs<ISource>(object);
  if (sink && sink->GetSourceCount() > 0 && sink->GetSource(0)) {
    anchor = ContainerOrSelf(sink->GetSource(0).get());
  } else if (const ComPtr<ISource> output = mimo && mimo->GetOutputCount() > 0 ? mimo->GetOutput(0) : nullptr;
             output && output->GetSinkCount() > 0 && output->GetSink(0)) {
    anchor = QueryAs<IInterface>(output->GetSink(0).get());
    before = true;
  } else if (source && source->GetSinkCount() > 0 && source->GetSink(0)) {
    const ComPtr<ISink> first = source->GetSink(0);
    // A trace line is represented by its graph, so the graph's sink proxy serves as the neighbour.
    // Other receivers are replaced by their container, if they have one.
    if (TDXGraph* graph = GraphOfLine(form, first.get()))
      anchor = QueryAs<IInterface>(graph->SinkProxy());
    else
      anchor = ContainerOrSelf(first.get());
    before = true;
  }
  // An object without any connection found keeps its place.
  if (!anchor) return;
  // The scheme moves first, because MoveTreeNodeAsInScheme reads the new order from it.
  if (TObjectScheme* scheme = SchemeOf(form)) scheme->Move(object, anchor.get(), before);
  MoveTreeNodeAsInScheme(form, object, anchor.get(), before);
}

void MoveTreeNodeAsInScheme(TLMSMainForm& form, IInterface* object, IInterface* target, bool before) {
  TActiveSignals& active = ActiveSignals();
  // The active-object list can reorder only its own members, so both objects must be in it. The
  // tree is brought in line below whether or not this applies.
  if (active.IsInList(object) && active.IsInList(target)) active.Move(object, target, before);
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  TTreeNode* node = tree ? tree->FindNodeOf(object) : nullptr;
  TTreeNode* targetNode = tree ? tree->FindNodeOf(target) : nullptr;
  if (!node || !targetNode) return;
  if (node->parent() == targetNode->parent()) {
    tree->MoveNode(node, targetNode, before);
    return;
  }
  // Different parents: the node goes after the last sibling shown before the target in the
  // scheme, else before the first sibling shown after it.
  TObjectScheme* scheme = SchemeOf(form);
  // Example: M is moved next to X, which sits in another category, and K1 and K2 are siblings of
  // M. With the scheme order K1, X, M, K2 the loop remembers K1, meets X and puts M after K1. With
  // X, M, K2 nothing is remembered at X, so M goes before K2. Without siblings in the scheme the
  // node stays put.
  TTreeNode* lastBefore = nullptr;
  bool passed = false;
  for (int32_t i = 0; scheme && i < scheme->GetObjectsCount(); ++i) {
    const ComPtr<IInterface> shown = scheme->GetObject(i);
    if (SameObject(shown.get(), target)) {
      if (lastBefore) {
        tree->MoveNode(node, lastBefore, false);
        return;
      }
      passed = true;
      continue;
    }
    // The moved object has to be left out: its node has the wanted parent and would be taken for
    // its own sibling.
    if (SameObject(shown.get(), object)) continue;
    TTreeNode* sibling = tree->FindNodeOf(shown.get());
    if (!sibling || sibling->parent() != node->parent()) continue;
    if (!passed) {
      // Overwritten by each later sibling, so that at the target it holds the nearest one and not
      // the first.
      lastBefore = sibling;
    } else {
      tree->MoveNode(node, sibling, true);
      return;
    }
  }
}

void SignalTreeObjectMoved(TLMSMainForm& form, IInterface* object, IInterface* target, bool before) {
  TActiveSignals& active = ActiveSignals();
  // Instruments are left out of the reordering of the active-object list; the scheme below follows
  // the move in either case. The tree needs no change, as the move started there.
  if (active.IsInList(object) && active.IsInList(target) && !QueryAs<IInstrument>(object) &&
      !QueryAs<IInstrument>(target))
    active.Move(object, target, before);
  if (TObjectScheme* scheme = SchemeOf(form)) scheme->Move(object, target, before);
}

void SignalTreeClick(TLMSMainForm& form) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  const QList<TTreeNode*> nodes = tree ? tree->SelectedNodes() : QList<TTreeNode*>();
  // A click that leaves several nodes selected, or none, must not switch the active instrument or
  // open a menu.
  if (nodes.size() != 1) return;
  const ComPtr<IInterface> object = tree->ObjectOf(nodes.first());
  if (QueryAs<IInstrument>(object.get())) {
    SetActiveInstrument(form, QueryAs<IInstrument>(object.get()).get());
  } else if (const ComPtr<IStandaloneMeasurements> measurements = QueryAs<IStandaloneMeasurements>(object.get())) {
    measurements->Select();
  } else if (nodes.first() == tree->SourceNode() || nodes.first() == tree->MIMONode() ||
             nodes.first() == tree->SinkNode()) {
    // A plain click on one of these categories opens the same menu as a right click. The position
    // is given twice, relative to the viewport and on the screen.
    tree->ContextPopup(tree->viewport()->mapFromGlobal(QCursor::pos()), QCursor::pos());
  }
}

// The result tells the tree whether the double click was used here. It is false without a signal
// in the selection, a view, a selected graph, or when the graph refuses the list; nothing has been
// changed then.
bool SignalTreeDblClick(TLMSMainForm& form) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  const TInterfaceList selected = tree ? tree->GetSelectedObjects() : TInterfaceList();
  if (CountSourcesInList(selected) == 0 || !form.View()) return false;
  TInterfaceList sources;
  AddSourcesExpanded(selected, sources);
  TDXGraph* graph = form.View()->SelectedGraph();
  if (!graph || !graph->CanAddRemoveMultiple(sources)) return false;
  graph->AddRemoveMultiple(sources);
  return true;
}

void SchemeDblClick(TLMSMainForm& form) {
  TObjectScheme* scheme = SchemeOf(form);
  if (!scheme) return;
  // Takes the default from the same UI items that are offered for the selection elsewhere, so a
  // double click needs no command table of its own.
  const ComPtr<IKxInterfaceItemList> items = AppUIItems().GetUIItemsFor(scheme->Selection(), scheme);
  ExecuteDefaultAction(items.get());
}

void SignalTreeCopy(TLMSMainForm& form) {
  if (TVTObjectTree* tree = TObjectPanelAccess::Tree(form)) CopyIfPossible(tree->GetSelectedObjects());
}

namespace {

// Pasting reports what fails and goes on.
void PasteIntoPanel(TLMSMainForm& form) {
  ReportExceptions([&] { PasteObjects(form); });
}

}  // namespace

void SchemeCopy(TLMSMainForm& form) {
  if (TObjectScheme* scheme = SchemeOf(form)) CopyIfPossible(scheme->Selection());
}

void SignalTreeMouseMove(TLMSMainForm& form, int32_t x, int32_t y) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  TObjectPanel* panel = PanelOf(form);
  if (!tree || !panel) return;
  TTreeNode* node = tree->NodeAt(QPoint(x, y));
  const QPersistentModelIndex index(node ? node->index() : QModelIndex());
  // Moves within one node end here, so the hint is not set again for every pixel. The first move
  // gets through even over empty space, because the optional is still unset then.
  if (panel->LastHintNode && *panel->LastHintNode == index) return;
  panel->LastHintNode = index;
  // Empty space shares the hint of these categories, since a right click there opens the menu of
  // creatable objects as well.
  if (!node || node == tree->SourceNode() || node == tree->MIMONode() || node == tree->SinkNode()) {
    tree->setToolTip(UIString(KXID_RIGHT_CLICK_FOR_MORE_COMMANDS));
    return;
  }
  // The first matching interface decides, so the order of the tests matters: an object that is
  // both a source and a sink gets the hint for dragging it onto a graph.
  const ComPtr<IInterface> object = tree->ObjectOf(node);
  if (!object)
    tree->setToolTip(QString());
  else if (QueryAs<IFunctionGenerator>(object.get()))
    tree->setToolTip(LetteredList({UIString(KXID_DRAG_IT_ONTO_AN_INSTRUMENT), UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT)}));
  else if (QueryAs<ISourceContainer>(object.get()) || QueryAs<ISource>(object.get()))
    // A double click on signals takes them to or from the active graph (SignalTreeDblClick).
    tree->setToolTip(LetteredList({UIString(KXID_DRAG_IT_ONTO_A_GRAPH), UIString(KXID_DOUBLE_CLICK_TO_ADD_OR_REMOVE)}));
  else if (QueryAs<ISink>(object.get()))
    tree->setToolTip(UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT));
}

// To be called once per window, since a second call would create another panel and connect the
// commands twice. The panel must exist before objects are followed or shown: ShowObject looks it
// up and without it would display an object but not keep it alive.
void InstallObjectPanel(TLMSMainForm& form) {
  MarkOptionalMenuClasses();
  auto* panel = new TObjectPanel(form);
  InstallObjectMenu(form);
  FollowActiveObjects(form);
  // The handlers below hold the bare pointer, so the views and menu must not call them once the
  // window is gone. The handler on the shared active-object list uses a QPointer instead.
  TLMSMainForm* window = &form;
  if (TVTObjectTree* tree = TObjectPanelAccess::Tree(form)) {
    tree->OnContextPopup = [window](TVTObjectTree*, const QPoint& at, bool& handled) {
      ReportExceptions([&] { SignalTreeContextPopup(*window, at, handled); });
    };
    tree->OnClick = [window](TVTObjectTree*) { ReportExceptions([&] { SignalTreeClick(*window); }); };
    tree->OnDblClick = [window](TVTObjectTree*) {
      // Remains false when the handler throws, so a failed double click is reported to the tree as
      // not used.
      bool taken = false;
      ReportExceptions([&] { taken = SignalTreeDblClick(*window); });
      return taken;
    };
    tree->OnCopy = [window](TVTObjectTree*) { ReportExceptions([&] { SignalTreeCopy(*window); }); };
    tree->OnPaste = [window](TVTObjectTree*) { PasteIntoPanel(*window); };
    tree->OnMouseMove = [window](TVTObjectTree*, Qt::KeyboardModifiers, int x, int y) {
      ReportExceptions([&] { SignalTreeMouseMove(*window, x, y); });
    };
    tree->OnObjectMoved = [window](TVTObjectTree*, IInterface* object, IInterface* target, bool before) {
      ReportExceptions([&] { SignalTreeObjectMoved(*window, object, target, before); });
    };
  }
  if (TObjectScheme* scheme = SchemeOf(form)) {
    scheme->OnContextPopup = [window](TObjectScheme*, const QPoint& at, bool& handled) {
      ReportExceptions([&] { SchemeContextPopup(*window, at, handled); });
    };
    scheme->OnDblClick = [window](TObjectScheme*) { ReportExceptions([&] { SchemeDblClick(*window); }); };
    scheme->OnCopy = [window](TObjectScheme*) { ReportExceptions([&] { SchemeCopy(*window); }); };
    scheme->OnPaste = [window](TObjectScheme*) { PasteIntoPanel(*window); };
    // The tree and the active signals follow the order a desktop gives the scheme.
    scheme->OnObjectMoved = [window](TObjectScheme*, IInterface* object, IInterface* target, bool before) {
      MoveTreeNodeAsInScheme(*window, object, target, before);
    };
  }
  QObject::connect(panel->Menu->CopyItem(), &QAction::triggered, &form,
                   [window] { ReportExceptions([&] { CopyIfPossible(CurrentSelection(*window)); }); });
  QObject::connect(panel->Menu->PasteItem(), &QAction::triggered, &form, [window] { PasteIntoPanel(*window); });
  ConnectAction(form, "FAcSignalTreeView", [window](QObject*) {
    TUsageStatistics::Trace(QStringLiteral("SignalTreeView"));
    SetObjectViewMode(*window, ovmTree);
  });
  ConnectAction(form, "FAcSignalSchemeView", [window](QObject*) {
    TUsageStatistics::Trace(QStringLiteral("SignalSchemeView"));
    SetObjectViewMode(*window, ovmScheme);
  });
  ConnectAction(form, "FAcAddSignal", [window](QObject* sender) { AddSignalExecute(*window, sender); });
  // Objects present before the window: instruments come through their arrival.
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
    if (const ComPtr<ISignal> signal = ActiveSignals().GetSignal(i))
      ShowObject(form, QueryAs<IInterface>(signal.get()).get());
}

namespace {

// Null stands for the instruments' category, which lets the child functions work on the top level
// too. An object without a node gives null.
TTreeNode* NodeOf(TLMSMainForm& form, IInterface* object) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  if (!tree) return nullptr;
  return object ? tree->FindNodeOf(object) : tree->InstrumentNode();
}

}  // namespace

void AddToObjectPanel(TLMSMainForm& form, IInterface* object) { ShowObject(form, object); }

// Touches the tree alone: no shape is added to the scheme and no reference is kept, unlike in
// AddToObjectPanel. A parent that is given but has no node is treated like no parent.
void AddToObjectTree(TLMSMainForm& form, IInterface* object, IInterface* parent) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  if (!tree || !object || tree->FindNodeOf(object)) return;
  if (TTreeNode* above = parent ? tree->FindNodeOf(parent) : nullptr)
    tree->AddChildObject(above, object);
  else
    tree->Add(object);
}

// The null test comes first because NodeOf would answer null with the instruments' node.
bool IsInObjectTree(TLMSMainForm& form, IInterface* object) { return object && NodeOf(form, object); }

int32_t ObjectTreeChildCount(TLMSMainForm& form, IInterface* object) {
  const TTreeNode* node = NodeOf(form, object);
  return node ? node->rowCount() : 0;
}

int32_t GetTreeColor(TLMSMainForm& form, IInterface* object) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  return tree && object ? tree->GetColor(tree->FindNodeOf(object)) : kNoTreeColor;
}

void SetTreeColor(TLMSMainForm& form, IInterface* object, int32_t color) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  if (TTreeNode* node = tree && object ? tree->FindNodeOf(object) : nullptr) tree->SetColor(node, color);
}

void ResetFirstMarkedChild(TLMSMainForm& form, IInterface* parent) {
  TVTObjectTree* tree = TObjectPanelAccess::Tree(form);
  TTreeNode* node = NodeOf(form, parent);
  if (!tree || !node) return;
  // Stops after one child, so one mark is taken away per call: colours -1, 0xFF0000, 0xFF0000
  // become -1, -1, 0xFF0000. Deeper levels are not searched.
  for (int i = 0; i < node->rowCount(); ++i)
    if (tree->GetColor(node->child(i)) != kNoTreeColor) {
      tree->SetColor(node->child(i), kNoTreeColor);
      return;
    }
}
