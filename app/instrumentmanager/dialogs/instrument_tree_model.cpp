/*
 * Keeps a tree of nodes in step with a device list and with the events of network servers, and
 * answers Qt's item model calls from it. A new list item leads to the node of its location, found
 * or created, and is put on that node or below it. Server events repaint, fold, hide or delete the
 * server's node. A single-instrument server carries its one instrument on its own node and gets
 * child nodes once a second one arrives. The followed list and its items are held as plain
 * pointers, so both must live until they are unfollowed or removed.
 */
#include "instrumentmanager/dialogs/instrument_tree_model.h"

#include "binding/device_locations.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/instrument_images.h"
#include "core/resources/kx_strings.h"
#include "core/routines/string_routines.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "instrumentmanager/dialogs/wifi_access_point_names.h"
#include "instrumentmanager/standalone/instrument_web_routines.h"
#include "instruments/model_product_ids.h"
#include "objectmodel/values/text_format.h"
#include "signals/devices/device_list.h"

#include <QJsonDocument>
#include <algorithm>
#include <QJsonObject>
#include <QPixmap>

namespace {
constexpr uint32_t kLocalImage = 204;
constexpr uint32_t kServerImage = 205;

struct TTreeColumn {
  uint32_t TitleID;  // 0: no title
  int Width;
};
// One row for each column, in column order; headerData and TreeColumnWidth index it directly.
// Column 3, for example, is the address column with a width of 100.
constexpr TTreeColumn kTreeColumns[TInstrumentTreeModel::kColumnCount] = {{0, 300},
                                                                          {KXID_STATUS, 150},
                                                                          {KXID_INSTRUMENT_COLUMN_EMPTY, 75},
                                                                          {KXID_ELEMENT_ADDRESS, 100},
                                                                          {KXID_DESCRIPTION, 250}};

struct TServerStatusLook {
  uint32_t TextID;
  int32_t Image;
};
// Indexed by the status value, so the rows must stay in the order of the status enum.
constexpr TServerStatusLook kServerStatusLooks[] = {{KXID_SERVER_DISCONNECTED, 210},
                                                    {KXID_SERVER_CONNECTING, 209},
                                                    {KXID_CONNECTED, 208},
                                                    {KXID_SERVER_DISCONNECTING, 211}};

TServerStatusLook StatusLook(TLibKorvexDeviceLocationServerStatus status) {
  // A status of 4 or more is past the table and gives the undefined text with image -1, which
  // data() shows as no icon.
  return status < std::size(kServerStatusLooks) ? kServerStatusLooks[status] : TServerStatusLook{KXID_UNDEFINED, -1};
}

// The hardware library tells most failed connects by the unknown code alone.
constexpr uint32_t kServerErrorTextIDs[] = {KXID_NONE,
                                            KXID_SERVER_NOT_REACHED,
                                            KXID_CONNECTION_REFUSED,
                                            KXID_NETWORK_UNREACHABLE,
                                            KXID_CONNECTION_TIMED_OUT,
                                            KXID_HOSTNAME_LOOKUP_FAILED};

// Accepts null, so the result of NodeServer can be passed on without a test.
bool IsSingleServer(ILibKorvexDeviceLocationServer* server) { return server && server->IsSingleDeviceServer(); }

// Collects the nodes below parent depth first; parent itself is not added. The pointers are a
// snapshot and go stale as soon as a node is deleted.
void ForEachNode(const TInstrumentNode& parent, std::vector<TInstrumentNode*>& out) {
  for (const std::unique_ptr<TInstrumentNode>& child : parent.Children) {
    out.push_back(child.get());
    ForEachNode(*child, out);
  }
}
}  // namespace

Qt::CheckState InitialCheckState(const TCustomDeviceListItem& item) {
  // An item that is open and can still be opened is shown as partly checked; one that is open and
  // cannot be opened again is shown as checked.
  if (item.IsOpen()) return item.CanOpen() ? Qt::PartiallyChecked : Qt::Checked;
  return Qt::Unchecked;
}

bool IsDeviceUnavailable(const TCustomDeviceListItem& item) { return !item.IsOpen() && !item.CanOpen(); }

QString ServerAliasKey(ILibKorvexDeviceLocationServer& server) {
  if (!server.HasStandaloneSupport() || server.Description().isEmpty()) return {};
  const QJsonDocument document = QJsonDocument::fromJson(server.Description().toUtf8());
  if (!document.isObject()) return {};
  const QJsonObject object = document.object();
  if (!object.contains(QStringLiteral("name_short")) || !object.contains(QStringLiteral("serial_number"))) return {};
  const QJsonValue serial = object.value(QStringLiteral("serial_number"));
  // JSON numbers are doubles. Going through qint64 keeps all digits: 12345678 stays 12345678,
  // where formatting the double directly would give 1.23457e+07.
  const QString serialText = serial.isDouble() ? QString::number(qint64(serial.toDouble())) : serial.toString();
  return object.value(QStringLiteral("name_short")).toString() + u'(' + serialText + u')';
}

QString ServerDescriptionText(ILibKorvexDeviceLocationServer& server) {
  const QString description = server.Description();
  // Looks only at the first character and parses nothing, so any description that begins with a
  // brace gives an empty result.
  return description.startsWith(u'{') ? QString() : description;
}

QString ServerErrorMessage(ILibKorvexDeviceLocationServer& server) {
  const uint32_t error = server.LastError();
  // The error code is the index: code 2 gives KXID_CONNECTION_REFUSED, and 6 or more falls back to
  // KXID_UNDEFINED.
  const uint32_t errorText = error < std::size(kServerErrorTextIDs) ? kServerErrorTextIDs[error] : KXID_UNDEFINED;
  return FormatText(UIString(KXID_SERVER_CONNECT_FAILED), {server.URL(), UIString(errorText)});
}

ComPtr<ILibKorvexDeviceLocationServer> NodeServer(const TInstrumentNode& node) {
  return QueryAs<ILibKorvexDeviceLocationServer>(node.Data.Location.get());
}

TInstrumentTreeModel::TInstrumentTreeModel(QObject* parent)
    : QAbstractItemModel(parent),
      FAliasesListener(DeviceAliaser().AddAliasesChangedListener([this] { AliasesChanged(); })) {}

// The aliaser, the list and the servers all hold callbacks into this object, so each registration
// is taken back here while the nodes still exist.
TInstrumentTreeModel::~TInstrumentTreeModel() {
  DeviceAliaser().RemoveAliasesChangedListener(FAliasesListener);
  StopFollowing();
  for (TInstrumentNode* node : AllNodes()) Unsubscribe(node);
}

// Leaves the previous list first, but nodes already made for its items stay in the tree. With null
// the model follows no list.
void TInstrumentTreeModel::Follow(TCustomDeviceList* list) {
  StopFollowing();
  FList = list;
  if (!list) return;
  list->OnItemAdded.Add(this, &TInstrumentTreeModel::DeviceListItemAdded);
  list->OnItemRemoved.Add(this, &TInstrumentTreeModel::DeviceListItemRemoved);
  list->OnItemCanOpenChanged.Add(this, &TInstrumentTreeModel::DeviceListItemCanOpenChanged);
  // Items already in the list take the same path as later arrivals. An item that has a node is
  // ignored there, so seeing one twice adds nothing.
  for (int32_t i = 0; i < list->Items().Count(); ++i) DeviceListItemAdded(list, list->Items().Item(i));
}

void TInstrumentTreeModel::StopFollowing() {
  if (!FList) return;
  FList->OnItemAdded.Remove(this, &TInstrumentTreeModel::DeviceListItemAdded);
  FList->OnItemRemoved.Remove(this, &TInstrumentTreeModel::DeviceListItemRemoved);
  FList->OnItemCanOpenChanged.Remove(this, &TInstrumentTreeModel::DeviceListItemCanOpenChanged);
  FList = nullptr;
}

void TInstrumentTreeModel::SetServerConnecting(ComPtr<ILibKorvexDeviceLocationServer> server) {
  FServerConnecting = std::move(server);
}

std::vector<TInstrumentNode*> TInstrumentTreeModel::AllNodes() const {
  std::vector<TInstrumentNode*> nodes;
  ForEachNode(FRoot, nodes);
  return nodes;
}

bool TInstrumentTreeModel::AnyChecked() const {
  for (TInstrumentNode* node : AllNodes())
    if (node->HasCheckBox && node->CheckState == Qt::Checked) return true;
  return false;
}

// The view hears of the new row while the node still has its default data. AddDeviceChild,
// AddAccessPointNode and GetLocationNode therefore fill it in afterwards and repaint it through
// SetNodeDevice. A position past the end appends.
TInstrumentNode* TInstrumentTreeModel::InsertNode(TInstrumentNode* parent, size_t position) {
  position = std::min(position, parent->Children.size());
  beginInsertRows(parent == &FRoot ? QModelIndex() : IndexOf(parent), int(position), int(position));
  auto node = std::make_unique<TInstrumentNode>();
  node->Parent = parent;
  TInstrumentNode* added = node.get();
  parent->Children.insert(parent->Children.begin() + ptrdiff_t(position), std::move(node));
  endInsertRows();
  return added;
}

// Removes the node with everything below it. Null is ignored; any other node must be in the tree
// and must not be the root, since its Parent is used.
void TInstrumentTreeModel::DeleteNode(TInstrumentNode* node) {
  if (!node) return;
  std::vector<TInstrumentNode*> gone{node};
  ForEachNode(*node, gone);
  // Each server node in the subtree must give up its events, and the two remembered nodes must be
  // forgotten, or they would point to freed memory after the erase.
  for (TInstrumentNode* n : gone) {
    Unsubscribe(n);
    if (n == FDemoNode) FDemoNode = nullptr;
    if (n == FNetworkRootNode) FNetworkRootNode = nullptr;
  }
  TInstrumentNode* parent = node->Parent;
  const auto it = std::find_if(parent->Children.begin(), parent->Children.end(),
                               [node](const std::unique_ptr<TInstrumentNode>& child) { return child.get() == node; });
  const int row = int(it - parent->Children.begin());
  // Qt needs the row announced while the node is still in place, so the parent's index and the row
  // are worked out before the erase.
  beginRemoveRows(parent == &FRoot ? QModelIndex() : IndexOf(parent), row, row);
  // The parent owns the node, so this frees it and its children; node must not be used from here
  // on.
  parent->Children.erase(it);
  endRemoveRows();
}

void TInstrumentTreeModel::Subscribe(TInstrumentNode* node) {
  // Unsubscribe makes the same test. A node's kind and location must therefore not change between
  // the two calls, or the events stay connected.
  if (node->Data.Kind != nkLocationLibKorvexServer) return;
  if (const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node)) {
    server->OnRemoved().Add(this, &TInstrumentTreeModel::ServerRemoved);
    server->OnStatusChanged().Add(this, &TInstrumentTreeModel::ServerStatusChanged);
  }
}

void TInstrumentTreeModel::SetNodeLocation(TInstrumentNode* node, IDeviceLocation* location) {
  // Must run while the node still holds the old location, since the server to leave is looked up
  // from it.
  Unsubscribe(node);
  node->Data.Location = location;
  Subscribe(node);
  Repaint(node);
}

void TInstrumentTreeModel::Unsubscribe(TInstrumentNode* node) {
  if (node->Data.Kind != nkLocationLibKorvexServer) return;
  if (const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node)) {
    server->OnRemoved().Remove(this, &TInstrumentTreeModel::ServerRemoved);
    server->OnStatusChanged().Remove(this, &TInstrumentTreeModel::ServerStatusChanged);
  }
}

void TInstrumentTreeModel::EnsureNetworkRootNode() {
  if (FNetworkRootNode) return;
  // The network root goes directly before the demo node, or at the end without one. With the top
  // nodes local and demo, position becomes 1 and the order is local, network, demo.
  size_t position = FRoot.Children.size();
  for (size_t i = 0; i < FRoot.Children.size(); ++i)
    if (FRoot.Children[i].get() == FDemoNode) position = i;
  FNetworkRootNode = InsertNode(&FRoot, position);
  FNetworkRootNode->Data.Kind = nkNetworkRoot;
}

TInstrumentNode* TInstrumentTreeModel::AddAccessPointNode(const QByteArray& ssid) {
  EnsureNetworkRootNode();
  TInstrumentNode* node = InsertNode(FNetworkRootNode, FNetworkRootNode->Children.size());
  node->Data.Kind = nkWiFiNetwork;
  node->Data.sSSID = ssid;
  ParseAccessPointName(node->Data);
  // Comes after the kind is set, since the kind decides whether a node without an instrument has a
  // check box.
  SetNodeDevice(node, nullptr);
  emit SelectIfNoneSelected(IndexOf(node));
  return node;
}

void TInstrumentTreeModel::MakeAccessPointNode(TInstrumentNode* node, const QByteArray& ssid) {
  // Unsubscribing needs the node's server kind.
  SetNodeLocation(node, nullptr);
  node->Data.Kind = nkWiFiNetwork;
  node->Data.sSSID = ssid;
  ParseAccessPointName(node->Data);
  SetNodeDevice(node, nullptr);
}

void TInstrumentTreeModel::MakeServerNode(TInstrumentNode* node, IDeviceLocation* server) {
  // Set first, because Subscribe does nothing for a node of another kind.
  node->Data.Kind = nkLocationLibKorvexServer;
  SetNodeLocation(node, server);
}

// Compares addresses and never reads through the pointer, so a caller may ask about a node that
// could have been deleted.
bool TInstrumentTreeModel::Contains(const TInstrumentNode* node) const {
  const std::vector<TInstrumentNode*> nodes = AllNodes();
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

void TInstrumentTreeModel::RemoveEmptyNetworkRootNode() {
  if (FNetworkRootNode && FNetworkRootNode->Children.empty()) DeleteNode(FNetworkRootNode);
}

// Returns the node of a location, matched by object identity among location and server nodes;
// access-point nodes are not matched even when they hold a location. Without a match it returns
// null, or a new node if create is set.
TInstrumentNode* TInstrumentTreeModel::GetLocationNode(IDeviceLocation* location, bool create) {
  // No location stands for the network root, which is created here even when create is false.
  if (!location) {
    EnsureNetworkRootNode();
    return FNetworkRootNode;
  }
  for (TInstrumentNode* node : AllNodes())
    if ((node->Data.Kind == nkLocation || node->Data.Kind == nkLocationLibKorvexServer) && node->Data.Location &&
        SameObject(node->Data.Location.get(), location))
      return node;
  if (!create) return nullptr;
  const ComPtr<ILibKorvexDeviceLocationServer> server = QueryAs<ILibKorvexDeviceLocationServer>(location);
  TInstrumentNode* node;
  // Local instruments go to the top, network ones below the network root, and all others to the
  // end of the top level.
  if (QueryAs<IDeviceLocationLocal>(location)) {
    node = InsertNode(&FRoot, 0);
  } else if (QueryAs<IDeviceLocationNetwork>(location)) {
    EnsureNetworkRootNode();
    node = InsertNode(FNetworkRootNode, FNetworkRootNode->Children.size());
    if (IsSingleServer(server.get())) emit SelectIfNoneSelected(IndexOf(node));
    emit ExpandFully(IndexOf(FNetworkRootNode));
  } else {
    node = InsertNode(&FRoot, FRoot.Children.size());
  }
  // Remembered so that a network root created later can be placed before it.
  if (QueryAs<IDeviceLocationDemo>(location)) FDemoNode = node;
  node->Data.Kind = server ? nkLocationLibKorvexServer : nkLocation;
  node->Data.Location = location;
  // Needs both the kind and the location set above. The visibility comes last because it depends
  // on the server and on the instrument.
  Subscribe(node);
  SetNodeDevice(node, nullptr);
  UpdateServerNodeVisibility(node);
  return node;
}

TInstrumentNode* TInstrumentTreeModel::FindDeviceNode(const TCustomDeviceListItem* item) const {
  // Without this test, null would match the first node that carries no instrument.
  if (!item) return nullptr;
  for (TInstrumentNode* node : AllNodes())
    if (node->Data.DeviceItem == item) return node;
  return nullptr;
}

// Puts an instrument on a node, or takes it off with null. The check state is always reset, so a
// caller that wants to keep it must save it before and set it again afterwards.
void TInstrumentTreeModel::SetNodeDevice(TInstrumentNode* node, TCustomDeviceListItem* item) {
  node->Data.DeviceItem = item;
  if (item) {
    node->HasCheckBox = true;
    node->CheckState = InitialCheckState(*item);
    node->Disabled = IsDeviceUnavailable(*item);
  } else {
    // Server and access-point nodes keep a check box without an instrument, so they can be ticked
    // before one shows up.
    node->HasCheckBox = node->Data.Kind == nkWiFiNetwork || node->Data.Kind == nkLocationLibKorvexServer;
    node->CheckState = Qt::Unchecked;
    node->Disabled = false;
  }
  Repaint(node);
  emit ActionsChanged();
}

void TInstrumentTreeModel::SetCheckState(TInstrumentNode* node, Qt::CheckState state) {
  node->CheckState = state;
  Repaint(node);
}

void TInstrumentTreeModel::Repaint(TInstrumentNode* node) {
  emit dataChanged(IndexOf(node, 0), IndexOf(node, kColumnCount - 1));
}

void TInstrumentTreeModel::AliasesChanged() {
  // Aliases appear only in the name column, so only column 0 is repainted.
  for (TInstrumentNode* node : AllNodes()) emit dataChanged(IndexOf(node, 0), IndexOf(node, 0));
}

TInstrumentNode* TInstrumentTreeModel::AddDeviceChild(TInstrumentNode* parent, TCustomDeviceListItem* item) {
  TInstrumentNode* child = InsertNode(parent, parent->Children.size());
  child->Data.Kind = nkDevice;
  SetNodeDevice(child, item);
  emit SelectIfNoneSelected(IndexOf(child));
  emit ExpandFully(IndexOf(parent));
  return child;
}

// Looks for the node in three steps: the node of the item's location, then a network node with the
// same serial number, and last a newly created location node.
void TInstrumentTreeModel::DeviceListItemAdded(TCustomDeviceList* /*list*/, TCustomDeviceListItem* item) {
  if (FindDeviceNode(item)) return;
  TInstrumentNode* node = GetLocationNode(item->Location.get(), false);
  if (!node && FNetworkRootNode)
    for (const std::unique_ptr<TInstrumentNode>& child : FNetworkRootNode->Children)
      if ((child->Data.Kind == nkWiFiNetwork || child->Data.Kind == nkLocationLibKorvexServer) &&
          child->Data.dwSerialNumber == item->Number) {
        node = child.get();
        // A node that has no location yet takes the item's, so NodeServer below can find the
        // server through it.
        if (!node->Data.Location) node->Data.Location = item->Location;
        break;
      }
  if (!node) node = GetLocationNode(item->Location.get(), true);
  const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
  if (IsSingleServer(server.get())) {
    // A second instrument has arrived: the one on the server's node moves to a child of its own,
    // and the new one becomes its sibling.
    if (TCustomDeviceListItem* own = node->Data.DeviceItem) {
      // Read before SetNodeDevice resets it, and put back on the child that takes over the
      // instrument.
      const Qt::CheckState state = node->CheckState;
      SetCheckState(AddDeviceChild(node, own), state);
      SetNodeDevice(node, nullptr);
      AddDeviceChild(node, item);
    } else if (!node->Children.empty()) {
      AddDeviceChild(node, item);
    } else {
      SetNodeDevice(node, item);
      // Compares the serial number stored on the node, not the item's. 0 means that nothing is
      // awaited; clearing it makes the automatic tick happen once.
      if (FWiFiMagicSerial != 0 && FWiFiMagicSerial == node->Data.dwSerialNumber) {
        SetCheckState(node, Qt::Checked);
        FWiFiMagicSerial = 0;
      } else if (FServerConnecting && SameObject(FServerConnecting.get(), server.get())) {
        SetCheckState(node, Qt::Checked);
      }
    }
    // A connected server without an instrument may have been hidden; now that it has one, it must
    // show.
    UpdateServerNodeVisibility(node);
  } else {
    AddDeviceChild(node, item);
  }
  emit ItemArrived();
}

void TInstrumentTreeModel::DeviceListItemRemoved(TCustomDeviceList* /*list*/, TCustomDeviceListItem* item) {
  TInstrumentNode* node = FindDeviceNode(item);
  if (!node) return;
  TInstrumentNode* parent = node->Parent;
  // A plain location goes together with its last instrument, so no empty location node stays
  // behind.
  if (parent != &FRoot && parent->Children.size() == 1 && parent->Data.Kind == nkLocation) {
    DeleteNode(parent);
  } else if (node->Data.Kind == nkLocationLibKorvexServer) {
    SetNodeDevice(node, nullptr);
    UpdateServerNodeVisibility(node);
  } else if (parent != &FRoot && parent->Children.size() == 2 && IsSingleServer(NodeServer(*parent).get())) {
    DeleteNode(node);
    FoldSingleServerChild(parent);
  } else {
    DeleteNode(node);
  }
  emit ActionsChanged();
}

void TInstrumentTreeModel::DeviceListItemCanOpenChanged(TCustomDeviceList* /*list*/, TCustomDeviceListItem* item) {
  TInstrumentNode* node = FindDeviceNode(item);
  if (!node) return;
  node->Disabled = IsDeviceUnavailable(*item);
  // Only a partly checked box follows the item: if it can no longer be opened but is still open it
  // becomes checked, and if it was closed it becomes unchecked. A box that is fully checked or
  // cleared keeps its state.
  if (node->CheckState == Qt::PartiallyChecked) node->CheckState = InitialCheckState(*item);
  Repaint(node);
}

void TInstrumentTreeModel::FoldSingleServerChild(TInstrumentNode* node) {
  // Does nothing unless the node is free and has exactly one child, so it can be called after any
  // change.
  if (node->Data.DeviceItem || node->Children.size() != 1 || !IsSingleServer(NodeServer(*node).get())) return;
  TInstrumentNode* child = node->Children.front().get();
  if (child->Data.Kind != nkDevice) return;
  // Saved first, because SetNodeDevice resets the state on the node. The child is deleted last, as
  // its data is still read until then.
  const Qt::CheckState state = child->CheckState;
  SetNodeDevice(node, child->Data.DeviceItem);
  SetCheckState(node, state);
  DeleteNode(child);
}

void TInstrumentTreeModel::ServerRemoved(IInterface* sender) {
  const ComPtr<IDeviceLocation> location = QueryAs<IDeviceLocation>(sender);
  // The null test matters: GetLocationNode answers null with the network root, and the whole
  // network branch would be deleted.
  if (TInstrumentNode* node = location ? GetLocationNode(location.get(), false) : nullptr) DeleteNode(node);
  RemoveEmptyNetworkRootNode();
}

void TInstrumentTreeModel::ServerStatusChanged(IInterface* sender) {
  const ComPtr<ILibKorvexDeviceLocationServer> server = QueryAs<ILibKorvexDeviceLocationServer>(sender);
  if (!server) return;
  if (TInstrumentNode* node = GetLocationNode(server.get(), false)) {
    // The server's details come with its status: an instrument listed before may belong on the node.
    FoldSingleServerChild(node);
    UpdateServerNodeVisibility(node);
    Repaint(node);
    emit ActionsChanged();
  }
  // An error is reported only once the server is disconnected, and not for the server that is
  // being connected.
  if (server->Status() == ssDisconnected && server->LastError() != seNone &&
      !(FServerConnecting && SameObject(FServerConnecting.get(), server.get())))
    emit ServerError(ServerErrorMessage(*server));
}

// Tells whether a connected single-instrument server without any listed instrument is measuring
// standalone. The answer is cached on the node because the text and icon code calls this on each
// paint and the query goes to the instrument.
bool TInstrumentTreeModel::IsStandaloneModeNode(TInstrumentNode* node) {
  const ComPtr<ILibKorvexDeviceLocationServer> server =
      node->Data.Kind == nkLocationLibKorvexServer ? NodeServer(*node) : nullptr;
  const bool candidate = IsSingleServer(server.get()) && !node->Data.DeviceItem && node->Children.empty() &&
                         server->Status() == ssConnected && server->HasStandaloneSupport();
  if (!candidate) {
    // Dropping the answer makes the next call ask again once the node qualifies.
    node->Data.StandaloneModeValid = false;
    return false;
  }
  if (!node->Data.StandaloneModeValid) {
    bool standalone = false;
    try {
      standalone = FStandaloneModeQuery && FStandaloneModeQuery(InstrumentWebHost(server->IPv4Address()));
    } catch (...) {
      // A query that raises counts as not standalone, and this answer is cached like any other.
      standalone = false;
    }
    node->Data.StandaloneMode = standalone ? simStandalone : simInstrument;
    node->Data.StandaloneModeValid = true;
  }
  return node->Data.StandaloneMode == simStandalone;
}

void TInstrumentTreeModel::UpdateServerNodeVisibility(TInstrumentNode* node) {
  if (node->Data.Kind != nkLocationLibKorvexServer) return;
  const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
  // Servers that hold several instruments are never hidden or shown from here.
  if (!IsSingleServer(server.get())) return;
  // Hidden only if the server is connected, has no instrument on or below its node, and is not
  // standalone. The standalone test stands last because it may have to query the instrument.
  const bool visible =
      node->Data.DeviceItem || !node->Children.empty() || server->Status() != ssConnected || IsStandaloneModeNode(node);
  // The signal is sent only on a real change.
  if (visible == node->Visible) return;
  node->Visible = visible;
  emit VisibilityChanged(IndexOf(node), visible);
}

QString TInstrumentTreeModel::NodeText(TInstrumentNode* node, int column) {
  const TNodeData& data = node->Data;
  const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
  switch (column) {
    case 0:
      // An instrument on the node decides its name, whatever the node's kind. Without an alias the
      // name is built as in "Name (1234)".
      if (TCustomDeviceListItem* item = data.DeviceItem) {
        const QString alias = DeviceAliaser().GetAlias(DeviceListItemDisplayName(*item));
        return alias.isEmpty() ? item->Name + QStringLiteral(" (") + QString::number(item->Number) + u')' : alias;
      }
      switch (data.Kind) {
        case nkLocation:
        case nkLocationLibKorvexServer: {
          if (!data.Location) return UIString(KXID_UNDEFINED);
          QString text;
          // The name is the first of these that is not empty: the alias, the location's own name,
          // the server's URL.
          if (server && server->HasStandaloneSupport()) {
            const QString key = ServerAliasKey(*server);
            if (!key.isEmpty()) text = DeviceAliaser().GetAlias(key);
          }
          if (text.isEmpty()) text = data.Location->GetName();
          // The default port is cut off: "host:5450" becomes "host", while "host:5451" stays as it
          // is.
          if (text.isEmpty() && server) text = WithoutSuffix(server->URL(), u':' + QString::number(kDefaultServerPort));
          return text;
        }
        case nkNetworkRoot: return UIString(KXID_NETWORK_ROOT);
        case nkWiFiNetwork:
          if (data.sDeviceName.isEmpty()) return QString::fromLocal8Bit(data.sSSID);
          return data.dwSerialNumber
                     ? data.sDeviceName + QStringLiteral(" (") + QString::number(data.dwSerialNumber) + u')'
                     : data.sDeviceName;
        case nkDevice: return {};
      }
      return {};
    case 1:
      if (TCustomDeviceListItem* item = data.DeviceItem) {
        // Tested before IsOpen, so an instrument that is open but can still be opened reads as
        // available.
        if (item->CanOpen()) return UIString(KXID_INSTRUMENT_AVAILABLE);
        if (item->IsOpen()) return UIString(KXID_INSTRUMENT_OPEN);
        if (!item->OpenedBy().isEmpty()) return FormatText(UIString(KXID_INSTRUMENT_IN_USE_BY), {item->OpenedBy()});
        return UIString(KXID_INSTRUMENT_UNAVAILABLE);
      }
      if (data.Kind == nkLocationLibKorvexServer && server) {
        if (IsStandaloneModeNode(node)) return FormatText(UIString(KXID_MEASURING_MODE), {UIString(KXID_STANDALONE)});
        return UIString(StatusLook(server->Status()).TextID);
      }
      return {};
    case 3:
      if (data.Kind == nkLocationLibKorvexServer && server && server->IPv4Address() != 0) {
        QString text = IPv4ToStr(server->IPv4Address());
        // With port 5450 only the address is shown; with 5451 the text ends in ":5451".
        if (server->IPPort() != 0 && server->IPPort() != kDefaultServerPort)
          text += u':' + QString::number(server->IPPort());
        return text;
      }
      return {};
    case 4: return data.Kind == nkLocationLibKorvexServer && server ? ServerDescriptionText(*server) : QString();
    // Column 2 has no text for any node.
    default: return {};
  }
}

// Returns an index into the global image lists, or -1 for no image.
int32_t TInstrumentTreeModel::NodeImage(TInstrumentNode* node, int column) {
  const TNodeData& data = node->Data;
  if (column == 0) {
    if (TCustomDeviceListItem* item = data.DeviceItem)
      return InstrumentImageIndex(int32_t(ScopeTypeOfProductID(int32_t(item->ID))), int32_t(item->Kinds));
    switch (data.Kind) {
      case nkLocation:
        if (QueryAs<IDeviceLocationLocal>(data.Location.get())) return kLocalImage;
        return -1;
      case nkLocationLibKorvexServer:
      case nkNetworkRoot: return kServerImage;
      case nkWiFiNetwork: return data.nImageIndex;
      case nkDevice: return -1;
    }
  }
  // A standalone node shows its measuring mode instead of the connection status, so it gets no
  // status icon.
  if (column == 1 && data.Kind == nkLocationLibKorvexServer && !IsStandaloneModeNode(node))
    if (const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node))
      return StatusLook(server->Status()).Image;
  return -1;
}

TInstrumentNode* TInstrumentTreeModel::NodeOf(const QModelIndex& index) const {
  // The pointer was stored by index or IndexOf and is not checked, so an index must not be used
  // after its node is deleted.
  return index.isValid() ? static_cast<TInstrumentNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TInstrumentTreeModel::IndexOf(TInstrumentNode* node, int column) const {
  // The root is not an item of its own; Qt knows it as the invalid index.
  if (!node || node == &FRoot) return {};
  const auto& siblings = node->Parent->Children;
  // The row is searched each time because nodes store no position, and rows shift when siblings
  // come and go.
  for (size_t row = 0; row < siblings.size(); ++row)
    if (siblings[row].get() == node) return createIndex(int(row), column, node);
  return {};
}

QModelIndex TInstrumentTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TInstrumentNode* owner = parent.isValid() ? NodeOf(parent) : &FRoot;
  if (row < 0 || size_t(row) >= owner->Children.size() || column < 0 || column >= kColumnCount) return {};
  return createIndex(row, column, owner->Children[size_t(row)].get());
}

QModelIndex TInstrumentTreeModel::parent(const QModelIndex& child) const {
  const TInstrumentNode* node = NodeOf(child);
  // For a top-level node, Parent is the root and IndexOf returns the invalid index, which is how
  // Qt marks the top level.
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TInstrumentTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only cells of column 0 have children.
  if (parent.column() > 0) return 0;
  const TInstrumentNode* owner = parent.isValid() ? NodeOf(parent) : &FRoot;
  return int(owner->Children.size());
}

int TInstrumentTreeModel::columnCount(const QModelIndex& /*parent*/) const { return kColumnCount; }

QVariant TInstrumentTreeModel::data(const QModelIndex& index, int role) const {
  TInstrumentNode* node = NodeOf(index);
  if (!node) return {};
  auto* self = const_cast<TInstrumentTreeModel*>(this);  // the standalone mode is cached while painting
  switch (role) {
    case Qt::DisplayRole: return self->NodeText(node, index.column());
    case Qt::DecorationRole: {
      const int32_t image = self->NodeImage(node, index.column());
      if (image < 0) return {};
      const int size = ScaleImageSize(16);
      return QPixmap::fromImage(TGlobalImageLists::GetImageList(size, size)->Image(image));
    }
    case Qt::CheckStateRole:
      if (index.column() == 0 && node->HasCheckBox) return node->CheckState;
      return {};
    default: return {};
  }
}

// Accepts only changes to a check box. NodeChecked is sent from here alone, so changes the model
// makes through SetCheckState do not count as the user's.
bool TInstrumentTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TInstrumentNode* node = NodeOf(index);
  if (!node || role != Qt::CheckStateRole || !node->HasCheckBox) return false;
  SetCheckState(node, Qt::CheckState(value.toInt()));
  emit NodeChecked(IndexOf(node));
  return true;
}

Qt::ItemFlags TInstrumentTreeModel::flags(const QModelIndex& index) const {
  const TInstrumentNode* node = NodeOf(index);
  if (!node) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsSelectable;
  // A disabled node keeps its check box on display, but without this flag the view takes no tick
  // on it.
  if (!node->Disabled) result |= Qt::ItemIsEnabled;
  if (node->HasCheckBox && index.column() == 0) result |= Qt::ItemIsUserCheckable;
  return result;
}

QVariant TInstrumentTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Keeps the section within the table, which is indexed without a check below.
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole)
    return kTreeColumns[section].TitleID ? UIString(kTreeColumns[section].TitleID) : QString();
  return {};
}

// The column must be from 0 to kColumnCount - 1, as it is not checked.
int TreeColumnWidth(int column) { return kTreeColumns[column].Width; }
