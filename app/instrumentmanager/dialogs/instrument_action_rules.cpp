#include "instrumentmanager/dialogs/instrument_action_rules.h"

#include "binding/device_list_searcher.h"
#include "binding/device_locations.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/instrument_info_lines.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/wifi_access_point_connect.h"
#include "signals/devices/custom_device.h"
#include "signals/signal_interfaces.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr uint32_t kCombineSetA[] = {13, 15, 20, 39, 40, 42, 43};
constexpr uint32_t kCombineSetB[] = {22, 24, 25, 31, 32, 34, 35, 36, 37, 38};

template <size_t N>
bool InSet(const uint32_t (&set)[N], uint32_t id) {
  return std::find(std::begin(set), std::end(set), id) != std::end(set);
}

bool IsLocal(const TCustomDeviceListItem& item) {
  return item.Location && SameObject(item.Location.get(), DeviceLocationLocal().get());
}

// A virtual entry whose first member is an instrument of the hardware library.
bool IsLibraryVirtualItem(TCustomDeviceListItem* item) {
  auto* virtualItem = dynamic_cast<TVirtualDeviceListItem*>(item);
  return virtualItem && !virtualItem->Items().empty() &&
         dynamic_cast<TDeviceListItemLibKorvex*>(virtualItem->Items().front());
}

bool IsOpenableScope(const TCustomDeviceListItem& item) {
  return (item.CanOpen() || item.IsOpen()) && (item.Kinds & DeviceKindBit(dkScope));
}

}  // namespace

bool IsCombineSetA(uint32_t productID) { return InSet(kCombineSetA, productID); }
bool IsCombineSetB(uint32_t productID) { return InSet(kCombineSetB, productID); }

bool CanCombineLocal(const TInstrumentNode& node) {
  TCustomDeviceListItem* item = node.Data.DeviceItem;
  return node.Data.Kind == nkDevice && item && IsOpenableScope(*item) && IsLocal(*item) && IsCombineSetA(item->ID) &&
         IsLibraryVirtualItem(item);
}

bool CanCombineNetwork(const TInstrumentNode& node) {
  TCustomDeviceListItem* item = node.Data.DeviceItem;
  return node.Data.Kind == nkDevice && item && IsOpenableScope(*item) && IsCombineSetB(item->ID) &&
         IsLibraryVirtualItem(item) && QueryAs<IDeviceLocationNetwork>(item->Location.get());
}

bool CanCombineAny(const TInstrumentNode& node) {
  TCustomDeviceListItem* item = node.Data.DeviceItem;
  return (node.Data.Kind == nkDevice || node.Data.Kind == nkLocationLibKorvexServer) && item &&
         IsOpenableScope(*item) && IsCombineSetB(item->ID) && IsLibraryVirtualItem(item);
}

bool CanSeparate(const TInstrumentNode& node) {
  TCustomDeviceListItem* item = node.Data.DeviceItem;
  if (!item) return false;
  const korvex_hw_handle entry = LibKorvex().devicelist_get_item_by_serial_number(item->Number);
  if (!entry) return false;
  bool result = false;
  if (node.Data.Kind == nkDevice && item->ID == TVirtualDeviceList::kCombinedProductID && IsLibraryVirtualItem(item)) {
    const QList<uint32_t> parts = KorvexHwDeviceListItemGetContainedSerialNumbers(entry);
    if (!parts.isEmpty()) {
      const uint32_t part = LibKorvex().devicelistitemcombined_get_product_id(entry, parts.front());
      result = (IsCombineSetA(part) && IsLocal(*item)) || (IsCombineSetB(part) && !IsLocal(*item));
    }
  }
  LibKorvex().object_close(entry);
  return result;
}

bool CanSetStandaloneMode(TInstrumentTreeModel& model, TInstrumentNode& node) {
  if (node.Data.Kind != nkLocationLibKorvexServer) return false;
  const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(node);
  if (!server || !server->IsSingleDeviceServer() || !server->HasStandaloneSupport()) return false;
  if (node.Data.DeviceItem) return true;
  if (!model.IsStandaloneModeNode(&node)) return false;
  try {
    const ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor(false);
    return !monitor || !monitor->GetInstrumentByName(ServerAliasKey(*server));
  } catch (...) {
    return false;
  }
}

TActionStates ActionStates(TInstrumentTreeModel& model, const std::vector<TInstrumentNode*>& selected) {
  TActionStates states;
  const size_t count = selected.size();
  const auto all = [&selected](auto&& rule) {
    return !selected.empty() &&
           std::all_of(selected.begin(), selected.end(), [&](TInstrumentNode* n) { return rule(*n); });
  };
  states.Info = count == 1 && (selected[0]->Data.Kind == nkLocationLibKorvexServer ||
                               selected[0]->Data.Kind == nkDevice || selected[0]->Data.Kind == nkWiFiNetwork);
  states.Combine = count >= 2 && (all(CanCombineLocal) || all(CanCombineNetwork) || all(CanCombineAny));
  states.Separate = all(CanSeparate);
  const bool network =
      all([](const TInstrumentNode& n) { return n.Data.Kind == nkWiFiNetwork || bool(NodeServer(n)); });
  if (network) {
    const auto state = [](const TInstrumentNode& n) {
      const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(n);
      return server ? server->Status() : ssDisconnected;
    };
    const auto isServer = [](const TInstrumentNode& n) { return n.Data.Kind != nkWiFiNetwork && bool(NodeServer(n)); };
    if (count == 1 && isServer(*selected[0]) && state(*selected[0]) == ssConnected) {
      const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*selected[0]);
      states.SetupWiFi = server->HasWiFi() || server->HasWebUI();
    }
    states.Edit = count == 1 && isServer(*selected[0]) && state(*selected[0]) == ssDisconnected;
    // A server reached through its instrument's own access point goes with Disconnect only.
    const auto throughAccessPoint = [](const TInstrumentNode& n) {
      QString interface;
      QByteArray ssid;
      return n.Data.DeviceItem && IsConnectedToInstrumentAccessPoint(n.Data.DeviceItem->Number, interface, ssid);
    };
    states.Delete = all([&](const TInstrumentNode& n) {
      return isServer(n) && (state(n) == ssDisconnected || state(n) == ssConnected) && !throughAccessPoint(n);
    });
    states.Connect = all([&](const TInstrumentNode& n) { return state(n) == ssDisconnected; });
    states.Disconnect = all([&](const TInstrumentNode& n) { return state(n) == ssConnected; });
  }
  states.StandaloneMode = all([&model](TInstrumentNode& n) { return CanSetStandaloneMode(model, n); });
  states.InstrumentMode = all([&model](TInstrumentNode& n) { return model.IsStandaloneModeNode(&n); });
  return states;
}

QString DeviceUsageText(TCustomDeviceListItem& item) {
  QString text = item.NameShort;
  if (item.ID == TVirtualDeviceList::kCombinedProductID)
    if (auto* virtualItem = dynamic_cast<TVirtualDeviceListItem*>(&item))
      for (TCustomDeviceListItem* part : virtualItem->Items())
        if (part->ID == TVirtualDeviceList::kCombinedProductID && part->Device()) {
          if (const ComPtr<IKXDevice> device = QueryAs<IKXDevice>(part->Device().get()))
            text += u'[' + GetCombinedInstrumentNames(device.get()).join(u',') + u']';
          break;
        }
  if (IsLocal(item))
    text += QStringLiteral("@Local");
  else if (QueryAs<IDeviceLocationNetwork>(item.Location.get()))
    text += QStringLiteral("@Network");
  else
    text += QStringLiteral("@Unknown");
  return text;
}
