#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument tree of the Instruments dialog: every reachable instrument by location, a
// node per location, server, instrument and access point, with tri-state check boxes (checked:
// open it, unchecked: close it). The model follows the virtual device list and the network
// servers; the view only shows it and applies the visibility and selection it asks for.

#include "core/objects/interfaces.h"
#include "instrumentmanager/standalone_monitor.h"

#include <QAbstractItemModel>
#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class IDeviceLocation;
class ILibKorvexDeviceLocationServer;
class TCustomDeviceList;
class TCustomDeviceListItem;

enum TNodeKind : uint8_t { nkLocation, nkLocationLibKorvexServer, nkDevice, nkNetworkRoot, nkWiFiNetwork };

struct TNodeData {
  TNodeKind Kind = nkLocation;
  ComPtr<IDeviceLocation> Location;
  TCustomDeviceListItem* DeviceItem = nullptr;  // not owned
  bool StandaloneModeValid = false;
  TStandaloneInstrumentMode StandaloneMode = simInstrument;
  QByteArray sSSID;
  QString sDeviceName;
  int32_t nImageIndex = -1;
  uint32_t dwSerialNumber = 0;
};

struct TInstrumentNode {
  TNodeData Data;
  TInstrumentNode* Parent = nullptr;
  std::vector<std::unique_ptr<TInstrumentNode>> Children;
  bool HasCheckBox = false;
  Qt::CheckState CheckState = Qt::Unchecked;
  bool Disabled = false;
  bool Visible = true;
};

// The default port of network instrument servers, left out of addresses.
inline constexpr uint16_t kDefaultServerPort = 5450;

Qt::CheckState InitialCheckState(const TCustomDeviceListItem& item);
bool IsDeviceUnavailable(const TCustomDeviceListItem& item);
// "name_short(serial_number)" of a standalone-capable server's JSON description, else empty.
QString ServerAliasKey(ILibKorvexDeviceLocationServer& server);
// The description, empty when it is a JSON text.
QString ServerDescriptionText(ILibKorvexDeviceLocationServer& server);
// Format(KXID_SERVER_CONNECT_FAILED, [URL, error text]).
QString ServerErrorMessage(ILibKorvexDeviceLocationServer& server);
ComPtr<ILibKorvexDeviceLocationServer> NodeServer(const TInstrumentNode& node);
// The designed width of a tree column in pixels.
int TreeColumnWidth(int column);

class TInstrumentTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 5;
  // Asks the instrument at host whether it measures standalone; may raise.
  using TStandaloneModeQuery = std::function<bool(const QString& host)>;

  explicit TInstrumentTreeModel(QObject* parent = nullptr);
  ~TInstrumentTreeModel() override;

  // Follows the list from now on, starting with the items it holds.
  void Follow(TCustomDeviceList* list);
  void SetStandaloneModeQuery(TStandaloneModeQuery query) { FStandaloneModeQuery = std::move(query); }
  // The server that OK is connecting; its instrument gets checked and its errors are not shown.
  void SetServerConnecting(ComPtr<ILibKorvexDeviceLocationServer> server);
  ILibKorvexDeviceLocationServer* ServerConnecting() const { return FServerConnecting.get(); }
  // The serial number of the instrument an access-point setup brings up: checked on arrival.
  void SetWiFiMagicSerial(uint32_t serial) { FWiFiMagicSerial = serial; }
  uint32_t WiFiMagicSerial() const { return FWiFiMagicSerial; }

  TInstrumentNode* GetLocationNode(IDeviceLocation* location, bool create);
  TInstrumentNode* FindDeviceNode(const TCustomDeviceListItem* item) const;
  void SetNodeDevice(TInstrumentNode* node, TCustomDeviceListItem* item);
  // Moves a server node to another server: from now on it follows that server's events.
  void SetNodeLocation(TInstrumentNode* node, IDeviceLocation* location);
  void EnsureNetworkRootNode();
  // A node for a network instrument's access point under the network root, unchecked, selected
  // when nothing is.
  TInstrumentNode* AddAccessPointNode(const QByteArray& ssid);
  // The node of an instrument reached through its access point becomes the access point's again.
  void MakeAccessPointNode(TInstrumentNode* node, const QByteArray& ssid);
  // An access point's node becomes the node of the server found there and follows its events.
  void MakeServerNode(TInstrumentNode* node, IDeviceLocation* server);
  bool Contains(const TInstrumentNode* node) const;
  void RemoveEmptyNetworkRootNode();
  bool IsStandaloneModeNode(TInstrumentNode* node);
  void UpdateServerNodeVisibility(TInstrumentNode* node);
  TInstrumentNode* DemoNode() const { return FDemoNode; }
  TInstrumentNode* NetworkRootNode() const { return FNetworkRootNode; }
  void SetCheckState(TInstrumentNode* node, Qt::CheckState state);
  void DeleteNode(TInstrumentNode* node);
  void Repaint(TInstrumentNode* node);

  void DeviceListItemAdded(TCustomDeviceList* list, TCustomDeviceListItem* item);
  void DeviceListItemRemoved(TCustomDeviceList* list, TCustomDeviceListItem* item);
  void DeviceListItemCanOpenChanged(TCustomDeviceList* list, TCustomDeviceListItem* item);
  void ServerRemoved(IInterface* sender);
  void ServerStatusChanged(IInterface* sender);
  // Names show the aliases of the device aliaser: any change there repaints them.
  void AliasesChanged();

  QString NodeText(TInstrumentNode* node, int column);
  int32_t NodeImage(TInstrumentNode* node, int column);

  // Top-level nodes, and every node in tree order (parents before their children).
  const std::vector<std::unique_ptr<TInstrumentNode>>& TopNodes() const { return FRoot.Children; }
  std::vector<TInstrumentNode*> AllNodes() const;
  bool AnyChecked() const;
  TInstrumentNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(TInstrumentNode* node, int column = 0) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void ActionsChanged();
  void SelectIfNoneSelected(QModelIndex index);
  void ExpandFully(QModelIndex index);
  void VisibilityChanged(QModelIndex index, bool visible);
  // The user ticked or cleared a node.
  void NodeChecked(QModelIndex index);
  void ServerError(QString text);
  // An instrument arrived while the bracket of a start-up dialog matters.
  void ItemArrived();

 private:
  TInstrumentNode* InsertNode(TInstrumentNode* parent, size_t position);
  TInstrumentNode* AddDeviceChild(TInstrumentNode* parent, TCustomDeviceListItem* item);
  // A single-instrument server's node carries its one instrument itself: a lone child moves onto
  // it with its check state.
  void FoldSingleServerChild(TInstrumentNode* node);
  void Subscribe(TInstrumentNode* node);
  void Unsubscribe(TInstrumentNode* node);
  void StopFollowing();

  TInstrumentNode FRoot;
  TInstrumentNode* FDemoNode = nullptr;
  TInstrumentNode* FNetworkRootNode = nullptr;
  TCustomDeviceList* FList = nullptr;
  ComPtr<ILibKorvexDeviceLocationServer> FServerConnecting;
  uint32_t FWiFiMagicSerial = 0;
  TStandaloneModeQuery FStandaloneModeQuery;
  int32_t FAliasesListener;
};
