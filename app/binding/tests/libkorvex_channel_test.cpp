#include "binding/libkorvex_channel.h"

#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <cstring>
#include <functional>
#include <numbers>
#include <string>

namespace {

class LibKorvexChannelTest : public LibKorvexHWTest {
 protected:
  // Saves the channel, lets the test edit its chunk, and loads it into target.
  static void CopyThroughChunk(TLibKorvexChannel* source, TLibKorvexChannel* target,
                               const std::function<void(TIFFHelper&)>& edit = {}) {
    auto* memory = new TMemoryStream;
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    source->SaveToIFFStream(iff.get(), chunk, parent, 0);
    PChunkItem saved = iff->GetChunk(iff->Root(), 0);
    ASSERT_TRUE(saved);
    TIFFHelper h(iff.get(), saved);
    if (edit) edit(h);
    target->LoadFromIFFStream(iff.get(), saved, 0);
  }

  static bool Visible(TLibKorvexChannel* channel, const char* property) {
    TKxInterfaceItemObject* item =
        channel->InterfaceItems()->InterfaceItemObjectOf(TLibKorvexChannel::DemoItemName(property));
    return item && item->GetVisible();
  }
};

TEST(LibKorvexDemoSignals, EveryValueSurvivesTheTripThroughTheLibrarysCodes) {
  EXPECT_EQ(DemoSignalToLibrary(hwdsUART_9600_8N1), 200u);
  EXPECT_EQ(DemoSignalToLibrary(hwdsCANFD_250000), 600u);
  EXPECT_EQ(DemoSignalToLibrary(kLibKorvexDemoSignalLast + 1), 0u);
  EXPECT_EQ(DemoSignalToLibrary(-1), 0u);
  EXPECT_EQ(DemoSignalFromLibrary(12345), hwdsNone);
  for (int32_t v = 1; v <= kLibKorvexDemoSignalLast; ++v) EXPECT_EQ(DemoSignalFromLibrary(DemoSignalToLibrary(v)), v);
}

TEST_F(LibKorvexChannelTest, DemoSignalsGoToTheLibraryAndShowTheirParameters) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  TLibKorvexChannel* channel = Channel(scope, 0);
  ASSERT_TRUE(channel->IsDemo());
  channel->SetDemoSignal(hwdsUART_9600_8N1);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_demo_get_signal(scope->DeviceHandle(), 0), 200u);
  EXPECT_EQ(channel->DemoSignal(), hwdsUART_9600_8N1);
  channel->SetDemoSignal(hwdsDC);
  EXPECT_FALSE(Visible(channel, "DemoFrequency"));
  channel->SetDemoSignal(hwdsSine);
  EXPECT_TRUE(Visible(channel, "DemoFrequency"));
  EXPECT_TRUE(Visible(channel, "DemoAmplitude"));
}

// The symmetry is a share of the period and the phase an angle, as the channel's menu shows them.
TEST_F(LibKorvexChannelTest, TheDemoSymmetryReadsAsAPercentageAndThePhaseAsAnAngle) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  TLibKorvexChannel* channel = Channel(scope, 0);
  channel->SetDemoSignal(hwdsSquare);
  channel->SetDemoSymmetry(0.5);
  channel->SetDemoPhase(0.25);
  const auto shown = [&](const char* name) {
    const ComPtr<IKxProperty> property =
        GetPropertyByName(channel->InterfaceItems(), TLibKorvexChannel::DemoItemName(name));
    return property ? PropertyToUIString(property.get(), kPropertyTextUseDecimalCount).toStdString() : std::string();
  };
  EXPECT_EQ(shown("DemoSymmetry"), ValueWithUnitToUIString(QStringLiteral("50 "), UnitPercent).toStdString());
  EXPECT_EQ(shown("DemoPhase"), ValueWithUnitToUIString(QStringLiteral("90 "), UnitDegree).toStdString());
}

TEST_F(LibKorvexChannelTest, TheNameOfAMembersChannelCarriesItsPostfix) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  TLibKorvexChannel* channel = Channel(scope, 0);
  const QString plain = channel->GetName(0, 0);
  EXPECT_EQ(channel->GetName(0, nfPostFix), plain);
  channel->SetNamePostFix("QV3(7).Ch1");
  EXPECT_EQ(channel->GetName(0, nfPostFix), plain + " [ QV3(7).Ch1 ]");
  EXPECT_EQ(channel->GetName(0, 0), plain);
}

TEST_F(LibKorvexChannelTest, StoredDemoSettingsLoadAndSkipWhatTheSignalLacks) {
  const ComPtr<TLibKorvexHW> a = OpenScope(true), b = OpenScope(true);
  TLibKorvexChannel* source = Channel(a, 0);
  TLibKorvexChannel* target = Channel(b, 0);
  source->SetDemoSignal(hwdsTriangle);
  source->SetDemoAmplitude(3);
  source->SetDemoFrequency(1234);
  source->SetDemoNoiseEnabled(false);
  CopyThroughChunk(source, target);
  EXPECT_EQ(target->DemoSignal(), hwdsTriangle);
  EXPECT_EQ(target->DemoAmplitude(), 3);
  EXPECT_EQ(target->DemoFrequency(), 1234);
  EXPECT_FALSE(target->DemoNoiseEnabled());

  // DC has no frequency: the stored one is not taken.
  source->SetDemoSignal(hwdsDC);
  source->SetDemoFrequency(999);
  target->SetDemoFrequency(55);
  CopyThroughChunk(source, target);
  EXPECT_EQ(target->DemoSignal(), hwdsDC);
  EXPECT_EQ(target->DemoFrequency(), 55);
}

TEST_F(LibKorvexChannelTest, LegacyRecordsOf48And56BytesAndOddSizesLoadSafely) {
  const ComPtr<TLibKorvexHW> a = OpenScope(true), b = OpenScope(true);
  TLibKorvexChannel* source = Channel(a, 0);
  TLibKorvexChannel* target = Channel(b, 0);
  const auto legacy = [](uint32_t size, int32_t kind, double symmetry) {
    return [=](TIFFHelper& h) {
      h.Remove("HWDS");
      std::vector<uint8_t> bytes(size, 0);
      const double values[] = {100, 2, 0.5, std::numbers::pi / 2, 1, symmetry};
      std::memcpy(bytes.data(), &kind, 4);
      for (size_t i = 0; i < 6 && 8 + 8 * i + 8 <= size; ++i) std::memcpy(bytes.data() + 8 + 8 * i, &values[i], 8);
      h.Write("DCSI", bytes.data(), size);
    };
  };
  CopyThroughChunk(source, target, legacy(48, 1, 0));
  EXPECT_EQ(target->DemoSignal(), hwdsSquare);
  EXPECT_EQ(target->DemoFrequency(), 100);
  EXPECT_EQ(target->DemoAmplitude(), 2);
  EXPECT_DOUBLE_EQ(target->DemoPhase(), 0.25);
  EXPECT_TRUE(target->DemoNoiseEnabled());
  EXPECT_DOUBLE_EQ(target->DemoSymmetry(), 0.5);
  CopyThroughChunk(source, target, legacy(64, 7, 0.25));
  EXPECT_EQ(target->DemoSignal(), hwdsSine);
  EXPECT_DOUBLE_EQ(target->DemoSymmetry(), 0.25);

  // Records too short, and a stored signal beyond the enumeration, change nothing or give none.
  target->SetDemoSignal(hwdsTriangle);
  CopyThroughChunk(source, target, [](TIFFHelper& h) {
    h.Write("HWDS", "\x01\x02\x03", 3);
    h.Write("DCSI", "\x01", 1);
  });
  EXPECT_EQ(target->DemoSignal(), hwdsTriangle);
  CopyThroughChunk(source, target, [](TIFFHelper& h) {
    uint8_t bytes[48] = {};
    bytes[0] = 200;
    h.Write("HWDS", bytes, 48);
  });
  EXPECT_EQ(target->DemoSignal(), hwdsNone);
}

}  // namespace
