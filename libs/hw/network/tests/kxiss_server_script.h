// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted KXISS instrument server on the loopback server: the info reply,
// the device list with its device records, and the open replies. The server
// connection is the loopback server's connection 0; each instrument opened
// gets the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/version.h"
#include "loopback_server.h"
#include "network/data_packer.h"
#include "network/device_list_item_kxiss.h"
#include "network/kxiss_codes.h"

namespace korvex::hw::test {

// The device info block that opens an instrument's description.
inline DataPacker deviceInfoBlock() {
  DataPacker block;
  block.writeU32(12345);
  block.writeU32(2);
  block.writeU32(0xABCD);
  block.writeString("Handyscope QV6");
  block.writeString("QV6");
  block.writeString("6");
  block.writeVersion(Version(9, 9, 9, 9), false);
  block.writeVersion(Version(1, 4, 2, 7), false);
  // 2024, 3 and 15 pack into 0x07E8030F: the first fills the upper 16 bits and the others one byte
  // each, the layout that calibrationDate in DeviceRecord uses too.
  block.writeU32(2024u << 16 | 3u << 8 | 15u);
  return block;
}

// The defaults make an oscilloscope that is free to open, so a test names only the fields it cares
// about. Its designated initialisers need this to stay an aggregate, with the fields declared in
// the order the callers name them.
struct DeviceRecord {
  uint32_t serialNumber = 0;
  uint32_t productId = 0x33;
  uint32_t identificationWord = 2;
  std::string name = "Instrument";
  std::string nameShort = "INS";
  std::string nameShortest = "-I";
  Version version{1, 2, 3, 4};
  uint32_t calibrationDate = 0x07E80102;
  uint32_t types = 1;           // bit 0 oscilloscope, bit 1 generator
  uint32_t availableTypes = 1;  // bit set: free on the server
  std::vector<CombinedMemberInfo> members;
  std::vector<std::string> openedBy;
};

// The fields carry no tags, so the reader depends on this order. A member has two versions where a
// device record has three, and it ends in a 16-bit channel count.
inline std::vector<uint8_t> packMember(const CombinedMemberInfo& member) {
  DataPacker p;
  p.writeU32(member.serialNumber);
  p.writeU32(member.productId);
  p.writeU32(member.identificationWord);
  p.writeString(member.name);
  p.writeString(member.nameShort);
  p.writeString(member.nameShortest);
  p.writeVersion(Version(9, 9, 9, 9), false);
  p.writeVersion(member.version, false);
  p.writeU32(member.calibrationDate);
  p.writeU16(member.oscilloscopeChannelCount);
  return p.data();
}

inline std::vector<uint8_t> packDeviceRecord(const DeviceRecord& record) {
  DataPacker p;
  p.writeU32(record.serialNumber);
  p.writeU32(record.productId);
  p.writeU32(record.identificationWord);
  p.writeString(record.name);
  p.writeString(record.nameShort);
  p.writeString(record.nameShortest);
  p.writeVersion(Version(7, 7, 7, 7), false);
  p.writeVersion(Version(8, 8, 8, 8), false);
  p.writeVersion(record.version, false);
  p.writeU32(record.calibrationDate);
  p.writeU32(record.types);
  p.writeU64(0);
  p.writeU32(record.availableTypes);
  // The members form a nested block: a count, then each member behind its own length. Without
  // members not even the count is written, and the block has length zero.
  DataPacker members;
  if (!record.members.empty()) {
    members.writeU32(uint32_t(record.members.size()));
    for (const auto& member : record.members) {
      const auto bytes = packMember(member);
      members.writeBytes(bytes.data(), uint32_t(bytes.size()));
    }
  }
  p.writeBytes(members.data().data(), uint32_t(members.data().size()));
  // No count precedes these texts; they run to the end of the record.
  for (const auto& text : record.openedBy) p.writeString(text);
  return p.data();
}

// There is no count in front: the records follow each other, each behind a 32-bit length, and an
// empty list gives an empty payload.
inline std::vector<uint8_t> packDeviceList(const std::vector<DeviceRecord>& records) {
  DataPacker p;
  for (const auto& record : records) {
    const auto bytes = packDeviceRecord(record);
    p.writeBytes(bytes.data(), uint32_t(bytes.size()));
  }
  return p.data();
}

struct ServerInfo {
  Version version{2, 1, 0, 7, "beta"};
  Version libraryVersion{1, 5, 6, 3, "lib"};
  std::string name = "Bench server";
  std::string description = "Two instruments on the bench";
  bool singleDevice = true;
  std::optional<bool> standaloneSupport = true;
};

inline std::vector<uint8_t> packInfo(const ServerInfo& info) {
  DataPacker p;
  p.writeVersion(info.version, true);
  p.writeVersion(info.libraryVersion, true);
  p.writeString(info.name);
  p.writeString(info.description);
  p.writeU32(0);
  p.writeIdentifier({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  p.writeBytes("ab", 2);
  p.writeBytes("cde", 3);
  p.writeBool(info.singleDevice);
  // Left out when unset, which makes the reply one byte shorter. It has to stay last, or its
  // absence would shift the fields behind it.
  if (info.standaloneSupport) p.writeBool(*info.standaloneSupport);
  return p.data();
}

class ScriptedKXISSServer : public nw::sim::LoopbackServer {
 public:
  // Answers the whole connect exchange, with no instruments by default. A later on() for the same
  // command replaces its reply, which is how tests script refusals and silence.
  explicit ScriptedKXISSServer(const std::vector<DeviceRecord>& records = {}, const ServerInfo& info = {}) {
    using nw::sim::Reply;
    on(KXISSSrvGetInfo, Reply::data(packInfo(info)));
    on(KXISSSrvHasWiFi, Reply::data({1}));
    on(KXISSSrvHasWebUI, Reply::data({0}));
    on(KXISSSrvHello, Reply::empty());
    on(KXISSSrvGetDeviceList, Reply::data(packDeviceList(records)));
    on(KXISSSrvOpenScp, Reply::empty());
    on(KXISSSrvOpenGen, Reply::empty());
  }

  // The notification of an instrument that came or went on the server.
  void deviceAdded(const DeviceRecord& record) { notify(0, KXISSSrvDeviceAdded, packDeviceRecord(record)); }
  // Like the other notifications this goes out on connection 0, so the server under test must have
  // connected first.
  void deviceRemoved(uint32_t serialNumber) {
    DataPacker p;
    p.writeU32(serialNumber);
    notify(0, KXISSSrvDeviceRemoved, p.data());
  }
  // The mask has one bit per device type, as in DeviceRecord::types. A null openedBy leaves the
  // text off the end of the payload.
  void openChanged(uint32_t serialNumber, uint32_t mask, bool available, const std::string* openedBy = nullptr) {
    DataPacker p;
    p.writeU32(serialNumber);
    p.writeU32(mask);
    p.writeBool(available);
    if (openedBy != nullptr) p.writeString(*openedBy);
    notify(0, KXISSSrvDeviceOpenChanged, p.data());
  }
};

}  // namespace korvex::hw::test
