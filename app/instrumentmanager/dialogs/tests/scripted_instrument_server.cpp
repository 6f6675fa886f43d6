// SPDX-License-Identifier: GPL-3.0-or-later
// Kept out of the unity batches and the precompiled Qt header: the hardware library's headers use
// Qt's keywords as names.
#include "instrumentmanager/dialogs/tests/scripted_instrument_server.h"

#include "generator_description_bytes.h"
#include "kxiss_server_script.h"

namespace {
namespace test = korvex::hw::test;

// A text of a payload: its length in 4 bytes, little-endian, then its bytes; empty when cut.
std::string ReadText(const std::vector<uint8_t>& payload, std::size_t& at) {
  // Too short for a length: at stays where it was. When only the bytes are cut, at has already
  // moved past the length.
  if (payload.size() < at + 4) return {};
  const uint32_t length = uint32_t(payload[at]) | uint32_t(payload[at + 1]) << 8 | uint32_t(payload[at + 2]) << 16 |
                          uint32_t(payload[at + 3]) << 24;
  at += 4;
  // Compares with what is left instead of adding to at, so a huge length cannot wrap the sum.
  if (payload.size() - at < length) return {};
  // For the payload 2, 0, 0, 0, 'A', 'B' read from 0, the text is "AB" and at ends at 6, ready for
  // the next text.
  std::string text(payload.begin() + std::ptrdiff_t(at), payload.begin() + std::ptrdiff_t(at + length));
  at += length;
  return text;
}

test::DeviceRecord GeneratorRecord(const TScriptedInstrument& instrument) {
  test::DeviceRecord record;
  record.serialNumber = instrument.SerialNumber;
  record.name = "Bench generator";
  record.nameShort = "BG";
  record.calibrationDate = instrument.CalibrationDate;
  record.types = 2;
  // A held instrument keeps its types but offers none of them as available, and names its holder
  // in openedBy.
  record.availableTypes = instrument.HeldBy.empty() ? 2 : 0;
  if (!instrument.HeldBy.empty()) record.openedBy = {instrument.HeldBy};
  return record;
}
}  // namespace

TScriptedInstrumentServer::TScriptedInstrumentServer(const std::vector<TScriptedInstrument>& instruments,
                                                     const TScriptedServerInfo& info) {
  using korvex::nw::sim::Reply;
  std::vector<test::DeviceRecord> records;
  for (const TScriptedInstrument& instrument : instruments) records.push_back(GeneratorRecord(instrument));
  test::ServerInfo serverInfo;
  serverInfo.name = info.Name;
  serverInfo.description = info.Description;
  serverInfo.singleDevice = info.SingleDevice;
  // The server must exist before the handlers below can be registered on it.
  FServer = std::make_unique<test::ScriptedKXISSServer>(records, serverInfo);
  using namespace korvex::hw;
  // Each value asked for is taken as it is.
  for (const uint32_t code :
       {KXISSGenVerifyAmplitude, KXISSGenVerifyFrequency, KXISSGenVerifyOffset, KXISSGenVerifyPhase,
        KXISSGenVerifySymmetry, KXISSGenVerifyWidth, KXISSGenVerifyLeadingEdgeTime, KXISSGenVerifyTrailingEdgeTime,
        KXISSGenVerifyDataLength, KXISSGenVerifyBurstSegmentCount})
    FServer->on(code, [](const korvex::nw::sim::Request& request) {
      // Echoes the first 8 bytes of the request as the accepted value, so the payload must hold at
      // least 8.
      return Reply::data({request.payload.begin(), request.payload.begin() + 8});
    });
  // These commands are acknowledged with an empty reply and change nothing here; a later status
  // request gets the same answer as before.
  for (const uint32_t code :
       {KXISSGenStart, KXISSGenStop, KXISSGenSetOutputEnable, KXISSGenSetSignalType, KXISSGenSetAmplitude,
        KXISSGenSetFrequency, KXISSGenSetOffset, KXISSGenSetPhase, KXISSGenSetSymmetry, KXISSGenSetData,
        KXISSGenSetWidth, KXISSGenSetLeadingEdgeTime, KXISSGenSetTrailingEdgeTime, KXISSGenSetOutputInvert})
    FServer->on(code, Reply::empty());
  // A server-side verifier: every question goes to the server, none is checked here.
  FServer->on(KXISSGenGetInfo, Reply::data(test::generatorInfoReply(
                                   test::generatorDescription({.triggerInputs = 0, .triggerOutputs = 0}),
                                   test::verifierBlock(0x2003, 5, {}))));
  // The status is a constant 4-byte zero, whatever was started or set.
  FServer->on(KXISSGenGetStatus, Reply::data(test::WireBytes().u32(0)));
  FServer->on(KXISSSrvWiFiConnect, Reply::data({1}));
}

// Defined in this file, where the server type is complete, as deleting through a std::unique_ptr
// requires.
TScriptedInstrumentServer::~TScriptedInstrumentServer() = default;

std::string TScriptedInstrumentServer::Url() const { return FServer->url(); }

void TScriptedInstrumentServer::Drop(bool reset) {
  if (reset)
    FServer->reset(0);
  else
    FServer->close(0);
}

int TScriptedInstrumentServer::OpenRequests() const {
  int opens = 0;
  // Goes through each connection the server lists, so an open repeated on a second connection
  // counts again. The comparison adds 1 or 0, and requests are counted whatever their outcome.
  for (std::size_t connection = 0; connection < FServer->connectionCount(); ++connection)
    for (const auto& request : FServer->requests(connection)) opens += request.command == korvex::hw::KXISSSrvOpenGen;
  return opens;
}

std::vector<TScriptedWiFiJoin> TScriptedInstrumentServer::WiFiJoins() const {
  std::vector<TScriptedWiFiJoin> joins;
  // Joins are grouped by connection, in the order of the connection index.
  for (std::size_t connection = 0; connection < FServer->connectionCount(); ++connection)
    for (const auto& request : FServer->requests(connection))
      if (request.command == korvex::hw::KXISSSrvWiFiConnect) {
        // The offset starts anew for each request and is shared by both reads, so their order must
        // match the payload: the name first, then the key. With a name of 4 bytes, the key's
        // length starts at 8.
        std::size_t at = 0;
        TScriptedWiFiJoin join;
        join.SSID = ReadText(request.payload, at);
        join.Key = ReadText(request.payload, at);
        joins.push_back(std::move(join));
      }
  return joins;
}
