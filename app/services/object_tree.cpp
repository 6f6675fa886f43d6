/*
 * Shows program objects as nodes below five category nodes and keeps the nodes in step with them.
 * FillNode ties a node to its object by entering it in the lookup map, the object references and
 * the change subscriptions, and FreeNode undoes these ties. News from objects arrives in handlers
 * that look up the affected nodes by object identity, since one object may have several nodes.
 * Drags are judged by CanDropObjects and carried out by DropObjects: with Ctrl they reorder
 * siblings, without it they connect sources, load a waveform or add instruments.
 */
#include "services/object_tree.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/event_guard.h"
#include "objectmodel/items/item_names.h"
#include "signals/devices/custom_device.h"
#include "signals/events/multicast_event.h"
#include "signals/events/source_events.h"
#include "signals/events/weak_source_events_sink.h"
#include "signals/function_generator_interfaces.h"
#include "signals/object_drag_mime.h"
#include "signals/routines/app_ui_items.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/signal.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"
#include "signals/source_sink.h"
#include "workers/bridges/source2.h"
#include "workers/bridges/source_data_cache.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// A channel stands under its instrument's node: its short name with its number ("Ch1"), or the
// alias the user gave it; other objects show their display name, the alias or the name with the
// number ("Disk writer2"), and a block's output the name its block gives it.
QString NodeText(IInterface* object) {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object);
  if (!named) return QString();
  if (QueryAs<IChannel>(object)) return named->GetName(0, nfAliasIfAvailable | nfShort | nfNoPrefix);
  return named->GetName(0, nfAliasIfAvailable);
}

// A block fed by one source shows its outputs as its children, also a single one (the spectrum of
// a Fourier transform), so that they can be picked and dragged like any source.
bool ShowsOutputs(ISourceContainer* container) {
  if (IsSimpleMIMO(container)) return true;
  // The block's limit is tested, not the number of sources it has now, so its outputs show before
  // anything is connected.
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(container);
  return block && block->GetMaxSourceCount() == 1;
}

// Per node: the object's identity pointer as a number, the mark colour (-1 for none), the image
// index, and whether the event sink was connected, which tells FreeNode whether to disconnect.
constexpr int kObjectRole = Qt::UserRole + 1, kColorRole = Qt::UserRole + 2, kImageRole = Qt::UserRole + 3,
              kEventsRole = Qt::UserRole + 4;
// Change flags of the channel settings that decide whether a channel node is enabled.
constexpr uint64_t kChannelStateChanges = SettingBit(scope_setting::SupportsSet) | SettingBit(scope_setting::Enabled);

// Two interface pointers to one object may differ in address. The identity is the same for both,
// so nodes store it and FNodesOfObject uses it as key.
quintptr IdentityOf(IInterface* object) { return quintptr(Identity(object)); }

// A node draws its image only when a view or caller first asks for it: the side panel starts
// hidden, and drawing the images of every object a desktop brings is a good part of a start.
class TObjectTreeNode : public QStandardItem {
 public:
  using QStandardItem::QStandardItem;

  // The image of that index at the tree's image size of this moment.
  void SetImage(int32_t image, const QSize& size) {
    setData(image, kImageRole);
    FSize = size;
    FIcon.reset();
    // setData is silent when the index stays the same, but the size or the picture behind the
    // index may differ, so the change is announced here, after the old icon is dropped.
    emitDataChanged();
  }

  QVariant data(int role) const override {
    if (role != Qt::DecorationRole) return QStandardItem::data(role);
    // An empty icon is kept as well, so a node without an image does not search the list again
    // until SetImage resets it.
    if (!FIcon) FIcon = DrawnIcon();
    return *FIcon;
  }

 private:
  QIcon DrawnIcon() const {
    const QVariant stored = QStandardItem::data(kImageRole);
    const int32_t image = stored.isValid() ? stored.toInt() : -1;
    // A missing list, or an index outside it, gives an empty icon.
    TPNGImageList* images = TGlobalImageLists::GetImageList(FSize.width(), FSize.height());
    if (images && image >= 0 && image < images->Count()) return QIcon(QPixmap::fromImage(images->Image(image)));
    return QIcon();
  }

  QSize FSize;
  mutable std::optional<QIcon> FIcon;
};

// Category nodes never get the object role, so the number reads as 0 and the result is null. The
// pointer is borrowed; ObjectOf wraps it in a counted one.
IInterface* NodeObject(const QStandardItem* node) {
  return reinterpret_cast<IInterface*>(node->data(kObjectRole).value<quintptr>());
}

// Depth first, in tree order; stops when visit returns true.
bool WalkNodes(QStandardItem* parent, const std::function<bool(QStandardItem*)>& visit) {
  // The node's children are walked after visit returns, so visit must not delete the node. The
  // parent itself is not visited.
  for (int row = 0; row < parent->rowCount(); ++row) {
    QStandardItem* node = parent->child(row);
    if (visit(node) || WalkNodes(node, visit)) return true;
  }
  return false;
}

// The rows from the top down to the node: tree order is the order of these paths.
std::vector<int> TreePathOf(const QStandardItem* node) {
  // The third channel of the second object in the first category gives {0, 1, 2}. Compared element
  // by element, a parent {0, 1} comes before its children.
  std::vector<int> path;
  for (; node; node = node->parent()) path.insert(path.begin(), node->row());
  return path;
}

// The one dragged source a generator can play: a source of the newer kind, or one holding time
// data; null for any other drag.
ComPtr<ISource> WaveformSource(const TObjectDrag& drag) {
  TInterfaceList sources;
  drag.GetSources(sources);
  if (sources.size() != 1) return nullptr;
  ComPtr<ISource> source = QueryAs<ISource>(sources.front().get());
  if (!source || QueryAs<ISource2>(source.get())) return source;
  return source->GetDataSize() > 0 && source->GetDomain() == dmTime ? source : nullptr;
}

bool CanLoadGeneratorDataFrom(IFunctionGenerator* generator, const TObjectDrag& drag) {
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  // gstArbitrary serves as a bit number in this mask, while SetSignalType takes it as a plain
  // value.
  return settings && (settings->GetSignalTypes() & (1u << gstArbitrary)) && CanLoadGeneratorData(generator) &&
         WaveformSource(drag);
}

void LoadDraggedSourceData(IFunctionGenerator* generator, const TObjectDrag& drag) {
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  const ComPtr<ISource> source = WaveformSource(drag);
  if (!settings || !source) return;
  // The guard below releases the changes on each way out, also when loading throws; without it the
  // settings would stay held.
  settings->HoldChanges();
  struct TRelease {
    IFGSettings* settings;
    ~TRelease() { settings->ReleaseChanges(); }
  } release{settings.get()};
  // A refused load leaves the generator's waveform as it was.
  if (LoadGeneratorData(generator, SourceDataBaseCache().GetSourceData(source.get(), false, false, nullptr, false)))
    settings->SetSignalType(gstArbitrary);
}

// Hands an accepted name to the tree, which gives it to the node and its object; an editor
// closed with Escape hands nothing.
class TObjectTreeNameDelegate : public QStyledItemDelegate {
 public:
  explicit TObjectTreeNameDelegate(TVTObjectTree* tree) : QStyledItemDelegate(tree), FTree(tree) {}
  // Every row as high as the images plus a line above and below.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                 UnscaleImageSize(FTree->iconSize().height()) + 2);
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // The text is read through the editor's user property, so the code does not depend on the
    // widget class. The model is left alone here: RenameNode sets the text, because the object may
    // take a different name.
    const auto* model = static_cast<const QStandardItemModel*>(index.model());
    if (TTreeNode* node = model->itemFromIndex(index))
      FTree->RenameNode(node, editor->property(editor->metaObject()->userProperty().name()).toString(), index.column());
  }

 private:
  TVTObjectTree* FTree;
};

// 0x000080FF, for example, gives red 255, green 128, blue 0. SetColor deals with -1, no mark,
// before calling this.
QColor MarkColor(int32_t color) {
  // The mark is stored as 0x00BBGGRR.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

TVTObjectTree::TVTObjectTree(QWidget* parent)
    : QTreeView(parent),
      FModel(new QStandardItemModel(this)),
      FEventSink(std::make_unique<TWeakSourceEventsSink>()),
      FObjectReferences(std::make_unique<TObjectReferences>(false)),
      FPopupMenu(new QMenu(this)) {
  const int32_t imageSize = ScaleImageSize(24);
  // Must come before the category nodes are made, because SetNodeImage records iconSize() in each
  // node.
  setIconSize(QSize(imageSize, imageSize));
  setModel(FModel);
  setHeaderHidden(true);
  // Only sources take a name typed in place; their nodes alone are editable.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setItemDelegate(new TObjectTreeNameDelegate(this));
  // A double click first goes to OnDblClick and the default action; if neither takes it and it
  // reaches the base class, it still does not fold the node.
  setExpandsOnDoubleClick(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Without tracking, mouseMoveEvent and so OnMouseMove would be called only while a button is
  // down.
  setMouseTracking(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  // The order of these calls is the order of the top rows. CategoryOf and AddMonitor use the five
  // pointers, so the nodes have to exist before the first object is added.
  FInstrumentNode = NewCategoryNode(KXID_SCOPE_CONTROL, 340);
  FGeneratorNode = NewCategoryNode(KXID_GENERATORS, 260);
  FSourceNode = NewCategoryNode(KXID_SOURCES, 371);
  FMIMONode = NewCategoryNode(KXID_PROCESSING, 262);
  FSinkNode = NewCategoryNode(KXID_SINKS, 362);
  FEventSink->SetWaitOnAll(false);
  FEventSink->OnChangedEvent = [this](void*, IInterface* object, uint32_t changes) { ObjectChanged(object, changes); };
  FObjectReferences->OnObjectRemoving = [this](TObjectReferences*, IInterface* object, int32_t) {
    ObjectRemoving(object);
  };
  connect(this, &QAbstractItemView::clicked, this, [this] {
    // Done before OnClick, so the handler finds the help context of the node just clicked.
    UpdateHelpContext();
    if (OnClick) OnClick(this);
  });
}

TVTObjectTree::~TVTObjectTree() {
  // Nothing may call back into a tree that is going.
  FEventSink->OnChangedEvent = nullptr;
  FEventSink->DisconnectAll();
  for (const auto& [channel, settings] : FChannelSettings)
    settings->RemoveChangeHandler({this, &TVTObjectTree::ChannelSettingsChanged});
  FChannelSettings.clear();
  for (IInstrument* instrument : FInstruments)
    instrument->OnChannelListChanged().Remove(this, &TVTObjectTree::InstrumentChannelsChanged);
  FInstruments.clear();
  for (IStandaloneInstrumentsMonitor* monitor : FMonitors)
    monitor->OnInstrumentAdded().Remove(this, &TVTObjectTree::MonitorInstrumentAdded);
  FMonitors.clear();
  // Clear can give up last references, and each removal it announces would otherwise have
  // ObjectRemoving free nodes in the middle of destruction.
  FObjectReferences->OnObjectRemoving = nullptr;
  FObjectReferences->Clear();
}

// Goes from the general to the particular: 40 when no node or several are selected, then the
// number of a selected category (654 for sources), and last the object's own context unless that
// is 0.
void TVTObjectTree::UpdateHelpContext() {
  const QList<TTreeNode*> selected = SelectedNodes();
  TTreeNode* node = selected.size() == 1 ? selected.first() : nullptr;
  const std::pair<TTreeNode*, int32_t> categories[] = {
      {FInstrumentNode, 39}, {FGeneratorNode, 45}, {FSourceNode, 654}, {FMIMONode, 655}, {FSinkNode, 656}};
  FHelpContext = 40;
  for (const auto& [category, context] : categories)
    if (node == category) FHelpContext = context;
  if (const ComPtr<IKXObject> object = node ? QueryAs<IKXObject>(ObjectOf(node).get()) : nullptr)
    if (object->GetHelpContext() != 0) FHelpContext = object->GetHelpContext();
}

// Makes a top row without an object. ObjectOf returns null for it, which keeps it out of drags and
// of GetSelectedObjects.
TTreeNode* TVTObjectTree::NewCategoryNode(uint32_t caption, int32_t image) {
  auto* node = new TObjectTreeNode(UIString(caption));
  node->setEditable(false);
  SetNodeImage(node, image);
  FModel->appendRow(node);
  return node;
}

void TVTObjectTree::SetNodeImage(TTreeNode* node, int32_t image) {
  // The cast is unchecked, so a node put into this tree has to be created as a TObjectTreeNode,
  // not as a plain QStandardItem.
  static_cast<TObjectTreeNode*>(node)->SetImage(image, iconSize());
}

int32_t TVTObjectTree::ImageIndexOf(const TTreeNode* node) const {
  return node && node->data(kImageRole).isValid() ? node->data(kImageRole).toInt() : -1;
}

bool TVTObjectTree::IsCategoryNode(const TTreeNode* node) const {
  return node && (node == FInstrumentNode || node == FGeneratorNode || node == FSourceNode || node == FMIMONode ||
                  node == FSinkNode);
}

// The first match decides, so the order of the tests matters. A generator that is also an
// instrument goes below the generators, and a processing block that is also a source or a sink
// goes below processing. Null means the tree has no place for the object.
TTreeNode* TVTObjectTree::CategoryOf(IInterface* object) const {
  if (QueryAs<IFunctionGenerator>(object)) return FGeneratorNode;
  if (QueryAs<IInstrument>(object)) return FInstrumentNode;
  if (QueryAs<IMSMO>(object) || QueryAs<IMIMO>(object)) return FMIMONode;
  if (QueryAs<ISource>(object)) return FSourceNode;
  if (QueryAs<ISink>(object)) return FSinkNode;
  return nullptr;
}

TTreeNode* TVTObjectTree::Add(IInterface* object) {
  if (!object) return nullptr;
  if (const ComPtr<IStandaloneInstrumentsMonitor> monitor = QueryAs<IStandaloneInstrumentsMonitor>(object);
      monitor && !CategoryOf(object))
    return AddMonitor(monitor.get());
  // From here the object has a category, and a monitor that also has one is treated like other
  // objects of that category. An object with neither is refused with null.
  TTreeNode* category = CategoryOf(object);
  if (!category) return nullptr;
  TTreeNode* node = AddChildObject(category, object);
  // The channel and output branches exclude each other, so an instrument that is also a source
  // container does not get its children twice.
  if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object)) {
    for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
      AddChildObject(node, QueryAs<IInterface>(instrument->GetChannel(int32_t(i)).get()).get());
  } else if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
             container && ShowsOutputs(container.get())) {
    for (int32_t i = 0; i < container->GetOutputCount(); ++i)
      AddChildObject(node, QueryAs<IInterface>(container->GetOutput(i).get()).get());
  }
  // A node with children is opened itself; one without children has its category opened, so that
  // the new row can be seen.
  if (node) expand(node->rowCount() > 0 ? node->index() : category->index());
  return node;
}

TTreeNode* TVTObjectTree::AddMonitor(IStandaloneInstrumentsMonitor* monitor) {
  // The monitor stands above the instruments, its own instruments below it.
  TTreeNode* node = InsertNodeObject(FInstrumentNode, amInsertBefore, monitor);
  // FMonitors gets an entry for each node of a monitor, but the handler is added for the first one
  // only. UnsubscribeMonitor counts on this when it decides whether the handler can go.
  if (std::find(FMonitors.begin(), FMonitors.end(), monitor) == FMonitors.end())
    monitor->OnInstrumentAdded().Add(this, &TVTObjectTree::MonitorInstrumentAdded);
  FMonitors.push_back(monitor);
  for (int32_t i = 0; i < monitor->GetInstrumentsCount(); ++i)
    AddChildObject(node, QueryAs<IInterface>(monitor->GetInstrument(i).get()).get());
  if (node->rowCount() > 0) expand(node->index());
  return node;
}

// An instrument may already stand below the monitor from the listing in AddMonitor, so the direct
// children are compared first. A node of the same instrument elsewhere in the tree does not count.
void TVTObjectTree::MonitorInstrumentAdded(IStandaloneInstrumentsMonitor* monitor, IStandaloneInstrument* instrument) {
  for (TTreeNode* node : NodesOf(monitor)) {
    bool shown = false;
    for (int row = 0; row < node->rowCount() && !shown; ++row)
      shown = SameObject(NodeObject(node->child(row)), instrument);
    if (!shown) AddChildObject(node, instrument);
  }
}

// FreeNode calls this for each object it releases, so an object that is no monitor, or has no
// entry, just returns. With two nodes, the first call removes one entry and keeps the handler, the
// second removes both.
void TVTObjectTree::UnsubscribeMonitor(IInterface* object) {
  const ComPtr<IStandaloneInstrumentsMonitor> monitor = QueryAs<IStandaloneInstrumentsMonitor>(object);
  const auto entry = std::find(FMonitors.begin(), FMonitors.end(), monitor.get());
  if (!monitor || entry == FMonitors.end()) return;
  FMonitors.erase(entry);
  // The handler is one per monitor: it goes with the monitor's last node.
  if (std::find(FMonitors.begin(), FMonitors.end(), monitor.get()) == FMonitors.end())
    monitor->OnInstrumentAdded().Remove(this, &TVTObjectTree::MonitorInstrumentAdded);
}

TTreeNode* TVTObjectTree::AddChildObject(TTreeNode* parent, IInterface* object) {
  if (!parent || !object) return nullptr;
  // Only a first child opens the parent. A parent the user has folded stays folded while further
  // children arrive.
  const bool first = parent->rowCount() == 0;
  auto* node = new TObjectTreeNode;
  // The node gets its place before it is filled: once FillNode has entered it in the map,
  // FindNodeOf may compare its row and FreeNode may take it out by row.
  parent->appendRow(node);
  FillNode(node, object);
  if (first) expand(parent->index());
  return node;
}

// Inserting at row 2 uses row 2 for amInsertBefore, moving the old node to 3, and row 3 for
// amInsertAfter; amAddChildFirst uses row 0 below the node. Null comes back for amNoWhere or a
// missing node or object. Except for amAddChildLast, the parent is not opened.
TTreeNode* TVTObjectTree::InsertNodeObject(TTreeNode* node, TVTNodeAttachMode mode, IInterface* object) {
  if (!node || !object || mode == amNoWhere) return nullptr;
  if (mode == amAddChildLast) return AddChildObject(node, object);
  QStandardItem* parent = node;
  int row = 0;
  if (mode != amAddChildFirst) {
    // parent() is null for a top row, whose real parent is the model's invisible root.
    parent = node->parent() ? node->parent() : FModel->invisibleRootItem();
    row = node->row() + (mode == amInsertAfter ? 1 : 0);
  }
  auto* inserted = new TObjectTreeNode;
  parent->insertRow(row, inserted);
  FillNode(inserted, object);
  return inserted;
}

void TVTObjectTree::FillNode(TTreeNode* node, IInterface* object) {
  node->setData(QVariant::fromValue(IdentityOf(object)), kObjectRole);
  // Has to precede UpdateChannelState below, which finds the nodes to enable or disable through
  // this map.
  FNodesOfObject[Identity(object)] << node;
  node->setEditable(bool(QueryAs<ISource>(object)));
  node->setData(-1, kColorRole);
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object);
  node->setText(NodeText(object));
  SetNodeImage(node, named ? named->GetImageIndex() : -1);
  // One reference for each node, matched by one Remove in FreeNode, so an object shown twice stays
  // referenced until its second node goes.
  FObjectReferences->Add(object);
  if (ISettings* settings = SubscribeChannel(object)) UpdateChannelState(settings);
  SubscribeInstrument(object);
  const bool listened = QueryAs<ISignal>(object) || QueryAs<IKXDevice>(object) ||
                        QueryAs<IStandaloneInstrument>(object) || QueryAs<IStandaloneInstrumentsMonitor>(object);
  // Connecting can fail, and other kinds of object are not listened to at all. The stored result
  // makes FreeNode disconnect only what was connected here.
  node->setData(listened && Succeeded(FEventSink->TryConnect(object)), kEventsRole);
}

void TVTObjectTree::DeleteNode(TTreeNode* node) {
  // The category nodes are held in members for the tree's whole life, so a request to delete one
  // is ignored.
  if (node && !IsCategoryNode(node)) FreeNode(node, false);
}

// objectGoing says that the node's object is itself being removed. The references then drop its
// entries themselves, and the tree must neither remove them nor dispose of the object again.
void TVTObjectTree::FreeNode(TTreeNode* node, bool objectGoing) {
  if (FDragOverNode == node) FDragOverNode = nullptr;
  // Out of the model first: giving up a last reference announces the object's removal, which
  // must no longer find these nodes.
  QStandardItem* parent = node->parent() ? node->parent() : FModel->invisibleRootItem();
  std::unique_ptr<QStandardItem> owned(parent->takeRow(node->row()).value(0));
  // Objects the tree owns go with their nodes, after the nodes are gone; a contained object
  // (a channel, an output) belongs to its container.
  std::vector<ComPtr<IHideNotify>> disposed;
  // Undoes FillNode for one node. It returns false throughout, so that WalkNodes goes on to the
  // last descendant.
  const auto release = [&](QStandardItem* each) {
    IInterface* object = NodeObject(each);
    if (!object) return false;
    // Only the top node's object is going. Its descendants are released in the ordinary way even
    // when objectGoing is set.
    const bool going = objectGoing && each == node;
    if (FOwnsObjects && !going && !QueryAs<IContainedObject>(object))
      if (ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(object)) disposed.push_back(std::move(hide));
    // Forgetting the node comes before the subscriptions and the reference are given up, so that a
    // notice sent during those steps no longer finds it.
    ForgetNode(each, object);
    if (each->data(kEventsRole).toBool()) FEventSink->Disconnect(object);
    UnsubscribeChannel(object);
    UnsubscribeInstrument(object);
    UnsubscribeMonitor(object);
    // The last step for this node: it may give up the last reference, while the calls above still
    // query the object.
    if (!going) FObjectReferences->Remove(object);
    return false;
  };
  // WalkNodes visits only what is below the node, so the node itself is released separately. This
  // must happen while the items still exist.
  release(node);
  WalkNodes(node, release);
  // takeRow hands over the top item only; its children go with it.
  owned.reset();
  for (const ComPtr<IHideNotify>& object : disposed) object->HideNotify();
}

void TVTObjectTree::ObjectRemoving(IInterface* object) {
  // A node may show its object more than once; the references count each showing and drop
  // the going object's own entries themselves.
  while (TTreeNode* found = FindNodeOf(object)) FreeNode(found, true);
}

// The list is returned by value, so a caller's loop is not upset when FillNode or ForgetNode
// changes the list in the map.
QList<TTreeNode*> TVTObjectTree::NodesOf(IInterface* object) const {
  if (!object) return {};
  const auto entry = FNodesOfObject.find(Identity(object));
  return entry == FNodesOfObject.end() ? QList<TTreeNode*>() : entry->second;
}

// Expects the identity pointer a node stores, as it searches without calling Identity. An entry
// that becomes empty is erased, so no key outlives the object's last node.
void TVTObjectTree::ForgetNode(TTreeNode* node, IInterface* object) {
  const auto entry = FNodesOfObject.find(object);
  if (entry == FNodesOfObject.end()) return;
  entry->second.removeOne(node);
  if (entry->second.isEmpty()) FNodesOfObject.erase(entry);
}

void TVTObjectTree::ObjectChanged(IInterface* object, uint32_t changes) {
  // Data arrives far more often than anything a node shows changes: such news costs one test.
  if (!(changes & (change::General | change::Color | change::Outputs))) return;
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object);
  for (TTreeNode* node : NodesOf(object)) {
    if (named && (changes & change::General)) node->setText(NodeText(object));
    // An object's own colour shows through its image, so the index is asked for again. The mark
    // set by SetColor is separate and stays.
    if (named && (changes & change::Color)) SetNodeImage(node, named->GetImageIndex());
  }
  // The nodes are looked up again here, after their texts and images are up to date.
  if ((changes & change::Outputs) && QueryAs<ISourceContainer>(object))
    for (TTreeNode* node : NodesOf(object)) RefreshOutputs(node, object);
}

void TVTObjectTree::RefreshOutputs(TTreeNode* node, IInterface* object) {
  const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
  if (!container) return;
  const int32_t count = container->GetOutputCount();
  const bool simple = ShowsOutputs(container.get());
  // Two cases act. More outputs than rows adds the missing nodes; a container that no longer shows
  // its outputs loses its rows, last one first. In other cases the rows stay, and a node whose
  // object is removed leaves through ObjectRemoving.
  if (count > node->rowCount() && simple) {
    // Outputs before each shown one are inserted in front of it, the rest appended.
    int32_t p = 0;
    // With A and C shown and outputs A, B, C: A matches at p = 0, C is found at q = 2, so B is
    // inserted at row 1 and C moves to row 2. Outputs after the last match are appended below.
    for (int row = 0; row < node->rowCount() && p < count; ++row) {
      IInterface* shown = NodeObject(node->child(row));
      int32_t q = p;
      while (q < count && !SameObject(container->GetOutput(q).get(), shown)) ++q;
      // A shown object that is not among the remaining outputs is passed over; p stays, so the
      // next row is compared from the same output.
      if (q == count) continue;
      // row advances with each insertion and ends on the shown node that was pushed down, so the
      // outer loop continues behind it.
      for (; p < q; ++p, ++row) {
        auto* inserted = new TObjectTreeNode;
        node->insertRow(row, inserted);
        FillNode(inserted, QueryAs<IInterface>(container->GetOutput(p).get()).get());
      }
      p = q + 1;
    }
    for (; p < count; ++p) AddChildObject(node, QueryAs<IInterface>(container->GetOutput(p).get()).get());
    expand(node->index());
  } else if (count <= node->rowCount() && !simple) {
    while (node->rowCount() > 0) FreeNode(node->child(node->rowCount() - 1), false);
  }
}

void TVTObjectTree::InstrumentChannelsChanged(IInterface* instrument, uint32_t changes) {
  if (changes & channel_list_change::Channels)
    for (TTreeNode* node : NodesOf(instrument)) RefreshOutputs(node, instrument);
}

void TVTObjectTree::SubscribeInstrument(IInterface* object) {
  // A generator that is also an instrument keeps to its generator node.
  if (QueryAs<IFunctionGenerator>(object)) return;
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object);
  if (!instrument) return;
  // Handler and list entry are added once per node, and UnsubscribeInstrument takes back one of
  // each. Monitors differ: they have one handler for all their nodes.
  instrument->OnChannelListChanged().Add(this, &TVTObjectTree::InstrumentChannelsChanged);
  FInstruments.push_back(instrument.get());
}

// A generator was never entered by SubscribeInstrument, so it is not found here and its event is
// left alone.
void TVTObjectTree::UnsubscribeInstrument(IInterface* object) {
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object);
  const auto entry = std::find(FInstruments.begin(), FInstruments.end(), instrument.get());
  if (!instrument || entry == FInstruments.end()) return;
  FInstruments.erase(entry);
  instrument->OnChannelListChanged().Remove(this, &TVTObjectTree::InstrumentChannelsChanged);
}

// Returns the settings listened to, or null if the object is no channel or has none. The plain
// pointer stays valid because FChannelSettings holds a counted one.
ISettings* TVTObjectTree::SubscribeChannel(IInterface* object) {
  const ComPtr<IChannel> channel = QueryAs<IChannel>(object);
  const ComPtr<ISettings> settings = channel ? QueryAs<ISettings>(channel->GetNextChannelSettings().get()) : nullptr;
  if (!settings) return nullptr;
  settings->AddChangeHandler({this, &TVTObjectTree::ChannelSettingsChanged});
  FChannelSettings.emplace_back(Identity(object), settings);
  return settings.get();
}

void TVTObjectTree::UnsubscribeChannel(IInterface* object) {
  IInterface* identity = Identity(object);
  const auto entry = std::find_if(FChannelSettings.begin(), FChannelSettings.end(),
                                  [identity](const auto& each) { return each.first == identity; });
  if (entry == FChannelSettings.end()) return;
  // Erasing the entry may drop the tree's only reference to the settings, so this copy keeps them
  // alive for RemoveChangeHandler.
  const ComPtr<ISettings> settings = entry->second;
  FChannelSettings.erase(entry);
  // The handler is one per settings object: it goes with the last node that listens.
  if (std::none_of(FChannelSettings.begin(), FChannelSettings.end(),
                   [&](const auto& each) { return each.second.get() == settings.get(); }))
    settings->RemoveChangeHandler({this, &TVTObjectTree::ChannelSettingsChanged});
}

// A static callback: data is the tree that was passed when the handler was added. Changes to other
// channel settings end at the mask test.
void TVTObjectTree::ChannelSettingsChanged(void* data, IInterface* sender, uint64_t mask) {
  if (mask & kChannelStateChanges)
    static_cast<TVTObjectTree*>(data)->UpdateChannelState(QueryAs<ISettings>(sender).get());
}

void TVTObjectTree::UpdateChannelState(ISettings* settings) {
  const ComPtr<IChannelSettings> channel = QueryAs<IChannelSettings>(settings);
  if (!channel) return;
  // A channel that can be switched on from its node stays usable while it is off.
  const bool enabled = channel->GetEnabled() || (settings->GetSupportsSet() & SettingBit(scope_setting::Enabled));
  // The settings' controller is the channel whose nodes are wanted. A channel that is off and
  // cannot be switched on is greyed; one that is off but lists Enabled among its settable values
  // is not.
  for (TTreeNode* node : NodesOf(settings->GetController().get())) node->setEnabled(enabled);
}

void TVTObjectTree::RenameNode(TTreeNode* node, const QString& name, int column) {
  // FillNode makes only sources editable, so this also refuses names for categories, pure sinks
  // and monitors.
  if (!node || !node->isEditable()) return;
  // This text remains only if the object is not a TKXObject. Otherwise it is replaced below by
  // what NodeText reports after the setter has run.
  node->setText(name);
  // The object's own setter decides what it takes; the node shows what it took.
  const ComPtr<IInterface> target = ObjectOf(node);
  if (auto* object = dynamic_cast<TKXObject*>(QueryAs<IKXObject>(target.get()).get())) {
    // A channel keeps its own name; what the user calls it is its alias.
    if (QueryAs<IChannel>(target.get()))
      object->SetAlias(name);
    else
      object->SetName(name);
    node->setText(NodeText(target.get()));
  }
  if (OnEdited) OnEdited(this, node, column);
}

TTreeNode* TVTObjectTree::FindNodeOf(IInterface* object) const {
  const QList<TTreeNode*> nodes = NodesOf(object);
  // The map lists nodes in the order they were added, which moves and insertions can make differ
  // from tree order. With two or more nodes the topmost is found by path; with none, value(0)
  // gives null.
  if (nodes.size() < 2) return nodes.value(0);
  return *std::min_element(nodes.begin(), nodes.end(),
                           [](const TTreeNode* a, const TTreeNode* b) { return TreePathOf(a) < TreePathOf(b); });
}

ComPtr<IInterface> TVTObjectTree::ObjectOf(const TTreeNode* node) const {
  if (!node) return nullptr;
  // The node exists only while its object is referenced, so the pointer is alive.
  return ComPtr<IInterface>(NodeObject(node));
}

// Below the last row indexAt gives an invalid index, for which the model returns null. The drop
// code takes that as no target.
TTreeNode* TVTObjectTree::NodeAt(const QPoint& point) const { return FModel->itemFromIndex(indexAt(point)); }

QRect TVTObjectTree::NodeRect(const TTreeNode* node) const { return node ? visualRect(node->index()) : QRect(); }

QList<TTreeNode*> TVTObjectTree::SelectedNodes() const {
  QModelIndexList indexes = selectionModel()->selectedIndexes();
  QList<TTreeNode*> nodes;
  // Tree order: walk the tree and keep the selected ones.
  WalkNodes(FModel->invisibleRootItem(), [&](QStandardItem* node) {
    if (indexes.contains(node->index())) nodes << node;
    return false;
  });
  return nodes;
}

// Category nodes have no object and are left out, so this list can be shorter than the list of
// selected nodes.
TInterfaceList TVTObjectTree::GetSelectedObjects() const {
  TInterfaceList objects;
  for (TTreeNode* node : SelectedNodes())
    if (ComPtr<IInterface> object = ObjectOf(node)) objects << object;
  return objects;
}

void TVTObjectTree::SelectNode(TTreeNode* node, bool extend) {
  if (!node) return;
  selectionModel()->select(node->index(), extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
  // The current index decides where keyboard movement starts. NoUpdate keeps this call from
  // altering the selection made just before.
  selectionModel()->setCurrentIndex(node->index(), QItemSelectionModel::NoUpdate);
}

int32_t TVTObjectTree::GetColor(const TTreeNode* node) const { return node ? node->data(kColorRole).toInt() : -1; }

// A marked node is bold and coloured; -1 restores the normal font weight and the default brush. An
// unchanged colour returns early and sends no change signals.
void TVTObjectTree::SetColor(TTreeNode* node, int32_t color) {
  if (!node || GetColor(node) == color) return;
  node->setData(color, kColorRole);
  QFont font = node->font();
  font.setBold(color != -1);
  node->setFont(font);
  node->setForeground(color == -1 ? QBrush() : QBrush(MarkColor(color)));
}

void TVTObjectTree::MoveNode(TTreeNode* node, TTreeNode* target, bool before) {
  // Only siblings can change places. Two top rows both have a null parent and therefore count as
  // siblings.
  if (!node || !target || node == target || node->parent() != target->parent()) return;
  QStandardItem* parent = node->parent() ? node->parent() : FModel->invisibleRootItem();
  // The view forgets the selection and expansion of a row that is taken out, so both are noted
  // first and restored afterwards.
  const bool wasSelected = selectionModel()->isSelected(node->index());
  const bool wasExpanded = isExpanded(node->index());
  QList<QStandardItem*> row = parent->takeRow(node->row());
  // The target's row is read after the node was taken out, so it already allows for the gap.
  // Moving A behind C in A, B, C: C is then row 1, and A goes in at row 2.
  parent->insertRow(target->row() + (before ? 0 : 1), row);
  if (wasExpanded) expand(node->index());
  if (wasSelected) selectionModel()->select(node->index(), QItemSelectionModel::Select);
}

void TVTObjectTree::MoveObjectByUser(IInterface* object, IInterface* target, bool before) {
  TTreeNode* node = FindNodeOf(object);
  TTreeNode* targetNode = FindNodeOf(target);
  // MoveNode would refuse the same cases silently. They are tested here so that OnObjectMoved is
  // not told of a move that did not happen.
  if (!node || !targetNode || node->parent() != targetNode->parent() || node == targetNode) return;
  MoveNode(node, targetNode, before);
  if (OnObjectMoved) OnObjectMoved(this, ObjectOf(node).get(), ObjectOf(targetNode).get(), before);
}

// The nodes must share one parent and must not be top rows. Channels and outputs are contained
// objects, whose order belongs to their container, so they cannot be reordered.
bool TVTObjectTree::CanReorder(const QList<TTreeNode*>& nodes) const {
  if (nodes.isEmpty()) return false;
  for (TTreeNode* node : nodes)
    if (!node || !node->parent() || node->parent() != nodes.first()->parent() ||
        QueryAs<IContainedObject>(ObjectOf(node).get()))
      return false;
  return true;
}

void TVTObjectTree::DropNodes(const QList<TTreeNode*>& nodes, TTreeNode* target) {
  if (!target || !CanReorder(nodes) || nodes.first()->parent() != target->parent() || nodes.contains(target)) return;
  // If at least one dragged node stands above the target, all land behind it, otherwise in front.
  // In A, B, C, D, dropping A and B on D gives C, D, A, B; dropping D on B gives A, D, B, C.
  const bool after =
      std::any_of(nodes.begin(), nodes.end(), [&](TTreeNode* node) { return node->row() < target->row(); });
  TTreeNode* anchor = target;
  bool before = !after;
  for (TTreeNode* node : nodes) {
    const ComPtr<IInterface> object = ObjectOf(node), anchorObject = ObjectOf(anchor);
    MoveNode(node, anchor, before);
    if (OnObjectMoved) OnObjectMoved(this, object.get(), anchorObject.get(), before);
    // Each further node goes directly behind the one just moved, which keeps the dragged nodes in
    // the order of the drag.
    anchor = node;
    before = false;
  }
}

QList<TTreeNode*> TVTObjectTree::NodesOfDrag(const TObjectDrag& drag) const {
  QList<TTreeNode*> nodes;
  for (const ComPtr<IInterface>& object : drag.ObjectList()) {
    TTreeNode* node = FindNodeOf(object.get());
    // One object without a node here, such as one dragged from elsewhere, empties the whole
    // result, and CanReorder then refuses the drop.
    if (!node) return {};
    nodes << node;
  }
  return nodes;
}

bool TVTObjectTree::CanDropObjects(const TObjectDrag& drag, TTreeNode* target, bool ctrl) const {
  if (!target) return false;
  if (ctrl) {
    const QList<TTreeNode*> nodes = NodesOfDrag(drag);
    return CanReorder(nodes) && nodes.first()->parent() == target->parent() && !nodes.contains(target);
  }
  const ComPtr<IInterface> object = ObjectOf(target);
  // The kinds are tested in the same order as in DropObjects. Both have to agree, or a drop would
  // be judged by one rule and carried out by another.
  if (const ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(object.get()))
    return CanLoadGeneratorDataFrom(generator.get(), drag);
  if (const ComPtr<ICombiInstrument> combined = QueryAs<ICombiInstrument>(object.get())) {
    if (drag.GetObjectCount() == 0) return false;
    for (const ComPtr<IInterface>& each : drag.ObjectList()) {
      const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(each.get());
      // A single object that is no instrument or cannot be added refuses the whole drag, so no
      // part of it is added.
      if (!instrument || !combined->CanAdd(instrument.get())) return false;
    }
    return true;
  }
  const ComPtr<ISink> sink = QueryAs<ISink>(object.get());
  // A target that is also a source, such as a processing block with an output of its own, takes no
  // sources by dropping.
  if (!sink || QueryAs<ISource>(object.get())) return false;
  TInterfaceList sources;
  drag.GetSources(sources);
  if (sources.isEmpty()) return false;
  const int32_t max = sink->GetMaxSourceCount(), count = sink->GetSourceCount();
  // An empty single-input sink takes any number: it is copied for the sources beyond the first.
  const bool emptySingle = max == 1 && count == 0;
  // A maximum of 0 means no limit. With a maximum of 4 and 3 connected, one more source fits and a
  // drag of two is refused.
  if (max != 0 && !emptySingle && max - count < sources.size()) return false;
  for (const ComPtr<IInterface>& each : sources) {
    const ComPtr<ISource> source = QueryAs<ISource>(each.get());
    // Both sides are asked, since the sink may accept a source that itself declines the sink.
    if (!source || !sink->Compatible(source.get()) || !source->Compatible(sink.get())) return false;
  }
  return true;
}

void TVTObjectTree::DropObjects(const TObjectDrag& drag, TTreeNode* target, bool ctrl) {
  // Tested again with the state at the moment of the drop, because dragMoveEvent keeps its answer
  // while the pointer stays on one node.
  if (!CanDropObjects(drag, target, ctrl)) return;
  if (ctrl) {
    DropNodes(NodesOfDrag(drag), target);
    return;
  }
  const ComPtr<IInterface> object = ObjectOf(target);
  if (const ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(object.get())) {
    LoadDraggedSourceData(generator.get(), drag);
    return;
  }
  if (const ComPtr<ICombiInstrument> combined = QueryAs<ICombiInstrument>(object.get())) {
    for (const ComPtr<IInterface>& each : drag.ObjectList()) combined->Add(QueryAs<IInstrument>(each.get()).get());
    return;
  }
  const ComPtr<ISink> sink = QueryAs<ISink>(object.get());
  TInterfaceList sources;
  drag.GetSources(sources);
  // Three sources dropped on an empty single-input sink: the first connects to the sink itself,
  // each of the other two to a fresh clone.
  const bool copies = sources.size() > 1 && sink->GetMaxSourceCount() == 1;
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const ComPtr<ISource> source = QueryAs<ISource>(sources[i].get());
    ComPtr<ISink> into = sink;
    if (copies && i > 0) {
      const ComPtr<ISignal> original = QueryAs<ISignal>(sink.get());
      const ComPtr<ISignal> clone = original ? original->Clone(false) : nullptr;
      // If the sink is no signal or gives no clone, into is null and this source is left
      // unconnected, while the loop goes on.
      into = QueryAs<ISink>(clone.get());
    }
    if (into) into->ConnectSource(source.get());
  }
}

void TVTObjectTree::startDrag(Qt::DropActions) {
  // Category and monitor nodes stay where they are; only objects below them travel.
  QList<TTreeNode*> nodes;
  for (TTreeNode* node : SelectedNodes())
    if (node->parent() && ObjectOf(node)) nodes << node;
  if (nodes.isEmpty()) return;
  // With Ctrl held the drop could only be a reordering, so nodes that cannot be reordered do not
  // start a drag at all.
  if ((QApplication::keyboardModifiers() & Qt::ControlModifier) && !CanReorder(nodes)) return;
  auto objects = std::make_shared<TObjectDrag>(this);
  for (TTreeNode* node : nodes) objects->AddObject(ObjectOf(node).get());
  auto* drag = new QDrag(this);
  drag->setMimeData(new TObjectDragMimeData(std::move(objects)));
  // exec returns when the drag has ended, by a drop or by cancelling, so the line after it clears
  // the hover state in both cases.
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::LinkAction);
  FDragOverNode = nullptr;
}

void TVTObjectTree::dragEnterEvent(QDragEnterEvent* event) {
  // Forgetting the last node makes the first move of this drag test its target afresh.
  FDragOverNode = nullptr;
  if (ObjectDragOf(event->mimeData()))
    event->acceptProposedAction();
  else
    QTreeView::dragEnterEvent(event);
}

void TVTObjectTree::dragMoveEvent(QDragMoveEvent* event) {
  const TObjectDrag* drag = ObjectDragOf(event->mimeData());
  if (!drag) {
    QTreeView::dragMoveEvent(event);
    return;
  }
  TTreeNode* target = NodeAt(event->position().toPoint());
  // CanDropObjects queries many objects, so it runs only when the pointer reaches another node.
  // Empty space is tested on each move, but a null target is refused at once.
  if (target != FDragOverNode || !target) {
    FDragOverNode = target;
    // Set before the test, so that an exception inside it leaves the drop refused.
    FLastDragOverAccept = false;
    ReportExceptions(
        [&] { FLastDragOverAccept = CanDropObjects(*drag, target, event->modifiers() & Qt::ControlModifier); });
  }
  if (FLastDragOverAccept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVTObjectTree::dragLeaveEvent(QDragLeaveEvent* event) {
  FDragOverNode = nullptr;
  QTreeView::dragLeaveEvent(event);
}

void TVTObjectTree::dropEvent(QDropEvent* event) {
  FDragOverNode = nullptr;
  const TObjectDrag* drag = ObjectDragOf(event->mimeData());
  // The model never moves rows itself: the tree moves its nodes and tells the owner.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (!drag) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  TTreeNode* target = NodeAt(event->position().toPoint());
  // Exceptions are reported here, as they must not pass through Qt's event handling.
  ReportExceptions([&] { DropObjects(*drag, target, ctrl); });
}

void TVTObjectTree::ContextPopup(const QPoint& mousePos, const QPoint& globalPos) {
  FPopupMenu->clear();
  // handled starts as true, so the tree's own menu opens only if OnContextPopup sets it to false
  // and has filled FPopupMenu, which is emptied before each call.
  bool handled = true;
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
  if (!handled && !FPopupMenu->isEmpty()) FPopupMenu->popup(globalPos);
}

void TVTObjectTree::contextMenuEvent(QContextMenuEvent* event) {
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  // A menu opened from the keyboard has no mouse position; OnContextPopup receives (-1, -1) to
  // tell the cases apart.
  ContextPopup(keyboard ? QPoint(-1, -1) : event->pos(), event->globalPos());
  event->accept();
}

void TVTObjectTree::mouseDoubleClickEvent(QMouseEvent* event) {
  // The owner comes first: when OnDblClick returns true, neither the default action nor the base
  // class sees the double click.
  if (OnDblClick && OnDblClick(this)) return;
  const ComPtr<IKxInterfaceItemList> items = AppUIItems().GetUIItemsFor(GetSelectedObjects(), this);
  if (ExecuteDefaultAction(items.get())) return;
  QTreeView::mouseDoubleClickEvent(event);
}

void TVTObjectTree::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, event->modifiers(), at.x(), at.y());
}

void TVTObjectTree::keyPressEvent(QKeyEvent* event) {
  // The base class handles the key first. Ctrl+Insert and Shift+Insert then count as copy and
  // paste beside the platform's own keys, with the modifiers compared exactly.
  QTreeView::keyPressEvent(event);
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool copy =
      event->matches(QKeySequence::Copy) || (event->key() == Qt::Key_Insert && mods == Qt::ControlModifier);
  const bool paste =
      event->matches(QKeySequence::Paste) || (event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier);
  if (copy && OnCopy) OnCopy(this);
  if (paste && OnPaste) OnPaste(this);
}

// True means that an action of that name was found and run, not that it had an effect. A null
// list, an unknown name or an item that is no action gives false.
bool ExecuteInterfaceItemAction(const QString& name, IKxInterfaceItemList* list) {
  const int32_t index = list ? IndexOfInterfaceItem(list, name) : -1;
  const ComPtr<IKxAction> action = index < 0 ? nullptr : QueryAs<IKxAction>(list->GetInterfaceItem(index).get());
  if (!action) return false;
  action->Execute();
  return true;
}

bool ExecuteObjectAction(const QString& name, IInterface* object) {
  // The object itself must offer an item list; for null or another object nothing runs and the
  // result is false.
  const ComPtr<IKxInterfaceItemList> list = QueryAs<IKxInterfaceItemList>(object);
  return list && ExecuteInterfaceItemAction(name, list.get());
}

bool ExecuteDefaultAction(IKxInterfaceItemList* list) {
  if (!list) return false;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = list->GetInterfaceItem(i);
    // Items of other categories are skipped, and so is one of category 10000 that is no action.
    // The first that is an action runs and ends the search.
    if (!item || item->GetCategory() != 10000) continue;
    if (const ComPtr<IKxAction> action = QueryAs<IKxAction>(item.get())) {
      action->Execute();
      return true;
    }
  }
  return false;
}
