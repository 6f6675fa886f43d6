// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop with a J1939 processing object and a J1939 value extractor (made through the element
// value extractor, as the user picks it), both behind a source of CAN frames that keeps its frames,
// saved and loaded into an emptied workspace: every output gives the same signal again.

#include "main/tests/loading_fixture.h"

#include "buselements/bus_element_registration.h"
#include "buselements/extractors/element_value_extractor.h"
#include "buselements/filters/tests/can_frame_fixture.h"
#include "buselements/j1939/io_j1939.h"
#include "buselements/j1939/io_j1939_value_extractor.h"
#include "core/resources/mem_ini_file.h"
#include "data/data_queries.h"
#include "main/desktop_writer.h"
#include "processing/tests/feeder_block.h"
#include "signals/signal_registry.h"
#include "signals/tests/signal_registry_of_this_test.h"
#include "workers/bridges/source2.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The middle bytes of an identifier give the parameter group: 0x0CF00400 holds 0xF004, which is
// 61444, the number the test's definitions use. Values are little-endian, so 0x40, 0x1F is 0x1F40
// = 8000, and 8000 × 0.125 gives 1000 rpm.
const std::vector<TTestCANFrame> kDesktopJ1939Frames = {
    {0x0CF00400, true, {0, 0, 0, 0x40, 0x1F, 0, 0, 0}},     // engine speed 1000 rpm
    {0x18FEEE00, true, {100, 0, 0x20, 0x4E, 0, 0, 0, 0}},   // coolant 60 °C, oil 352 °C
    {0x18FEF100, true, {0, 0x00, 0x32, 0, 0, 0, 0, 0}},     // wheel-based speed 50 km/h
    {0x0CF00400, true, {0, 0, 0, 0x80, 0x3E, 0, 0, 0}},     // 2000 rpm
    {0x18FEF100, true, {0, 0x80, 0x19, 0, 0, 0, 0, 0}},     // 25.5 km/h
    {0x18FEEE00, true, {0xFF, 0, 0xFF, 0xFF, 0, 0, 0, 0}},  // not available
};

// One line per output of the graph's J1939 objects: the object, the output's name, unit, positions
// and values.
std::vector<std::string> J1939Outputs() {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i) {
    const ComPtr<ISignal> signal = ActiveSignals().GetSignal(i);
    const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(signal.get());
    // The frame source is itself among the active signals and has outputs, so it is passed over by
    // its type; otherwise its raw frames would be listed along with the decoded values.
    if (!outputs || dynamic_cast<TFeederBlock*>(signal.get())) continue;
    for (int32_t k = 0; k < outputs->GetOutputCount(); ++k) {
      const ComPtr<ISource> output = outputs->GetOutput(k);
      // The class identity starts the line, so an object that came back as another class would
      // differ even with equal values.
      std::string line = QueryAs<IControlledObject>(signal.get())->GetClassGUID().toString().toStdString() + " " +
                         QueryAs<IKXObject>(output.get())->GetName(0, nfAliasIfAvailable).toStdString();
      const TKXDataPtr data = QueryAs<ISource2>(output.get())->GetData();
      // An output without data keeps its line with class and name alone, so it still counts in the
      // comparison.
      if (data && data->GetArray()) {
        line += " [" + GetDataUnit(data).toStdString() + "]";
        const TKXDataPtr base = data->GetBase();
        // Data without a base array gives no positions, and its values are then written with
        // position -1 instead of reading past the end.
        const std::vector<int64_t> positions = base && base->GetArray() ? Indexes(base) : std::vector<int64_t>{};
        const std::vector<double> values = Values(data);
        for (size_t v = 0; v < values.size(); ++v)
          line += " " + std::to_string(v < positions.size() ? positions[v] : -1) + ":" + std::to_string(values[v]);
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// A source of CAN frames that keeps them with the desktop, as an instrument keeps its record and
// its decoder decodes it again after loading.
class TStoredCANFrames : public TFeederBlock {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B0E7C21-93D4-4A6F-8E12-7F4C0A9D3B65}");
  static constexpr const char* kClassName = "TStoredCANFrames";
  using TFeederBlock::TFeederBlock;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TStoredCANFrames>(); }
  // Keeps the frames for saving and feeds them to the output in one step, so what is stored and
  // what connected objects decode cannot differ. Loading ends here too.
  void SetFrames(std::vector<TTestCANFrame> frames) {
    FFrames = std::move(frames);
    Feed(CANFramesData(FFrames));
  }

 protected:
  // Stores the frames after the feeder's own data as one FRMS chunk of TCANMessage structures in a
  // row. No count is written; loading gets it from the chunk's size.
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override {
    const uint32_t result = TFeederBlock::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
    QByteArray bytes;
    for (const TTestCANFrame& f : FFrames) {
      const TCANMessage m = MakeCANMessage(f);
      bytes.append(reinterpret_cast<const char*>(&m), sizeof m);
    }
    TIFFHelper(AIFF, AChunk).Write("FRMS", bytes.constData(), uint32_t(bytes.size()));
    return result;
  }
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override {
    const uint32_t result = TFeederBlock::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
    TIFFHelper helper(AIFF, AChunk);
    // A missing FRMS chunk gives an empty buffer, a read of zero bytes and so an empty list of
    // frames.
    QByteArray bytes(qsizetype(helper.Contains("FRMS") ? helper.GetSize("FRMS") : 0), '\0');
    helper.ReadN("FRMS", bytes.data(), uint32_t(bytes.size()));
    std::vector<TTestCANFrame> frames;
    // The condition asks for a whole message from the current place, so a shorter rest at the end
    // of the chunk is left out.
    for (qsizetype at = 0; at + qsizetype(sizeof(TCANMessage)) <= bytes.size(); at += sizeof(TCANMessage)) {
      TCANMessage m{};
      // Copied instead of read through a cast pointer, as the bytes of the buffer need not be
      // aligned for the structure.
      std::memcpy(&m, bytes.constData() + at, sizeof m);
      // The stored length is capped at 8, so a larger wDLC takes no more than eight data bytes.
      frames.push_back(
          {m.dwID, m.bIDE != 0, std::vector<uint8_t>(m.byarData, m.byarData + std::min<int>(m.wDLC, 8)), m.dwFlags});
    }
    // Feeds the frames again, after the base class has read its part, so that the connected
    // objects have something to decode.
    SetFrames(std::move(frames));
    return result;
  }

 private:
  std::vector<TTestCANFrame> FFrames;
};

class DesktopJ1939Test : public LoadingTest {
 protected:
  // The value extractor names its class by its place in the registry: a registry of this test's
  // classes alone, so that place is where the test put it.
  TSignalRegistryOfThisTest ownRegistry;
  void SetUp() override {
    LoadingTest::SetUp();
    RegisterBusElementClasses();
    TAvailableSignals& registry = AvailableSignals();
    registry.AddLocalSignal(SignalClassOf<TStoredCANFrames>(), "CAN frames", signal_kind::Source, 0);
    registry.AddLocalSignal(SignalClassOf<TIOJ1939>(), "J1939", signal_kind::InputOutput, 292);
    registry.AddLocalSignal(SignalClassOf<TIOJ1939ValueExtractor>(), "J1939 value", signal_kind::InputOutput, 262);
    // Must follow the value extractor's registration directly: the last place is count minus one,
    // and the next registration moves the count on.
    j1939ValueIndex = registry.SignalCount() - 1;
    registry.AddLocalSignal(SignalClassOf<TIOElementValueExtractor>(), "Element value", signal_kind::InputOutput, 277);
  }
  // Place of the value extractor's class in the registry, -1 until SetUp has registered it.
  int32_t j1939ValueIndex = -1;
};

TEST_F(DesktopJ1939Test, AJ1939ObjectAndValueExtractorGiveTheSameSignalsAfterLoading) {
  ComPtr<TStoredCANFrames> frames(NewObject<TStoredCANFrames>(nullptr));
  frames->SetAlias("frames");
  frames->SetFrames(kDesktopJ1939Frames);
  ActiveSignals().Add(frames.get());

  ComPtr<TIOJ1939> j1939(NewObject<TIOJ1939>(nullptr));
  ASSERT_EQ(j1939->ConnectSource(frames->Source()), connect_result::Done);
  TMemIniFile definitions{QString()};
  // Sections are named by parameter group and parameter number, and positions and sizes are in
  // bits. For 65262.175 the value starts at byte 2: 0x4E20 = 20000, × 0.03125 - 273 = 352 °C. The
  // check mark in the name does not fit Latin-1, so the name comes back equal only if it is stored
  // as Unicode.
  definitions.SetText(
      QStringLiteral("[65262.175]\nName=Öltemperatur "
                     "✓\nPosition=16\nSize=16\nGain=0.03125\nOffset=-273\nMin=-273\nMax=1734.96875\nUnit=°C\n"
                     "[61444.190]\nName=Engine Speed\nPosition=24\nSize=16\nGain=0.125\nMax=8031.875\nUnit=rpm\n"
                     "[65262.110]\nName=Engine Coolant Temperature\nSize=8\nOffset=-40\nMin=-40\nMax=210\nUnit=°C\n"));
  j1939->AddOutputsFromINI(definitions);
  ASSERT_EQ(j1939->GetOutputCount(), 3);
  ActiveSignals().Add(j1939.get());

  ComPtr<TIOElementValueExtractor> element(NewObject<TIOElementValueExtractor>(nullptr));
  ASSERT_EQ(element->ConnectSource(frames->Source()), S_OK);
  // Picks the class to wrap by its place in the registry; Wrapped() below is expected to give that
  // extractor.
  element->SetElementIndex(j1939ValueIndex);
  auto* wrapped = dynamic_cast<TIOJ1939ValueExtractor*>(element->Wrapped().get());
  ASSERT_TRUE(wrapped);
  // The speed takes 16 bits from bit 8: bytes 0x00, 0x32 make 0x3200 = 12800, and 12800 ×
  // 0.00390625 = 50 km/h. The maximum is raw 64255 with the same gain.
  TFieldInfo speed;
  speed.wOffset = 8;
  speed.wSize = 16;
  speed.DataType = vtUInt16;
  speed.dGain = 0.00390625;
  speed.dMax = 250.99609375;
  speed.Unit_ = QStringLiteral("km/h");
  wrapped->ApplySPNSelection(65265, 84, QStringLiteral("Wheel-Based Vehicle Speed"), speed);
  ActiveSignals().Add(element.get());

  // Fed once more now that all four outputs exist and are set up, before their signals are taken
  // as the reference.
  frames->SetFrames(kDesktopJ1939Frames);
  const std::vector<std::string> before = J1939Outputs();
  ASSERT_EQ(before.size(), 4u);
  // The element value extractor was added last, so its output is the last line. Frames lie 100
  // apart in position: the speed frames at index 2 and 4 give 200 and 400.
  EXPECT_NE(before.back().find("Wheel-Based Vehicle Speed [km/h] 200:50.000000 400:25.500000"), std::string::npos)
      << before.back();

  // The test's own references go before the workspace is cleared, so they do not keep the old
  // objects alive; wrapped must not be used from here on.
  frames = nullptr, j1939 = nullptr, element = nullptr;
  // Saved again after loading, the desktop comes back the same a second time.
  for (const char* name : {"work/j1939.kxs", "work/j1939 again.kxs"}) {
    const QString path = Path(name);
    SaveDesktopToFile(*form, path, QStringLiteral("j1939"), 0, false);
    ClearWorkspace(*form);
    // An empty list here proves that the signals compared below come from the file.
    ASSERT_EQ(ActiveSignals().Count(), 0);
    ASSERT_TRUE(Load(path, QStringLiteral("d")));
    EXPECT_EQ(J1939Outputs(), before) << name;
    TIOElementValueExtractor* loaded = nullptr;
    for (int32_t i = 0; i < ActiveSignals().Count() && !loaded; ++i)
      loaded = dynamic_cast<TIOElementValueExtractor*>(ActiveSignals().GetSignal(i).get());
    ASSERT_TRUE(loaded) << name;
    EXPECT_EQ(loaded->GetElementIndex(), j1939ValueIndex) << name;
  }
}

}  // namespace
