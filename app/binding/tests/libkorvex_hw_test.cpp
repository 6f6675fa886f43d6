/*
 * Runs TLibKorvexHW against demo instruments of the LibKorvex library, from opening and measuring
 * through device events and settings to storing. Measurements and events complete through the
 * event loop, so a test has to pump it before it looks at results. Where the demo device cannot
 * give the answer a test needs, an override object replaces one entry of the LibKorvex() function
 * table while it lives. Settings are checked in two places, the instrument's own table and the
 * library behind DeviceHandle(), because a value can be stored in one without having reached the
 * other.
 */
#include "binding/libkorvex_hw.h"

#include "binding/libkorvex_channel.h"
#include "binding/tests/libkorvex_fixture.h"
#include "binding/tests/libkorvex_hw_fixture.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dialog_presenter.h"

#include <QCoreApplication>

#include <cstdio>
#include <limits>
#include <string>

namespace {

TEST_F(LibKorvexHWTest, OpensByPathAndOwnsTheHandle) {
  const uint32_t serial = CreateDemo(kDemoQV3);
  // The digits at the end of the path are the serial number, so the demo device has to exist
  // before the path can be resolved.
  const ComPtr<TLibKorvexHW> scope = TLibKorvexHW::CreateFromPath("/LibKorvex/Scp" + QString::number(serial));
  EXPECT_TRUE(scope->IsOwnDeviceHandle());
  EXPECT_TRUE(scope->GetIsConnected());
  EXPECT_EQ(scope->GetNumber(), serial);
  EXPECT_EQ(scope->DeviceInfo().DeviceBase.dwKind, kDemoQV3);
  EXPECT_EQ(scope->GetChannelCount(), 2u);
  EXPECT_STRNE(scope->DeviceInfo().DeviceBase.sNameShort, "");
  // Each path breaks one rule: the number is missing, the number is not decimal, the kind is not
  // Scp, or the leading slash is absent. The exception has to quote the path unchanged.
  for (const QString& path : {QString("/LibKorvex/Scp"), QString("/LibKorvex/ScpAB"), QString("/LibKorvex/Gen1"),
                              QString("LibKorvex/Scp1")}) {
    try {
      TLibKorvexHW::CreateFromPath(path);
      ADD_FAILURE() << path.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString("TLibKorvexHW : Invalid device path \"%1\".").arg(path));
    }
  }
}

TEST_F(LibKorvexHWTest, MeasuresABlockSynchronously) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  ASSERT_FALSE(scope->AsynchronousDataDownload());
  const auto next = scope->GetNextInstrumentSettings();
  next->SetDataSize(1000);
  Measure(scope.get(), {0});
  // The end of the measurement arrives through the event loop, so a plain wait without pumping
  // would never see Running() turn false.
  ASSERT_TRUE(PumpUntil([&] { return !scope->Running(); }));
  ASSERT_TRUE(Channel(scope, 0)->GetData());
  EXPECT_EQ(Channel(scope, 0)->GetDataSize(), 1000);
}

}  // namespace

namespace {

namespace ss = scope_setting;

// Sets channel c of the demo to a noise-free sine; the frequency that puts `periods` periods
// into the record of the instrument's next settings.
void DemoSine(TLibKorvexHW* scope, uint16_t c, double amplitude, double periods) {
  // Works directly on the device, past the settings table. Call it after the record length and
  // sample frequency are set, since the sine frequency is worked out from them once and does not
  // follow later changes.
  const uint32_t h = scope->DeviceHandle();
  korvex_hw_oscilloscope_channel_demo_set_signal(h, c, KORVEX_HW_DEMO_SIGNAL_SINE);
  korvex_hw_oscilloscope_channel_demo_set_noise_enabled(h, c, false);
  korvex_hw_oscilloscope_channel_demo_set_amplitude(h, c, amplitude);
  korvex_hw_oscilloscope_channel_demo_set_offset(h, c, 0);
  const auto next = scope->GetNextInstrumentSettings();
  // One record lasts size / rate seconds. For 8 periods in 4096 samples at 1 MHz this gives 1e6 *
  // 8 / 4096 = 1953.125 Hz.
  korvex_hw_oscilloscope_channel_demo_set_frequency(h, c,
                                                    next->GetSampleFrequency() * periods / double(next->GetDataSize()));
}

// Copies the channel's current data into a vector. Data without the numeric interface gives an
// empty vector, which the caller notices by its size.
std::vector<double> Samples(TLibKorvexChannel* channel) {
  const TKXDataPtr data = channel->GetData();
  const auto numeric = QueryAs<IKXDataNumeric>(data.get());
  std::vector<double> x;
  if (!numeric) return x;
  const ComPtr<IArrayNew> array = data->GetArray();
  // Both bounds are inclusive, and the lower one need not be 0: a later block of a stream starts
  // at 1000 or 2000.
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) x.push_back(numeric->GetValue(i));
  return x;
}

// Counts steps from below zero to zero or above, so a sample of exactly 0 is counted once: -1, 0,
// 1 holds one crossing. Vectors with fewer than two samples give 0.
int32_t RisingZeroCrossings(const std::vector<double>& x) {
  int32_t n = 0;
  for (size_t i = 1; i < x.size(); ++i) n += x[i - 1] < 0 && x[i] >= 0;
  return n;
}

TEST_F(LibKorvexHWTest, ABlockReadInTheBackgroundShowsTheDemoSignal) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  ASSERT_TRUE(scope->AsynchronousDataDownload());
  scope->GetNextInstrumentSettings()->SetDataSize(4096);
  // Ranges are stored with 32 fractional bits, so this is a range of 2, wide enough for the
  // amplitude of 1.5 without clipping.
  ASSERT_EQ(scope->PutNextValue(ss::Range, 0, int64_t(2) << 32), S_OK);
  DemoSine(scope.get(), 0, 1.5, 8);
  Measure(scope.get(), {0});
  ASSERT_TRUE(PumpUntil([&] { return !scope->Running(); }));
  const std::vector<double> x = Samples(Channel(scope, 0));
  ASSERT_EQ(x.size(), 4096u);
  // Dividing by 2^32 turns the stored range back into a plain number. It is read from the current
  // settings, which describe the data just measured.
  const double range = double(scope->Value(htHW, sgCur, ss::Range, 0)) / 4294967296.0;
  // The range spans both signs, hence the factor 2. A range of 2 at 12 bits, for example, gives
  // steps of 4 / 4096, just under 0.001.
  const double step = 2 * range / std::exp2(double(scope->Value(htHW, sgCur, ss::Resolution, -1)));
  EXPECT_NEAR(*std::max_element(x.begin(), x.end()), 1.5, 2 * step);
  EXPECT_NEAR(*std::min_element(x.begin(), x.end()), -1.5, 2 * step);
  // A record that begins right at a rising zero has no earlier negative sample, so one of the 8
  // crossings can be missing.
  EXPECT_NEAR(RisingZeroCrossings(x), 8, 1);
  EXPECT_FALSE(scope->DownloadUnderWay());
}

TEST_F(LibKorvexHWTest, StreamBlocksReadInTheBackgroundFollowEachOther) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  ASSERT_EQ(scope->PutNextValue(ss::Mode, -1, 1), S_OK);
  scope->GetNextInstrumentSettings()->SetDataSize(1000);
  std::vector<int64_t> lows;
  TLibKorvexChannel* channel = Channel(scope, 0);
  Measure(scope.get(), {0}, 3);
  // The wait condition also records: each time it runs, it notes the start index of a full block
  // of 1000 samples unless that is the block noted last. Blocks can only be seen while pumping, as
  // the channel offers just its current data.
  ASSERT_TRUE(PumpUntil([&] {
    if (const TKXDataPtr data = channel->GetData();
        data && data->GetArray()->GetLength() == 1000 && (lows.empty() || lows.back() != data->GetArray()->GetLow()))
      lows.push_back(data->GetArray()->GetLow());
    return !scope->Running();
  }));
  ASSERT_FALSE(lows.empty());
  // Three blocks of 1000 samples start at 0, 1000 and 2000.
  EXPECT_EQ(lows.back(), 2000);
  // A block lost between two others would show up here as a distance of 2000.
  for (size_t i = 1; i < lows.size(); ++i) EXPECT_EQ(lows[i] - lows[i - 1], 1000);
}

}  // namespace

namespace {

// Adds two things to the instrument tests: user messages are collected instead of shown, and
// device events can be sent by hand.
class LibKorvexEventsTest : public LibKorvexHWTest {
 protected:
  void SetUp() override {
    SetMessagePresenter([this](TMessageKind, const QString& text) { messages.push_back(text); });
  }
  void TearDown() override {
    // The presenter holds a pointer to this fixture, so it has to go before the fixture does.
    SetMessagePresenter({});
    LibKorvexHWTest::TearDown();
  }
  // Queues the event as a window message and then runs the event loop, so the instrument has
  // handled it by the time the caller checks the outcome. A failing ASSERT leaves only this
  // function, and the calling test goes on.
  static void Post(TLibKorvexHW* scope, uint32_t event, uint32_t value = 0) {
    ASSERT_TRUE(PostMessage(scope->WindowHandle(), TLibKorvexHW::kMsgEvent, event, value));
    QCoreApplication::processEvents();
  }
  std::vector<QString> messages;
};

TEST_F(LibKorvexEventsTest, ThreeRadioLinkFailuresInARowShowOneMessageAndATriggerRestartsTheCount) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  Post(scope.get(), KORVEX_HW_EVENT_RADIO_LINK_FAILURE);
  Post(scope.get(), KORVEX_HW_EVENT_RADIO_LINK_FAILURE);
  // Two failures are one short of the message. The trigger shows that the link works again and
  // sets the count back to 0.
  Post(scope.get(), KORVEX_HW_EVENT_TRIGGERED);
  EXPECT_EQ(scope->ConsecutiveRfFailures(), 0);
  // If the two earlier failures still counted, the message would come with the first of these and
  // the counter would end at 2 instead of 0.
  for (int i = 0; i < 3; ++i) Post(scope.get(), KORVEX_HW_EVENT_RADIO_LINK_FAILURE);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(scope->ConsecutiveRfFailures(), 0);
}

TEST_F(LibKorvexEventsTest, ADataReadyEventWithoutPendingMeasurementsOnlyEndsTheStart) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  // No measurement was requested, so there is nothing to fetch: the event must not start a
  // download.
  Post(scope.get(), KORVEX_HW_EVENT_DATA_READY);
  EXPECT_FALSE(scope->Started());
  EXPECT_FALSE(scope->DownloadUnderWay());
}

TEST_F(LibKorvexEventsTest, ARemovalWithAutoReconnectDisconnectsAndReconnectRestoresTheMasks) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  scope->SetAutoReconnect(true);
  const int64_t settable = scope->Value(htHW, sgNext, 1, 0);
  // A mask that was 0 from the start would make the check after the removal meaningless.
  ASSERT_NE(settable, 0);
  Post(scope.get(), KORVEX_HW_EVENT_REMOVED);
  EXPECT_FALSE(scope->GetIsConnected());
  EXPECT_EQ(scope->Value(htHW, sgNext, 1, 0), 0);
  EXPECT_EQ(scope->Value(htTR, sgCur, 1, -1), 0);
  // The device list lost the device with the removal; plugged in again it returns.
  ASSERT_EQ(CreateDemoAgain(kDemoQV3, scope->GetNumber()), scope->GetNumber());
  scope->Reconnect();
  EXPECT_TRUE(scope->GetIsConnected());
  EXPECT_EQ(scope->Value(htHW, sgNext, 1, 0), settable);
  const uint32_t handle = scope->DeviceHandle();
  // A second call while connected must not open the device again, which a changed handle would
  // reveal.
  scope->Reconnect();
  EXPECT_EQ(scope->DeviceHandle(), handle) << "a connected instrument stays as it is";
}

TEST_F(LibKorvexEventsTest, ACloneSharesTheHandleAndNeitherClosesItNorSetsTheDevice) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  ComPtr<IInstrument> clone = scope->Clone();
  // The cast pointer holds no reference of its own. It is valid only until clone is reset below.
  auto* copy = dynamic_cast<TLibKorvexHW*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->DeviceHandle(), scope->DeviceHandle());
  EXPECT_TRUE(copy->DenySetting());
  EXPECT_FALSE(copy->AsynchronousDataDownload());
  EXPECT_FALSE(copy->IsOwnDeviceHandle());
  copy->HideNotify();
  // Drops the reference to the clone. If the clone closed the shared handle, the original could no
  // longer read its serial number.
  clone = nullptr;
  EXPECT_TRUE(korvex_hw_device_get_serial_number(scope->DeviceHandle()) != 0) << "the handle stays open";
}

TEST_F(LibKorvexEventsTest, SettingsReturnWhatTheLibraryApplied) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  // A record length the library answers with its own value is stored for every channel too.
  scope->Table().StoreValue(htHW, sgDevice, ss::DataSize, -1, 1234567891234);
  // StoreValue only fills the table. This call sends the value to the library and writes the
  // library's answer back over the requested one.
  scope->ApplySettings(htHW, SettingBit(ss::DataSize), -1);
  // The expected value is asked from the library, since it depends on the device which length it
  // makes of such a large request.
  const int64_t applied = int64_t(korvex_hw_oscilloscope_get_record_length(scope->DeviceHandle()));
  EXPECT_EQ(scope->Value(htHW, sgDevice, ss::DataSize, -1), applied);
  EXPECT_EQ(scope->Value(htHW, sgNext, ss::DataSize, -1), applied);
  EXPECT_EQ(scope->Value(htHW, sgNext, ss::DataSize, 1), applied);
  // A verified record length of 0 is raised to the minimum.
  int64_t length = 0;
  // The length is passed by reference and corrected in place, and S_LIMITED reports that it was
  // changed.
  EXPECT_EQ(scope->VerifyRecordLengthEx(length, mmBlock, 12, 1), S_LIMITED);
  EXPECT_GE(length, 1);
  // Waiting for ever stays waiting for ever.
  int64_t timeout = -(int64_t(1) << 32);
  // A negative timeout is a marker and not a duration, so it must pass through without being
  // limited or rounded to the sample clock.
  EXPECT_EQ(scope->VerifyTriggerTimeoutEx(timeout, mmBlock, int64_t(1000000) << 24), S_OK);
  EXPECT_EQ(timeout, -(int64_t(1) << 32));
}

TEST_F(LibKorvexEventsTest, AutoReconnectIsStored) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  scope->SetAutoReconnect(true);
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  scope->SaveToIFFStream(iff.get(), chunk, parent, 0);
  // The instrument is written as the first chunk below the root, and its fields are read relative
  // to that chunk.
  PChunkItem inst = iff->GetChunk(iff->Root(), 0);
  ASSERT_TRUE(inst);
  TIFFHelper h(iff.get(), inst);
  EXPECT_TRUE(h.ReadLongBool("ATRC", false));
  EXPECT_TRUE(h.ReadLongBool("DEMO", false));
  EXPECT_FALSE(iff->FindStdChunkIn(inst, {TFourChars("RIFF"), TFourChars("INST")}))
      << "a single instrument has no members";
}

// A combined instrument of two members as the library's list describes it.
constexpr uint32_t kMembers[] = {111, 222};
// Any serial number other than the first maps to 1. The fakes below use the index to give each
// member different answers, so mixed-up members are noticed.
uint32_t MemberIndex(uint32_t serial) { return serial == kMembers[0] ? 0 : 1; }

TEST_F(LibKorvexEventsTest, ACombinedInstrumentStoresOneContainerPerMember) {
  // The instrument is opened before the overrides are in place, so opening still sees an ordinary
  // demo device and only the saving sees a combined one.
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  using Api = TLibKorvexApi;
  const TLibKorvexApiOverride<decltype(Api::devicelistitem_get_contained_serial_numbers)> serials(
      LibKorvex().devicelistitem_get_contained_serial_numbers, [](korvex_hw_handle, uint32_t* list, uint32_t length) {
        // The list may be null when only the count is asked for. Filling stops at the caller's
        // length, while the returned count is 2 in either case.
        for (uint32_t i = 0; list && i < length && i < 2; ++i) list[i] = kMembers[i];
        return uint32_t(2);
      });
  // Serves both the long and the short name. It returns the full length without the terminator, 8
  // for "Member 0", even if the buffer is null or too short, and snprintf cuts the text to fit and
  // terminates it.
  const auto name = [](korvex_hw_handle, uint32_t serial, char* buffer, uint32_t length) {
    const std::string text = "Member " + std::to_string(MemberIndex(serial));
    if (buffer && length > 0) std::snprintf(buffer, length, "%s", text.c_str());
    return uint32_t(text.size());
  };
  const TLibKorvexApiOverride<decltype(Api::devicelistitemcombined_get_name)> names(
      LibKorvex().devicelistitemcombined_get_name, name);
  const TLibKorvexApiOverride<decltype(Api::devicelistitemcombined_get_name_short)> shortNames(
      LibKorvex().devicelistitemcombined_get_name_short, name);
  // Gives 2 channels for serial 111 and 4 for 222, matching the 2 + 2 * i expected in the loop
  // below.
  const TLibKorvexApiOverride<decltype(Api::devicelistitemcombined_get_oscilloscope_channel_count)> channels(
      LibKorvex().devicelistitemcombined_get_oscilloscope_channel_count,
      [](korvex_hw_handle, uint32_t serial) { return uint16_t(2 + 2 * MemberIndex(serial)); });
  const TLibKorvexApiOverride<decltype(Api::devicelistitemcombined_get_product_id)> products(
      LibKorvex().devicelistitemcombined_get_product_id,
      [](korvex_hw_handle, uint32_t serial) { return 13 + MemberIndex(serial); });

  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  scope->SaveToIFFStream(iff.get(), chunk, parent, 0);
  PChunkItem inst = iff->GetChunk(iff->Root(), 0);
  ASSERT_TRUE(inst);
  // Members have to be stored in the order of the serial number list, as the loop compares the
  // containers found with kMembers by position.
  for (uint32_t i = 0; i < 2; ++i) {
    PChunkItem member = iff->FindStdChunkIn(inst, {TFourChars("RIFF"), TFourChars("INST")});
    ASSERT_TRUE(member) << "member " << i;
    TIFFHelper h(iff.get(), member);
    EXPECT_EQ(h.ReadDWORD("NUM ", 0), kMembers[i]);
    EXPECT_EQ(h.ReadWS("NAME", QString()), "Member " + QString::number(i));
    EXPECT_EQ(h.ReadWS("NMSH", QString()), "Member " + QString::number(i));
    EXPECT_EQ(h.ReadDWORD("OCNT", 0), 2 + 2 * i);
    // The entry is a pair of 32-bit words read in one go, with the faked product number, 13 or 14,
    // in the first.
    uint32_t id[2] = {};
    ASSERT_TRUE(h.Read("DVID", id, sizeof(id)));
    EXPECT_EQ(id[0], 13 + i);
    EXPECT_EQ(id[1], 2u);
    // The search returns the first match, so the container just checked is removed to let the next
    // round find the following one.
    iff->RemoveChunk(member);
  }
  // With both containers removed none may be left, which proves there was exactly one per member.
  EXPECT_FALSE(iff->FindStdChunkIn(inst, {TFourChars("RIFF"), TFourChars("INST")}));
}

TEST_F(LibKorvexEventsTest, AFanSwitchIsOfferedOnlyWhenAskedForAndAnsweredAndIsNeitherGroupedNorADialog) {
  // The request is answered in both halves of the test, so the ini switch alone decides whether
  // the item appears.
  const TFakeRequests fan({{0x40007, [](korvex_hw_handle, const void*, uint32_t, void* output, uint32_t* size) {
                              return TFakeRequests::Deliver(uint8_t(1), output, size);
                            }}});
  ini_->WriteBool("LibKorvex", kLibKorvexForceFanOn, false);
  // The temporary pointer to this instrument is released at the end of the statement, before the
  // switch is changed and the next instrument is opened.
  EXPECT_FALSE(OpenScope(true)->InterfaceItems()->InterfaceItemObjectOf("ForceFanOn"));
  ini_->WriteBool("LibKorvex", kLibKorvexForceFanOn, true);
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  TKxInterfaceItemObject* item = scope->InterfaceItems()->InterfaceItemObjectOf("ForceFanOn");
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->GetGroupable());
  EXPECT_FALSE(item->ShowsDialog());
  EXPECT_EQ(item->GetCategory(), 3000);
  EXPECT_TRUE(scope->ForceFanOn());
}

}  // namespace

namespace {

using LibKorvexSettingsTest = LibKorvexHWTest;

TEST_F(LibKorvexSettingsTest, AbsoluteTriggerLevelsTravelInVoltsAndAreKeptRelative) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  const uint32_t h = scope->DeviceHandle();
  // Coupling, range and level mode are set directly in the library, which leaves the instrument's
  // table unaware of them until they are stored there below.
  ASSERT_EQ(korvex_hw_oscilloscope_channel_set_coupling(h, 0, 1), 1u);
  ASSERT_EQ(korvex_hw_oscilloscope_channel_set_range(h, 0, 8), 8.0);
  // Not every model accepts this level mode. The library answers with the mode it really uses, and
  // then there is nothing to test.
  if (korvex_hw_oscilloscope_channel_trigger_set_level_mode(h, 0, 2) != 2) GTEST_SKIP() << "no absolute levels";
  TSettingsTable& t = scope->Table();
  // These three entries repeat what the library was just told: level mode 2, range 8 and coupling
  // 1. SetTriggerLevel converts with the table's values, so both sides have to agree.
  t.StoreValue(htTR, sgDevice, 24, 0, 2);
  t.StoreValue(htHW, sgDevice, 8, 0, int64_t(8) << 32);
  t.StoreValue(htHW, sgDevice, 7, 0, 1);
  // Relative levels carry 52 fractional bits, as 4503599627370496 is 2^52. 0 is the bottom of the
  // range and 1 the top.
  const int64_t threeQuarters = int64_t(0.75 * 4503599627370496.0);
  EXPECT_EQ(scope->SetTriggerLevel(0, 0, threeQuarters), threeQuarters);
  // With a range of 8 the span runs from -8 to 8, so 0.75 becomes -8 + 0.75 * 16 = 4.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_trigger_get_level(h, 0, 0), 4.0);
  EXPECT_EQ(scope->SetTriggerLevel(0, 0, 0), 0);
}

// What the library answers in place of the value it applied.
double gLibraryAnswer = 0;

TEST_F(LibKorvexSettingsTest, AnswersThatAreNotFiniteOrTooLargeAreHeldAtTheLimits) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  // The table holds plain function pointers, so the lambdas cannot capture anything and take their
  // answer from a global.
  const TLibKorvexApiOverride<decltype(TLibKorvexApi::oscilloscope_channel_trigger_set_level)> level(
      LibKorvex().oscilloscope_channel_trigger_set_level,
      [](korvex_hw_handle, uint16_t, uint32_t, double) { return gLibraryAnswer; });
  const TLibKorvexApiOverride<decltype(TLibKorvexApi::oscilloscope_set_sample_rate)> rate(
      LibKorvex().oscilloscope_set_sample_rate, [](korvex_hw_handle, double) { return gLibraryAnswer; });
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Converting such a double straight to int64_t is undefined in C++, so the code has to limit it
  // first. 1e300 is finite but far beyond 2^63, about 9.2e18. NaN has no sign to go by and is held
  // at the upper limit.
  const struct {
    double answer;
    int64_t held;
  } cases[] = {{kInf, INT64_MAX},
               {1e300, INT64_MAX},
               {-kInf, INT64_MIN},
               {-1e300, INT64_MIN},
               {std::numeric_limits<double>::quiet_NaN(), INT64_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    gLibraryAnswer = c.answer;
    EXPECT_EQ(scope->SetTriggerLevel(0, 0, 1 << 20), c.held);
    // Stored anew in each round, because the round before left a limit value in this entry.
    scope->Table().StoreValue(htHW, sgDevice, ss::SampleFrequency, -1, int64_t(1000) << 24);
    scope->ApplySettings(htHW, SettingBit(ss::SampleFrequency), -1);
    EXPECT_EQ(scope->Value(htHW, sgDevice, ss::SampleFrequency, -1), c.held);
  }
}

TEST_F(LibKorvexSettingsTest, TheDefaultsFollowTheProduct) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  const auto next = scope->GetNextInstrumentSettings();
  // A length different from the default is set first, so that the 50000 below can only come from
  // ApplyDefaults.
  next->SetDataSize(1000);
  scope->ApplyDefaults(next.get());
  EXPECT_EQ(next->GetDataSize(), 50000);
  EXPECT_EQ(next->GetSampleFrequency(), 1e7);
}

}  // namespace

namespace {

TEST_F(LibKorvexEventsTest, AStartTheDeviceRefusesStopsMeasuringAndTellsTheUser) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  const uint32_t h = scope->DeviceHandle();
  // A measurement already running in the device makes the next start fail.
  korvex_hw_oscilloscope_channel_set_enabled(h, 0, true);
  // A constant signal, no timeout and a trigger level of 0.99 keep the device waiting for a
  // trigger, so this measurement is still running when the instrument tries to start its own.
  korvex_hw_oscilloscope_trigger_set_timeout(h, KORVEX_HW_TIMEOUT_INFINITE);
  korvex_hw_oscilloscope_channel_demo_set_signal(h, 0, KORVEX_HW_DEMO_SIGNAL_DC);
  for (uint16_t c = 0; c < korvex_hw_oscilloscope_get_channel_count(h); ++c)
    korvex_hw_oscilloscope_channel_trigger_set_enabled(h, c, c == 0);
  korvex_hw_oscilloscope_channel_trigger_set_kind(h, 0, 1);
  korvex_hw_oscilloscope_channel_trigger_set_level(h, 0, 0, 0.99);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(h));
  ASSERT_EQ(scope->PutNextValue(ss::Enabled, 0, 1), S_OK);
  // Drops messages from the preparation, so that the one counted below belongs to the refused
  // start.
  messages.clear();
  scope->RequestMeasurements(-1);
  EXPECT_FALSE(scope->Started());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(scope->Value(htHW, sgCur, ss::MeasurementCount, -1), 0) << "measuring stopped";
  // The blocking measurement was started directly in the library, so the test ends it itself.
  korvex_hw_oscilloscope_stop(h);
}

}  // namespace

namespace {

// Counts the notifications and ignores their arguments.
struct TRSSIListener {
  int calls = 0;
  void Changed(ILibKorvexDevice*, uint32_t) { ++calls; }
};

TEST_F(LibKorvexEventsTest, SignalStrengthChangesFireOnlyForARealChange) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  TRSSIListener listener;
  scope->OnRSSIChanged().Add(&listener, &TRSSIListener::Changed);
  EXPECT_TRUE(std::isnan(scope->GetRSSI(7)));
  // An unknown strength is NaN, and NaN compares unequal even to itself. A plain comparison would
  // therefore report a change here.
  scope->SetRSSI(7, std::nan(""));
  EXPECT_EQ(listener.calls, 0);
  scope->SetRSSI(7, -40);
  // Repeating the same value must not notify again, so the count stays at 1.
  scope->SetRSSI(7, -40);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(scope->GetRSSI(7), -40);
  // The listener is destroyed before the instrument, as it was declared later. Without this the
  // event would keep a pointer to a dead object.
  scope->OnRSSIChanged().Remove(&listener, &TRSSIListener::Changed);
}

}  // namespace
