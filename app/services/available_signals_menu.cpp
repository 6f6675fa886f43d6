/*
 * Turns the classes of a registry into menu entries and the chosen entry into a new object.
 * AddClassEntries does the listing for both kinds of menu, and a factory passed to it decides what
 * an entry does. In TAvailableSignalsMenu an entry creates the object through CreateObject and
 * reports it to OnSignalAdded; the entries of BuildConnectMenu also wire it to a target first and
 * report it only when that worked. FEntriesStale links registry and menu: a registration sets it,
 * and the next showing or hand-out rebuilds the entries.
 */
#include "services/available_signals_menu.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/kx_object.h"
#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/values/text_format.h"
#include "signals/active_signals.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QHash>
#include <QMenu>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

const QString kCreateAll = QStringLiteral("Create all");
// kUnknownKind selects the classes of any kind but the known ones and the class-only one.
constexpr uint32_t kClassOnlyKind = 0, kUnknownKind = 4;

// Marks of optional classes by class GUID, shared by every menu. The map is made on first use, so
// a mark may be set at any time, even before main runs.
QHash<QUuid, TOptionalMenuClass>& OptionalClasses() {
  static QHash<QUuid, TOptionalMenuClass> classes;
  return classes;
}

bool IsKnownKind(uint32_t kind) {
  return kind == signal_kind::Source || kind == signal_kind::Sink || kind == signal_kind::InputOutput;
}

// Kind 0 marks classes that are made by class alone (to load them from files) and offered in no
// menu; other unknown kinds get the menus' own entry.
bool OfKind(uint32_t entryKind, uint32_t kind) {
  // Asked for kUnknownKind, a Sink class gives false because its kind is known, and a class of
  // kind 0 gives false because it is class-only. Any other request is a plain comparison.
  return kind == kUnknownKind ? !IsKnownKind(entryKind) && entryKind != kClassOnlyKind : entryKind == kind;
}

// Whether the kind's classes are grouped in sub-menus of their categories.
bool UsesCategories(uint32_t kind) {
  // Classes of unknown kind are never grouped, whatever the configuration says.
  switch (kind) {
    case signal_kind::Source: return AppConfigObjectTreePopupMenuSourcesUseCategories();
    case signal_kind::Sink: return AppConfigObjectTreePopupMenuSinksUseCategories();
    case signal_kind::InputOutput: return AppConfigObjectTreePopupMenuIOsUseCategories();
    default: return false;
  }
}

// Creates an object of the class and lets it join the active objects.
ComPtr<ISignal> CreateObject(TAvailableSignals& registry, const QUuid& guid) {
  // CreateSignal may give null, which is passed on, or throw; CreateAll relies on both to skip a
  // class.
  const ComPtr<ISignal> object = registry.CreateSignal(guid);
  if (!object) return nullptr;
  // Classes made by a creator function have no name in the registry; their objects know it.
  QString name = registry.GetSignalClassName(guid).mid(1);
  // The mid(1) above drops the name's first character and yields an empty string for an empty
  // name, so this one test covers a class without a name.
  if (name.isEmpty()) name = object->GetTraceName();
  TUsageStatistics::Trace(QStringLiteral("SignalsMenu.Create(%1)").arg(name));
  if (!QueryAs<IProxy>(object.get())) ActiveSignals().Add(object.get());
  return object;
}

// Finds the sub-menu by an object name built from the category number, such as "Category5" for 5,
// so classes that share a category share one sub-menu whatever its caption reads. Only menus now
// among the parent's actions are found; after a clear() the categories are made afresh.
QMenu* CategoryMenu(QMenu* parent, uint32_t category) {
  const QString name = QStringLiteral("Category%1").arg(category);
  for (QAction* action : parent->actions())
    if (action->menu() && action->menu()->objectName() == name) return action->menu();
  QMenu* menu = parent->addMenu(UIString(category));
  menu->setObjectName(name);
  return menu;
}

// The image of the application's list at the menus' size; none for an index outside it.
QIcon MenuIcon(int32_t index) {
  const int32_t size = ScaleImageSize(16);
  TPNGImageList* images = TGlobalImageLists::GetImageList(size, size);
  return images && index >= 0 && index < images->Count() ? QIcon(QPixmap::fromImage(images->Image(index))) : QIcon();
}

// Makes the entry of a class as a child of the menu it goes into.
using TClassItemFactory = std::function<TGUIDMenuItem*(const TInternalSignalInfo& info, QMenu* parent)>;

// The factory must make the entry a child of the menu: QMenu::clear() deletes just the actions
// that the menu owns and no other widget shows. Ownership alone does not show an entry, hence
// addAction.
void AddClassEntry(QMenu* menu, const TInternalSignalInfo& info, const TClassItemFactory& make) {
  TGUIDMenuItem* entry = make(info, menu);
  entry->setIcon(MenuIcon(info.nImageIndex));
  menu->addAction(entry);
}

// Entries of the registry's offered classes of one kind; a kind that groups by category gives a
// class one entry in each of its categories' sub-menus.
void AddClassEntries(QMenu* menu, TAvailableSignals& registry, uint32_t kind, const TClassItemFactory& make) {
  const bool categories = UsesCategories(kind);
  for (int32_t i = 0; i < registry.SignalCount(); ++i) {
    const TInternalSignalInfo info = registry.GetSignalInfo(i);
    if (!OfKind(info.dwType, kind) || IsClassHiddenFromMenus(info.ClassGUID)) continue;
    // A class with categories 5 and 9 gets two entries, one in each sub-menu. A class without
    // categories goes straight into the menu even when the kind is grouped.
    if (categories && !info.categories.isEmpty()) {
      for (uint32_t category : info.categories) AddClassEntry(CategoryMenu(menu, category), info, make);
    } else {
      AddClassEntry(menu, info, make);
    }
  }
  // Judged on the class entries alone, because Refresh adds "Create all" only afterwards; a kind
  // without classes therefore stays disabled.
  menu->setEnabled(!menu->isEmpty());
}

// The name a message gives an object: its short display name ("Ch1"), else its class's trace name.
QString NameOf(IInterface* object) {
  if (const ComPtr<IKXObject> named = QueryAs<IKXObject>(object))
    return named->GetName(0, nfAliasIfAvailable | nfShort);
  const ComPtr<ISignal> signal = QueryAs<ISignal>(object);
  return signal ? signal->GetTraceName() : QString();
}

// Null when the object has no outputs or is no source container; callers take that as "cannot feed
// anything".
ComPtr<ISource> FirstOutput(ISignal* object) {
  const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
  return container && container->GetOutputCount() > 0 ? container->GetOutput(0) : nullptr;
}

}  // namespace

// The entry holds its target through a ComPtr, so the target stays alive as long as the entry
// does. The registry is held by reference and must outlive the entry.
TMenuItemSignalCreate::TMenuItemSignalCreate(const QString& caption, const QUuid& classGuid, QObject* parent,
                                             TAvailableSignals& registry, IInterface* target,
                                             TConnectMenuSignalAdded onSignalAdded)
    : TGUIDMenuItem(caption, classGuid, parent),
      FAvailableSignals(registry),
      FSignal(target),
      FOnSignalAdded(std::move(onSignalAdded)) {
  connect(this, &QAction::triggered, this, [this] { Click(); });
}

// The fixed sequence around the virtual Connect: create, wire, announce. The object is already
// made and, unless a proxy, already active when Connect runs, so a failed Connect needs the
// undoing below. The handler hears only of objects that were wired.
void TMenuItemSignalCreate::Click() {
  const ComPtr<ISignal> object = CreateObject(FAvailableSignals, GUID());
  if (!object) return;
  if (!Connect(object.get())) {
    // An object that cannot be wired to what it was made for would stand there unconnected.
    MessageDlgText(FormatText(UIString(KXID_NEW_OBJECT_NOT_CONNECTED), {NameOf(object.get()), NameOf(FSignal.get())}),
                   TMessageKind::Warning, Buttons({mbOK}));
    // Comes after the message, which still needs the object's name.
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(object.get())) hide->HideNotify();
    return;
  }
  if (FOnSignalAdded) FOnSignalAdded(object.get());
}

bool TMenuItemSignalAdd::Connect(ISignal* object) {
  IInterface* target = FSignal.get();
  // Source is tested before input, in the same order as in BuildConnectMenu, so both treat a
  // target offering both interfaces as a source.
  if (const ComPtr<ISource> source = QueryAs<ISource>(target)) {
    const ComPtr<ISink> sink = QueryAs<ISink>(object);
    return sink && sink->ConnectSource(source.get()) == connect_result::Done;
  }
  if (const ComPtr<ISinkInput> input = QueryAs<ISinkInput>(target)) {
    // The first output is preferred; an object without outputs may still be a source itself.
    ComPtr<ISource> output = FirstOutput(object);
    if (!output) output = QueryAs<ISource>(object);
    if (!output) return false;
    input->ConnectSource(output.get());
    // Success is read back from the input: it counts only if the input now names this output as
    // its source.
    return SameObject(input->GetSource().get(), output.get());
  }
  return false;
}

bool TMenuItemSignalInsert::Connect(ISignal* object) {
  IInterface* target = FSignal.get();
  const ComPtr<ISink> block = QueryAs<ISink>(object);
  const ComPtr<ISource> output = FirstOutput(object);
  // Both ends are checked before any wiring is touched, so an object that cannot sit in between
  // leaves the connections as they were.
  if (!block || !output) return false;
  if (const ComPtr<ISource> source = QueryAs<ISource>(target)) {
    // The sinks are copied first, because connecting the block and moving the sinks both change
    // the list being read.
    std::vector<ComPtr<ISink>> fed;
    for (int32_t i = 0; i < source->GetSinkCount(); ++i) fed.push_back(source->GetSink(i));
    // What the source fed stays with it unless the block takes the source.
    if (block->ConnectSource(source.get()) != connect_result::Done) return false;
    // With source S feeding A and B, S now feeds the block, and each input of A and B that had S
    // gets the block's output instead. The block itself is skipped, or it would be fed from its
    // own output.
    for (const ComPtr<ISink>& sink : fed) {
      if (!sink || SameObject(sink.get(), block.get())) continue;
      // Goes through all inputs, since one sink may take the same source more than once.
      for (int32_t i = sink->GetSourceCount() - 1; i >= 0; --i)
        if (SameObject(sink->GetSource(i).get(), source.get())) sink->ReconnectSource(i, output.get());
    }
    return true;
  }
  if (const ComPtr<ISinkInput> input = QueryAs<ISinkInput>(target)) {
    // The current source must be read and given to the block before the input is switched over,
    // because the switch replaces it. S to input becomes S to block to input; if the block refuses
    // S, the input keeps S. An input without a source is simply fed by the block.
    if (const ComPtr<ISource> current = input->GetSource())
      if (block->ConnectSource(current.get()) != connect_result::Done) return false;
    input->ConnectSource(output.get());
    return SameObject(input->GetSource().get(), output.get());
  }
  return false;
}

// A later mark replaces an earlier one. Marks are read when entries are built, so set them before
// the menu is first shown.
void SetOptionalMenuClass(const QUuid& classGuid, TOptionalMenuClass kind) {
  OptionalClasses().insert(classGuid, kind);
}

bool IsClassHiddenFromMenus(const QUuid& classGuid) {
  // Classes without a mark are never hidden. For marked ones the configuration is asked on each
  // call, so a changed setting counts from the next rebuild.
  const auto found = OptionalClasses().constFind(classGuid);
  if (found == OptionalClasses().constEnd()) return false;
  switch (*found) {
    case TOptionalMenuClass::LowPassFilter: return !AppConfigObjectTreePopupMenuIOsLowPassFilter();
    case TOptionalMenuClass::ValueExtractor: return !AppConfigObjectTreePopupMenuIOsValueExtractors();
    case TOptionalMenuClass::I2CDecoder: return !AppConfigObjectTreePopupMenuSinksI2CDecoder();
    case TOptionalMenuClass::SerialDecoder: return !AppConfigObjectTreePopupMenuSinksSerialDecoder();
  }
  return false;
}

// Builds the fixed frame only: the three kind menus are filled by Refresh, and the instrument and
// generator menus stay empty here for whoever fetches them through the accessors. The entry for
// unknown kinds does not exist until Refresh finds such a class.
TAvailableSignalsMenu::TAvailableSignalsMenu(TAvailableSignals& registry, QWidget* parent)
    : QObject(parent), FRegistry(registry), FPopup(new QMenu(parent)), FDirectPopup(new QMenu(parent)) {
  FSourceItem = FPopup->addMenu(UIString(KXID_ADD_SOURCE));
  FSourceItem->setObjectName(QStringLiteral("AddSource"));
  FMIMOItem = FPopup->addMenu(UIString(KXID_ADD_PROCESSING));
  FMIMOItem->setObjectName(QStringLiteral("AddMIMO"));
  FSinkItem = FPopup->addMenu(UIString(KXID_ADD_SINK));
  FSinkItem->setObjectName(QStringLiteral("AddSink"));
  FSourceItem->setIcon(MenuIcon(371));
  FMIMOItem->setIcon(MenuIcon(262));
  FSinkItem->setIcon(MenuIcon(362));
  if (AppConfigObjectTreePopupMenuCreateAll()) {
    FPopup->addSeparator();
    QAction* all = FPopup->addAction(kCreateAll);
    all->setObjectName(QStringLiteral("CreateAll"));
    all->setData(0);
    connect(all, &QAction::triggered, this, [this] { CreateAll(0); });
  }
  FPopup->addSeparator();
  FOpenOscilloscope = FPopup->addMenu(UIString(KXID_OPEN_INSTRUMENT));
  FOpenOscilloscope->setObjectName(QStringLiteral("OpenOscilloscope"));
  FOpenGenerator = FPopup->addMenu(UIString(KXID_OPEN_GENERATOR));
  FOpenGenerator->setObjectName(QStringLiteral("OpenGenerator"));
  FPopup->addSeparator();
  FCopyItem = FPopup->addAction(UIString(KXID_COPY_OBJECTS));
  FCopyItem->setObjectName(QStringLiteral("Copy"));
  FPasteItem = FPopup->addAction(UIString(KXID_PASTE));
  FPasteItem->setObjectName(QStringLiteral("Paste"));
  FSortItem = FPopup->addAction(UIString(KXID_SORT));
  FSortItem->setObjectName(QStringLiteral("Sort"));
  FSortItem->setEnabled(false);
  // The entries cost a start time for every class registered; they wait for the first look.
  connect(FPopup, &QMenu::aboutToShow, this, &TAvailableSignalsMenu::RefreshIfStale);
  FRegistry.OnSignalAdded.Add(this, &TAvailableSignalsMenu::SignalRegistered);
}

TAvailableSignalsMenu::~TAvailableSignalsMenu() {
  // Undoes the constructor's Add; otherwise a registry that outlives the menu would call into a
  // destroyed object.
  FRegistry.OnSignalAdded.Remove(this, &TAvailableSignalsMenu::SignalRegistered);
}

void TAvailableSignalsMenu::SignalRegistered(TAvailableSignals*) {
  FEntriesStale = true;
  // An open menu shows the new class at once.
  if (FPopup->isVisible()) Refresh();
}

void TAvailableSignalsMenu::RefreshIfStale() {
  if (FEntriesStale) Refresh();
}

QMenu* TAvailableSignalsMenu::Popup() {
  // The caller may take the menu's actions without showing it, in which case aboutToShow would not
  // refresh them.
  RefreshIfStale();
  return FPopup;
}

void TAvailableSignalsMenu::CreateFromEntry(const QUuid& guid) {
  if (const ComPtr<ISignal> object = CreateObject(FRegistry, guid); object && OnSignalAdded)
    OnSignalAdded(this, object.get());
}

void TAvailableSignalsMenu::CreateAll(uint32_t kind) {
  for (int32_t i = 0; i < FRegistry.SignalCount(); ++i) {
    const TInternalSignalInfo info = FRegistry.GetSignalInfo(i);
    // Kind 0 switches the filter off. Neither the optional marks nor the class-only kind are
    // checked here.
    if (kind != 0 && info.dwType != kind) continue;
    ComPtr<ISignal> object;
    // Only the creation is guarded: one failing class does not stop the rest, but an exception
    // from the handler below passes on to the caller.
    try {
      object = CreateObject(FRegistry, info.ClassGUID);
    } catch (const std::exception&) {
      continue;
    }
    if (object && OnSignalAdded) OnSignalAdded(this, object.get());
  }
}

void TAvailableSignalsMenu::Refresh() {
  // Reset before the registry is read, so that a class registered during the rebuild sets it
  // again.
  FEntriesStale = false;
  const auto create = [this](const TInternalSignalInfo& info, QMenu* parent) {
    auto* entry = new TGUIDMenuItem(info.Name, info.ClassGUID, parent);
    connect(entry, &QAction::triggered, this, [this, entry] { CreateFromEntry(entry->GUID()); });
    return entry;
  };
  const bool createAll = AppConfigObjectTreePopupMenuCreateAll();
  for (const auto& [menu, kind] : {std::pair{FSourceItem, signal_kind::Source},
                                   {FMIMOItem, signal_kind::InputOutput},
                                   {FSinkItem, signal_kind::Sink}}) {
    menu->clear();
    AddClassEntries(menu, FRegistry, kind, create);
    if (!createAll) continue;
    menu->addSeparator();
    QAction* all = menu->addAction(kCreateAll);
    all->setObjectName(QStringLiteral("CreateAll"));
    all->setData(kind);
    // The init-capture copies the value, as C++17 does not let a lambda capture a structured
    // binding by name.
    connect(all, &QAction::triggered, this, [this, kind = kind] { CreateAll(kind); });
  }
  // Classes of no known kind get their own entry at the end, made when the first one comes.
  bool unknown = false;
  for (int32_t i = 0; i < FRegistry.SignalCount() && !unknown; ++i)
    unknown = OfKind(FRegistry.GetSignalInfo(i).dwType, kUnknownKind) &&
              !IsClassHiddenFromMenus(FRegistry.GetSignalInfo(i).ClassGUID);
  // Made once and kept: later rebuilds refill it, and when its last class goes out of the menus it
  // is disabled, not removed.
  if (unknown && !FUnknownItem) {
    FUnknownItem = FPopup->addMenu(UIString(KXID_INSERT) + QLatin1Char(' ') + UIString(KXID_UNDEFINED));
    FUnknownItem->setObjectName(QStringLiteral("AddUnknown"));
  }
  if (FUnknownItem) {
    FUnknownItem->clear();
    AddClassEntries(FUnknownItem, FRegistry, kUnknownKind, create);
  }
}

QMenu* TAvailableSignalsMenu::KindMenu(int32_t kind) const {
  switch (kind) {
    case kSources: return FSourceItem;
    case kSinks: return FSinkItem;
    case kProcessing: return FMIMOItem;
    // May be null while no class of unknown kind has turned up; DropDown checks for that.
    default: return FUnknownItem;
  }
}

void TAvailableSignalsMenu::DropDown(int32_t x, int32_t y, int32_t kind) {
  FDropDownX = x;
  FDropDownY = y;
  FLastDropDown = nullptr;
  // Needed here because only FPopup refreshes on aboutToShow, and a single kind is shown through
  // FDirectPopup.
  RefreshIfStale();
  if (kind == kAll) {
    FLastDropDown = FPopup;
  } else {
    QMenu* source = KindMenu(kind);
    if (!source || source->isEmpty()) return;
    // The popup borrows the kind menu's own actions, which keep their owner and handlers, so this
    // clear() takes them off without deleting them.
    FDirectPopup->clear();
    FDirectPopup->addActions(source->actions());
    FLastDropDown = FDirectPopup;
  }
  // popup() returns at once; the choice arrives later through the entry's triggered signal.
  FLastDropDown->popup(QPoint(x, y));
}

void BuildConnectMenu(int32_t index, QMenu* menu, IInterface* target, TAvailableSignals& registry,
                      const TConnectMenuSignalAdded& onSignalAdded) {
  const ComPtr<ISource> source = QueryAs<ISource>(target);
  const ComPtr<ISinkInput> input = source ? nullptr : QueryAs<ISinkInput>(target);
  if (!menu || (!source && !input)) return;
  const bool inputFree = input && !input->GetSource();
  // Adds one sub-menu and moves index on, so the sub-menus stand in call order. For a source and
  // index 2, add processing lands at 2, insert processing at 3 and add sink at 4.
  const auto entry = [&](uint32_t caption, const char* name, bool enabled, uint32_t kind, bool insert) {
    auto* sub = new QMenu(UIString(caption), menu);
    sub->setObjectName(QString::fromLatin1(name));
    if (enabled)
      AddClassEntries(sub, registry, kind, [&](const TInternalSignalInfo& info, QMenu* parent) -> TGUIDMenuItem* {
        if (insert)
          return new TMenuItemSignalInsert(info.Name, info.ClassGUID, parent, registry, target, onSignalAdded);
        return new TMenuItemSignalAdd(info.Name, info.ClassGUID, parent, registry, target, onSignalAdded);
      });
    // A disabled sub-menu is still inserted, so the same kind of target gives the same rows.
    sub->setEnabled(enabled && !sub->isEmpty());
    // Read anew for each sub-menu, since the one before has shifted the actions. An index at or
    // past the end gives a null action, which appends.
    const QList<QAction*> actions = menu->actions();
    QAction* before = index >= 0 && index < actions.size() ? actions[index] : nullptr;
    menu->insertMenu(before, sub);
    ++index;
  };
  if (input) entry(KXID_ADD_SOURCE, "AddSource", inputFree, signal_kind::Source, false);
  entry(KXID_ADD_PROCESSING, "AddMIMO", source || inputFree, signal_kind::InputOutput, false);
  // Add and insert exclude each other for an input: a free one offers add, an occupied one insert.
  // A source always offers add, and insert once it has a sink.
  entry(KXID_INSERT_PROCESSING, "InsertMIMO", source ? source->GetSinkCount() > 0 : !inputFree,
        signal_kind::InputOutput, true);
  if (source) entry(KXID_ADD_SINK, "AddSink", true, signal_kind::Sink, false);
}
