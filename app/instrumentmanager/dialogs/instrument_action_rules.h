#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which actions of the Instruments dialog the selected tree nodes allow, and the short text of
// an instrument for the usage statistics.

#include <QString>

#include <vector>

class TCustomDeviceListItem;
class TInstrumentTreeModel;
struct TInstrumentNode;

bool IsCombineSetA(uint32_t productID);
bool IsCombineSetB(uint32_t productID);
bool CanCombineLocal(const TInstrumentNode& node);
bool CanCombineNetwork(const TInstrumentNode& node);
bool CanCombineAny(const TInstrumentNode& node);
bool CanSeparate(const TInstrumentNode& node);
bool CanSetStandaloneMode(TInstrumentTreeModel& model, TInstrumentNode& node);

struct TActionStates {
  bool Info = false;
  bool Combine = false;
  bool Separate = false;
  bool SetupWiFi = false;
  bool Edit = false;
  bool Delete = false;
  bool Connect = false;
  bool Disconnect = false;
  bool StandaloneMode = false;
  bool InstrumentMode = false;
};
// Over the selected nodes in selection order; Refresh and Add network location are always on.
TActionStates ActionStates(TInstrumentTreeModel& model, const std::vector<TInstrumentNode*>& selected);

// "QV6@Network", a combined instrument with its parts: "CMI[QV6,QV6]@Local".
QString DeviceUsageText(TCustomDeviceListItem& item);
