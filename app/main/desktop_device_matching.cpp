/*
 * Assigns stored devices to open ones greedily, each pass working on what the earlier ones left.
 * All passes share one TDeviceAssignment: Assigned holds the result per entry, and Taken keeps an
 * open device from being given out twice. The order of the passes is therefore the order of
 * preference, and a pair once made is not reconsidered. OfferToCombine is a separate check that
 * changes nothing.
 */
#include "main/desktop_device_matching.h"

namespace {

using TQualifies = std::function<bool(const TDemoDeviceChunkInfo& entry, const TOpenDeviceFacts& device)>;

// Demo and combined entries do not stand for a single physical device, so a number or kind that
// happens to match proves nothing.
bool Identifiable(const TDemoDeviceChunkInfo& entry) { return !entry.bDemo && entry.dwKind != kCombinedDeviceKind; }

// Each entry without a device takes the first free device that qualifies.
void Pass(TDeviceAssignment& a, const std::vector<TDemoDeviceChunkInfo>& entries,
          const std::vector<TOpenDeviceFacts>& open, const TQualifies& qualifies) {
  // Entries choose in stored order: if two fit the same device, the earlier gets it and the later
  // goes on to the next free device that qualifies.
  for (size_t e = 0; e < entries.size(); ++e) {
    if (a.Assigned[e] != kNoDevice) continue;
    for (size_t d = 0; d < open.size(); ++d) {
      if (a.Taken[d] || !qualifies(entries[e], open[d])) continue;
      a.Assigned[e] = int32_t(d);
      a.Taken[d] = true;
      break;
    }
  }
}

int32_t FirstFree(const TDeviceAssignment& a) {
  for (size_t d = 0; d < a.Taken.size(); ++d)
    if (!a.Taken[d]) return int32_t(d);
  return kNoDevice;
}

// The passes by serial number, product id and model group.
void IdentityPasses(TDeviceAssignment& a, const std::vector<TDemoDeviceChunkInfo>& entries,
                    const std::vector<TOpenDeviceFacts>& open, const TSameModelGroup& sameGroup,
                    bool onlyIdentifiable) {
  // The test is captured by value because the returned function outlives this parameter.
  auto guarded = [onlyIdentifiable](TQualifies test) -> TQualifies {
    return [onlyIdentifiable, test](const TDemoDeviceChunkInfo& e, const TOpenDeviceFacts& d) {
      return (!onlyIdentifiable || Identifiable(e)) && test(e, d);
    };
  };
  Pass(a, entries, open, guarded([](auto& e, auto& d) { return d.Number == e.dwNumber; }));
  Pass(a, entries, open, guarded([](auto& e, auto& d) { return d.ProductID == e.dwKind; }));
  if (sameGroup)
    Pass(a, entries, open, guarded([&sameGroup](auto& e, auto& d) { return sameGroup(d.ProductID, e.dwKind); }));
}

}  // namespace

bool IsChainedProductID(uint32_t productID) { return productID == 13 || productID == 15 || productID == 20; }

bool OfferToCombine(const std::vector<TDemoDeviceChunkInfo>& entries,
                    const std::vector<std::vector<TDemoDeviceChunkInfo>>& members,
                    const std::vector<TOpenDeviceFacts>& open) {
  const std::vector<TDemoDeviceChunkInfo>* combined = nullptr;
  int32_t combinedCount = 0;
  for (size_t e = 0; e < entries.size() && e < members.size(); ++e)
    if (entries[e].dwKind == kCombinedDeviceKind && !members[e].empty() &&
        IsChainedProductID(members[e].front().dwKind)) {
      combined = &members[e];
      ++combinedCount;
    }
  // The count is checked first: combined is null when it is 0, and the size is read only when it
  // is 1.
  if (combinedCount != 1 || open.size() < combined->size()) return false;
  size_t chained = 0;
  uint64_t channels = 0;
  bool library = false;
  for (const TOpenDeviceFacts& device : open) {
    if (!IsChainedProductID(device.ProductID)) continue;
    // The first chained device sets the value that the others must share; before it there is
    // nothing to compare with.
    if (chained > 0 && device.LibraryDevice != library) return false;
    library = device.LibraryDevice;
    ++chained;
    channels += device.ChannelCount;
  }
  uint64_t storedChannels = 0;
  for (const TDemoDeviceChunkInfo& member : *combined) storedChannels += member.dwChannelCount;
  // Only totals are compared: two members with 4 channels each need exactly two chained devices
  // with 8 channels together.
  return chained == combined->size() && channels == storedChannels;
}

TDeviceAssignment MatchStoredInstruments(const std::vector<TDemoDeviceChunkInfo>& entries,
                                         const std::vector<TOpenDeviceFacts>& open, const TSameModelGroup& sameGroup,
                                         const TAskForDemo& askForDemo) {
  TDeviceAssignment a{std::vector<int32_t>(entries.size(), kNoDevice), std::vector<bool>(open.size(), false)};
  IdentityPasses(a, entries, open, sameGroup, true);
  // This pass has no identity guard, so demo and combined entries can take a real instrument here.
  Pass(a, entries, open, [](auto& e, auto& d) { return d.ChannelCount == e.dwChannelCount; });
  for (size_t e = 0; e < entries.size(); ++e) {
    if (a.Assigned[e] != kNoDevice) continue;
    const int32_t d = FirstFree(a);
    if (d == kNoDevice) break;
    // The highest channel is a 0-based index: 4 channels suffice for index 3, 2 do not. The signed
    // comparison lets -1, no enabled channel, accept any device. On failure the device stays free
    // for the next entry.
    if (int64_t(open[size_t(d)].ChannelCount) > entries[e].nHighestActiveChannelIndex) {
      a.Assigned[e] = d;
      a.Taken[size_t(d)] = true;
    }
  }
  for (size_t e = 0; e < entries.size(); ++e) {
    if (a.Assigned[e] != kNoDevice) continue;
    const int32_t d = FirstFree(a);
    if (d == kNoDevice) break;
    // The device is taken whatever the answer, so the question comes at most once per device.
    // Without a callback the entry gets the device.
    a.Taken[size_t(d)] = true;
    a.Assigned[e] = askForDemo && askForDemo(int32_t(e), d) ? kNewDemoDevice : d;
  }
  // Entries left when the devices ran out become demos, so the result holds no kNoDevice.
  for (int32_t& assigned : a.Assigned)
    if (assigned == kNoDevice) assigned = kNewDemoDevice;
  return a;
}

TDeviceAssignment MatchStoredGenerators(const std::vector<TDemoDeviceChunkInfo>& entries,
                                        const std::vector<TOpenDeviceFacts>& open, std::vector<bool> taken,
                                        const TSameModelGroup& sameGroup) {
  // Pass reads a mark for every open device, so a shorter list must be filled up with free ones.
  taken.resize(open.size(), false);
  TDeviceAssignment a{std::vector<int32_t>(entries.size(), kNoDevice), std::move(taken)};
  IdentityPasses(a, entries, open, sameGroup, false);
  // Any free generator will do now; entries beyond the number of free devices keep kNoDevice.
  Pass(a, entries, open, [](auto&, auto&) { return true; });
  return a;
}
