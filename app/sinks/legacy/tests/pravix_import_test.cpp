// SPDX-License-Identifier: GPL-3.0-or-later
// Setups and measurements of the older Pravix software imported into the demo instrument:
// settings, channels, trigger, samples, the signal chain and the voltmeter.
#include "sinks/legacy/pravix_import.h"
#include "sinks/legacy/pravix_screen.h"
#include "sinks/import/tests/legacy_files.h"

#include "core/iff/tests/address_space_limit.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/app_status.h"
#include "data/kx_data.h"
#include "graph/comment.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_cursors.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/sink_line.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/processing_registration.h"
#include "processing/selfcomputing/gain_offset.h"
#include "processing/selfcomputing/memory_hold.h"
#include "signals/active_signals.h"
#include "signals/custom_source.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/tests/buffer_source.h"
#include "sinks/meters/sink_meter.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace legacy;

// The one is cast to the mask's type before the shift, so a high ordinal is shifted in that type
// and not in int.
constexpr TStdMeasurements Bit(TStdMeasurement m) { return TStdMeasurements(1) << m; }

// Looks names up in the tables in exact spelling, in another case and as names the tables lack,
// since each kind of lookup has its own fallback.
TEST(PravixTables, TriggerSourcesKindsAndMeasurements) {
  struct Case {
    const char* name;
    int64_t sourceOR, sourceAND;
  };
  // Channels count from bit 0: "and" puts channels 1 and 2 into the AND mask as 3, "Or" puts the
  // same two into the OR mask. External and GenNew lie in high bits, clear of the channels, and
  // "somewhere" shows the fallback to channel 1.
  const Case cases[] = {{"and", 0, 3},
                        {"External", int64_t(0x8000000000000000ull), 0},
                        {"GenNew", 0x0800000000000000, 0},
                        {"Or", 3, 0},
                        {"Xor", 0, 0},
                        {"somewhere", 1, 0}};
  for (const Case& c : cases) {
    // Both start at -1, which no row expects, so a mask that the function left unwritten fails the
    // comparison.
    int64_t o = -1, a = -1;
    PravixTriggerSource(QString::fromLatin1(c.name), o, a);
    EXPECT_EQ(o, c.sourceOR) << c.name;
    EXPECT_EQ(a, c.sourceAND) << c.name;
  }
  EXPECT_EQ(PravixTriggerKind("falling"), tkFallingEdge);
  EXPECT_EQ(PravixTriggerKind("OutWindow"), tkOutWindow);
  EXPECT_EQ(PravixTriggerKind("Glitch"), tkRisingEdge);
  // One name that stands at two positions sets two bits; a lookup that stopped at the first match
  // would lose the inverted duty cycle.
  EXPECT_EQ(PravixMeasurementMask("duty cycle"), Bit(smDutyCycle) | Bit(smDutyCycleInverted));
  EXPECT_EQ(PravixMeasurementMask("True RMS"), Bit(smRMS));
  // The whole name has to match: "RMS" is part of "True RMS" and still gives an empty mask.
  EXPECT_EQ(PravixMeasurementMask("RMS"), 0u);
  EXPECT_EQ(PravixDeviceNumber("transient RECORDER"), 2);
  EXPECT_EQ(PravixDeviceNumber("None"), 0);
}

// From {1, 2, 3}, 9 at index 1 gives {1, 9, 2, 3}, and -1 appends 7. Index 5 then equals the
// length, which is still allowed and appends 5. With six values, index 8 would leave a gap and
// raises.
TEST(PravixTables, InsertCardinalInsertsAppendsAndRefusesGaps) {
  std::vector<uint32_t> values{1, 2, 3};
  InsertCardinal(values, 9, 1);
  InsertCardinal(values, 7, -1);
  InsertCardinal(values, 5, 5);
  EXPECT_EQ(values, (std::vector<uint32_t>{1, 9, 2, 3, 7, 5}));
  EXPECT_THROW(InsertCardinal(values, 0, 8), std::out_of_range);
}

TEST(PravixComments, BoxSizeAndPointerAnchors) {
  // One line 50 pixels wide and 13 high, shape 4: Round(76.5) = 76 by Round(19.2) = 19.
  const TRect box = PravixCommentBox(10, 20, 50, 13, 1, 4);
  // 76.5 has to end at 76, so a rounding that takes halves up would fail here.
  EXPECT_EQ(box.Right - box.Left, 76);
  EXPECT_EQ(box.Bottom - box.Top, 19);
  // Shape 1 takes the 50 pixels of text plus 1. The box of shape 4 above is half as wide again:
  // 1.5 times 51 is 76.5.
  const TRect plain = PravixCommentBox(0, 0, 50, 13, 2, 1);
  EXPECT_EQ(plain.Right, 51);
  EXPECT_EQ(plain.Bottom, 30);
  const TRect b{10, 20, 30, 40};
  // Sides 1 to 4 are left, top, right and bottom. The far edges lie 2 inside the rectangle, 28 for
  // Right 30 and 38 for Bottom 40, and the middles are taken between the near edge and that point:
  // (10 + 28) / 2 = 19 and (20 + 38) / 2 = 29. Another number, such as 9, gives the top left
  // corner.
  EXPECT_EQ(CommentAnchorPoint(b, 1), (TPoint{10, 29}));
  EXPECT_EQ(CommentAnchorPoint(b, 2), (TPoint{19, 20}));
  EXPECT_EQ(CommentAnchorPoint(b, 3), (TPoint{28, 29}));
  EXPECT_EQ(CommentAnchorPoint(b, 4), (TPoint{19, 38}));
  EXPECT_EQ(CommentAnchorPoint(b, 9), (TPoint{10, 20}));
}

// Imports files from a temporary folder into a demo instrument. A test calls Demo() before
// Import(), which hands over hw, and calls Graph() as well when the screen part is to be imported.
class PravixImport : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitUnitTexts();  // as the program's start-up does: time axes are told apart by their unit
  }
  // The window goes first, so the graph and its lines are gone before the signals they show are
  // cleared. The instrument is hidden while the environment still stands; the reference in hw is
  // dropped later, with the fixture.
  void TearDown() override {
    window.reset();
    ActiveSignals().Clear();
    if (hw) hw->HideNotify();
    AppEnvironmentTest::TearDown();
  }
  // The channel count reaches the instrument as settings text. The fixture's hw keeps the object
  // alive, so the returned reference holds until the next call of Demo() or the end of the test.
  TDemoHW& Demo(int channels = 2) {
    hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=%1").arg(channels)));
    return *hw;
  }
  QString Write(const QString& name, const QByteArray& text) { return legacy::WriteFile(QDir(dir.path()), name, text); }
  // The messages are cleared first, so a test can compare the whole list with what one import
  // reported. Without a graph the import has no screen to fill.
  uint32_t Import(const QString& file, TDXGraph* graph = nullptr) {
    messages.clear();
    return ImportPravixFile(hw.get(), file, &messages, graph);
  }
  // Replacing the window destroys the earlier view with its graph, so a reference from a previous
  // call is dead afterwards. The view belongs to the window; its fixed size gives the graph an
  // area in which comments can be placed.
  TDXGraph& Graph() {
    window = std::make_unique<QWidget>();
    auto* view = new TDXView(window.get());
    view->resize(640, 420);
    window->show();
    return *view->GetGraph(0);
  }
  ComPtr<IInstrumentTriggerSettings> Trigger() { return QueryAs<IInstrumentTrigger>(hw)->GetCurrentSettings(); }
  ComPtr<IChannelTriggerSettings> ChannelTrigger(int i) {
    return QueryAs<IChannelTrigger>(hw->GetChannel(i))->GetCurrentSettings();
  }
  // Counts by concrete class through dynamic_cast, so signals of other kinds in the list don't
  // disturb the number.
  template <class T>
  int CountActive() {
    int n = 0;
    for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
      if (dynamic_cast<T*>(ActiveSignals().GetSignal(i).get())) ++n;
    return n;
  }

  QTemporaryDir dir;
  ComPtr<TDemoHW> hw;
  QStringList messages;
  std::unique_ptr<QWidget> window;
};

// An unknown device name and a missing "Active device" both end in the plain failure flag, without
// the flag for missing channels.
TEST_F(PravixImport, AFileOfNoKnownDeviceIsNotCompatible) {
  Demo();
  EXPECT_EQ(Import(Write("A.SET", "[Common]\nActive device=Plotter\n")), PravixImportFailed);
  EXPECT_EQ(messages, QStringList{"Error: File not compatible"});
  EXPECT_EQ(Import(Write("B.SET", "[Mode]\nMeasureMode=Ch1\n")), PravixImportFailed);
}

// The file asks for 2000 samples, but an import that finds no channels must leave the instrument
// as it was. Hence the data size is read beforehand and compared afterwards, and the status has to
// be back at normal.
TEST_F(PravixImport, NoChannelsReleasesTheHoldsAndKeepsTheSettings) {
  Demo();
  const auto size = hw->GetInstrumentSettings()->GetDataSize();
  EXPECT_EQ(Import(Write("A.SET",
                         "[Common]\nActive device=Oscilloscope\n[Mode]\nAcquisitionMode=Continuous\n"
                         "MeasureMode=None\n[Horizontal]\nRecordLength=2000\n")),
            PravixImportFailed | PravixNoChannels);
  EXPECT_EQ(messages, QStringList{"Error: No channels in file?"});
  EXPECT_EQ(hw->GetInstrumentSettings()->GetDataSize(), size);
  EXPECT_EQ(AppStatusStack().Status(), asNormal);
}

TEST_F(PravixImport, SetsTheInstrumentTriggerAndChannels) {
  Demo();
  // The two channels differ on purpose: channel 1 states its coupling, range and probe, while
  // channel 2 leaves out the coupling and gives a word in place of a trigger level.
  const uint32_t result =
      Import(Write("A.SET",
                   "[Common]\nActive device=oscilloscope\n[Mode]\nAcquisitionMode=OneShot\nMeasureMode=Ch1 Ch2\n"
                   "[Horizontal]\nRecordLength=1000\nSampleFrequency=1000000\nPostSamples=250\n"
                   "[Trigger]\nSource=And\nKind=Falling\nCh1 Level=0.1\nCh2 Level=AutoLevelPeakPeak\n"
                   "[Ch1]\nShowChannel=1\nCoupling=DC\nSensitivity=0.2\nAutoRanging=0\nProbe x10=1\n"
                   "[Ch2]\nShowChannel=1\nSensitivity=2\n"));
  // The flags are compared as a whole, so this also proves that neither the failure bit nor the
  // one for missing channels is set.
  EXPECT_EQ(result, PravixWasRunning);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const auto settings = hw->GetInstrumentSettings();
  EXPECT_EQ(settings->GetMode(), mmBlock);
  EXPECT_EQ(settings->GetDataSize(), 1000);
  EXPECT_DOUBLE_EQ(settings->GetSampleFrequency(), 1e6);
  EXPECT_EQ(hw->GetNextInstrumentSettings()->GetDataSize(), 1000) << "both planes are written";
  // 250 of 1000 samples lie after the trigger, so (1000 - 250) / 1000 = 0.75 of the record comes
  // before it.
  EXPECT_DOUBLE_EQ(Trigger()->GetPreSamples(), 0.75);
  EXPECT_EQ(Trigger()->GetSourceOR(), 0);
  EXPECT_EQ(Trigger()->GetSourceAND(), 3);
  const auto ch1 = hw->GetChannel(0)->GetCurrentChannelSettings();
  EXPECT_EQ(ch1->GetCoupling(), clDCV);
  EXPECT_DOUBLE_EQ(ch1->GetRange(), 0.2);
  EXPECT_FALSE(ch1->GetAutoRanging());
  EXPECT_DOUBLE_EQ(hw->GetChannel(0)->GetProbeGain(), 10);
  // Without a Coupling entry the channel ends on AC, in contrast to the DC that channel 1 states.
  EXPECT_EQ(hw->GetChannel(1)->GetCurrentChannelSettings()->GetCoupling(), clACV);
  EXPECT_EQ(ChannelTrigger(0)->GetKind(), tkFallingEdge);
  // Levels are fractions of the span from minus to plus the range: 0.1 on a range of 0.2 gives
  // (0.1 + 0.2) / 0.4 = 0.75.
  EXPECT_NEAR(ChannelTrigger(0)->GetLevel(), 0.75, 1e-6);
  // The automatic level has no number to convert; it gives the middle of the span and a hysteresis
  // of one sixteenth.
  EXPECT_NEAR(ChannelTrigger(1)->GetLevel(), 0.5, 1e-6);
  EXPECT_NEAR(ChannelTrigger(1)->GetHysteresis(), 0.0625, 1e-6);
  EXPECT_EQ(QueryAs<IInstrumentInternal>(hw)->GetLastMeasurementTime(), 0) << "a setup has no measurement";
}

// The share is held at zero or above: 2000 post samples in a record of 1000 would give (1000 -
// 2000) / 1000 = -1 and end at 0. 1000 gives 0 exactly, and 0 leaves the whole record before the
// trigger.
TEST_F(PravixImport, PreSamplesFollowThePostSamples) {
  Demo();
  struct Case {
    const char* post;
    double pre;
  };
  for (const Case& c : {Case{"2000", 0}, Case{"1000", 0}, Case{"0", 1}}) {
    Import(Write("A.SET", QByteArray("[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n"
                                     "[Horizontal]\nRecordLength=1000\nPostSamples=") +
                              c.post + "\n[Ch1]\nShowChannel=1\n"));
    EXPECT_DOUBLE_EQ(Trigger()->GetPreSamples(), c.pre) << c.post;
  }
}

// The file names no record length, so the data size comes from the frequency alone: 1000 / 10 =
// 100.
TEST_F(PravixImport, TransientRecorderStreamsATenthOfTheSampleFrequency) {
  Demo();
  Import(Write("A.GEG",
               "[Common]\nActive device=Transient recorder\n[Mode]\nMeasureMode=Ch1\n"
               "[Horizontal]\nSampleFrequency=1000\n[Ch1]\nShowChannel=1\n"));
  EXPECT_EQ(hw->GetInstrumentSettings()->GetMode(), mmStream);
  EXPECT_EQ(hw->GetInstrumentSettings()->GetDataSize(), 100);
}

// Sensitivity 0 makes the range the divisor of the level, and the exception reaches the caller.
// What the import had taken hold of must be released on that way out too, which the rest of the
// test checks.
TEST_F(PravixImport, ALevelOnAZeroRangeRaisesAfterReleasingEverything) {
  Demo();
  EXPECT_THROW(Import(Write("A.SET",
                            "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n"
                            "[Trigger]\nCh1 Level=0.1\n[Ch1]\nShowChannel=1\nSensitivity=0\n")),
               EZeroDivide);
  EXPECT_EQ(AppStatusStack().Status(), asNormal);
  // The holds are gone: a change is told at once.
  int told = 0;
  // The handler counts into a local variable through its data pointer, so it has to be removed
  // before the test returns.
  const TNotifySettingMask handler{&told, [](void* data, IInterface*, uint64_t) { ++*static_cast<int*>(data); }};
  const auto next = hw->GetNextInstrumentSettings();
  next->AddChangeHandler(handler);
  // The new size is picked to differ from the present one; setting an equal size would be no
  // change to tell of.
  next->SetDataSize(next->GetDataSize() == 1000 ? 2000 : 1000);
  next->RemoveChangeHandler(handler);
  EXPECT_GT(told, 0);
}

// A row of the samples file holds the four channels first and their four reference values after
// them. The header sits beside it under the same base name, and the import is started from the
// samples file.
TEST_F(PravixImport, AMeasurementLoadsItsSamplesIntoTheShownChannels) {
  Demo(4);
  const QByteArray header =
      "[Common]\nActive device=Oscilloscope\nDataFileType=Binary\nMeasureMoment=2020-05-06T07:08:09\n"
      "[Mode]\nMeasureMode=Ch1 Ch2 Ch3 Ch4\n[Horizontal]\nRecordLength=3\nSampleFrequency=1000\n"
      "[Ch1]\nShowChannel=1\nSensitivity=2\n[Ch2]\nSensitivity=2\n[Ch3]\nShowChannel=1\nSensitivity=2\n"
      "[Ch4]\nShowChannel=0\n";
  Write("M.GEG", header);
  // The samples are unsigned with zero at 32768. At a sensitivity of 2, 49152 becomes (49152 -
  // 32768) / 32768 * 2 = 1 and 16384 becomes -1.
  const QString dat = Write("M.DAT", BinaryRows({{32768, 32768, 49152, 0, 0, 0, 0, 0},
                                                 {49152, 32768, 32768, 0, 0, 0, 0, 0},
                                                 {16384, 32768, 32768, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(Import(dat), 0u);
  // Walks from the array's own low bound to its high one, as the first index need not be zero.
  const auto values = [&](int i) {
    std::vector<double> out;
    const TKXDataPtr data = hw->DemoChannel(i)->GetData();
    const auto numeric = QueryAs<IKXDataNumeric>(data);
    const ComPtr<IArrayNew> a = data->GetArray();
    for (int64_t k = a->GetLow(); k <= a->GetHigh(); ++k) out.push_back(numeric->GetValue(k));
    return out;
  };
  const auto ch1 = values(0);
  ASSERT_EQ(ch1.size(), 3u);
  EXPECT_NEAR(ch1[0], 0, 1e-6);
  EXPECT_NEAR(ch1[1], 1, 1e-6);
  EXPECT_NEAR(ch1[2], -1, 1e-6);
  // Channel 3 reads the third column although channel 2 is not imported: a column belongs to its
  // channel number, not to the count of shown channels.
  EXPECT_NEAR(values(2)[0], 1, 1e-6);
  EXPECT_TRUE(hw->GetChannel(0)->GetCurrentChannelSettings()->GetEnabled());
  EXPECT_FALSE(hw->GetChannel(1)->GetCurrentChannelSettings()->GetEnabled()) << "no ShowChannel: not imported";
  EXPECT_FALSE(hw->GetChannel(3)->GetCurrentChannelSettings()->GetEnabled());
  EXPECT_GT(QueryAs<IInstrumentInternal>(hw)->GetLastMeasurementTime(), 40000);

  // The same measurement opened through its header sets up only.
  EXPECT_EQ(Import(dir.filePath("M.GEG")), 0u);
  // The samples import before this set a moment, so the zero also proves that opening the header
  // clears it.
  EXPECT_EQ(QueryAs<IInstrumentInternal>(hw)->GetLastMeasurementTime(), 0);
}

// Channels 3 and 4 are shown in the file but have no counterpart in the instrument; they must not
// keep the first two from getting their own ranges.
TEST_F(PravixImport, ATwoChannelInstrumentTakesTheFirstTwoChannelsOfAFourChannelFile) {
  Demo(2);
  Import(Write("A.SET",
               "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1 Ch2 Ch3 Ch4\n"
               "[Ch1]\nShowChannel=1\nSensitivity=0.8\n[Ch2]\nShowChannel=1\nSensitivity=4\n"
               "[Ch3]\nShowChannel=1\n[Ch4]\nShowChannel=1\n"));
  EXPECT_DOUBLE_EQ(hw->GetChannel(0)->GetCurrentChannelSettings()->GetRange(), 0.8);
  EXPECT_DOUBLE_EQ(hw->GetChannel(1)->GetCurrentChannelSettings()->GetRange(), 4);
}

// The measurements of both voltmeter displays are merged into one sink with one source, and "duty
// cycle" adds two bits to its mask.
TEST_F(PravixImport, AVoltmeterBecomesAMeterSink) {
  Demo();
  Import(Write("V.SET",
               "[Common]\nActive device=Voltmeter\n[Mode]\nMeasureMode=Ch1\n[Ch1]\nShowChannel=1\n"
               "[Voltmeter display 1,1]\nMeasurement=duty cycle\n[Voltmeter display 2,1]\n"
               "Measurement=True RMS\n"));
  ASSERT_EQ(CountActive<TSinkMeter>(), 1);
  // The loop keeps the last meter it meets; the assertion above has made sure that there is
  // exactly one, so meter is not null below.
  TSinkMeter* meter = nullptr;
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i)
    if (auto* m = dynamic_cast<TSinkMeter*>(ActiveSignals().GetSignal(i).get())) meter = m;
  EXPECT_EQ(meter->GetStdMeasurements(), Bit(smDutyCycle) | Bit(smDutyCycleInverted) | Bit(smRMS));
  ASSERT_EQ(meter->GetSourceCount(), 1);
  EXPECT_EQ(meter->GetSource(0).get(), QueryAs<ISource>(hw->GetChannel(0)).get());
}

// Invert=On calls for a gain and offset block as soon as a graph is given, as the next test shows.
// Here the list of active signals must stay empty.
TEST_F(PravixImport, WithoutAGraphNoBlockIsMade) {
  Demo();
  Import(Write("A.SET",
               "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n[Ch1]\nShowChannel=1\n"
               "Invert=On\n"));
  EXPECT_EQ(ActiveSignals().Count(), 0);
}

// The inversion becomes a block of gain -1 between the channel and its trace. The file's Gain=2
// belongs to the view and shows up in the scale, not in the block.
TEST_F(PravixImport, AnInvertedChannelGetsAGainOffsetBlockAndATrace) {
  Demo();
  TDXGraph& graph = Graph();
  Import(Write("A.SET",
               "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\nMathMode=Ch2MinCh1\n"
               "[Ch1]\nShowChannel=1\nInvert=On\nSensitivity=0.2\nOffset=0.1\nGain=2\n"),
         &graph);
  ASSERT_EQ(CountActive<TIOGainOffset>(), 1);
  auto* block = dynamic_cast<TIOGainOffset*>(ActiveSignals().GetSignal(0).get());
  EXPECT_DOUBLE_EQ(block->GetGain(), -1);
  EXPECT_EQ(block->GetSource(0).get(), QueryAs<ISource>(hw->GetChannel(0)).get());
  ASSERT_EQ(graph.LineCount(), 1) << "channel 2 is not shown and the math block needs no registration";
  TCoupledScale* scale = graph.GetLine(0)->GetScale(0);
  ASSERT_NE(scale, nullptr);
  // The scale spans 0.625 - 0.125 = 0.5, one over the view gain of 2. The offset moves its middle
  // from 0.5 to 0.375.
  EXPECT_DOUBLE_EQ(scale->Min(), 0.125);
  EXPECT_DOUBLE_EQ(scale->Max(), 0.625);
  EXPECT_EQ(messages, QStringList{"Error: Add/subtract is not available"});
}

// The largest power of two within 1000 samples is 512, and half of it is 256. Offset 64 therefore
// starts the view at 64 / 256 = 0.25, and gain 2 makes it 1 / 2 wide, so it ends at 0.75.
TEST_F(PravixImport, ASpectrumViewStartsAtTheOffsetOverHalfThePowerOfTwo) {
  Demo();
  TDXGraph& graph = Graph();
  Import(Write("S.SET",
               "[Common]\nActive device=Spectrum analyzer\n[Mode]\nMeasureMode=Ch1\n"
               "[Horizontal]\nPostSamples=1000\n[Spectrum Analyzer]\nOffset=64\nGain=2\n"
               "CursorType=Small\n[Ch1]\nShowChannel=1\n"),
         &graph);
  EXPECT_EQ(graph.GraphType(), gtFrequency);
  EXPECT_DOUBLE_EQ(graph.ScrollBar().Min(), 0.25);
  EXPECT_DOUBLE_EQ(graph.ScrollBar().Max(), 0.75);
  EXPECT_TRUE(graph.ShowVCursors());
}

// The left cursor stands at sample 250 of 1000, which is 0.25. The file gives no number for the
// second one, which lands on the last sample, 999 / 1000.
TEST_F(PravixImport, CursorsFollowTheSampleNumbersAndTheReadoutFillsTheValueTable) {
  Demo();
  TDXGraph& graph = Graph();
  Import(Write("A.SET",
               "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n[Horizontal]\n"
               "RecordLength=1000\n[Oscilloscope]\nCursorType=small\nLeftCursorSampleNrCh1=250\n"
               "[Ch1]\nShowChannel=1\n[SCOPE CURSOR READOUT Channel 0]\nTrue RMS=1\n"),
         &graph);
  ASSERT_TRUE(graph.ShowVCursors());
  ASSERT_GE(graph.VCursorCount(), 2);
  EXPECT_DOUBLE_EQ(graph.GetVCursor(0)->Position(), 0.25);
  EXPECT_DOUBLE_EQ(graph.GetVCursor(1)->Position(), 0.999);
  // A graph may have no value table; the measurements are then left unchecked.
  if (IValueCollection* table = graph.ValueCollection()) {
    EXPECT_EQ(table->GetStdMeasurements(), Bit(smRMS));
  }
}

// The width of the view is one over the gain, so a gain of 0 has none. The view falls back to 0 to
// 1, and the offset of 5 is dropped with it.
TEST_F(PravixImport, AZeroViewGainGivesTheWholeView) {
  Demo();
  TDXGraph& graph = Graph();
  Import(Write("A.SET",
               "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n"
               "[Horizontal]\nRecordLength=1000\nOffset=5\nGain=0\n[Ch1]\nShowChannel=1\n"),
         &graph);
  EXPECT_DOUBLE_EQ(graph.ScrollBar().Min(), 0);
  EXPECT_DOUBLE_EQ(graph.ScrollBar().Max(), 1);
}

// The graph's references and comments: the references' memory holds are registered, as the
// program's start-up does.
class PravixScreenImport : public PravixImport {
 protected:
  // A sample of a source that holds 64-bit floats.
  static double SampleValue(ISource* source, int64_t index) {
    // The samples are read through a raw pointer, so the type is checked first; on a mismatch NAN
    // is returned and the caller's EXPECT_NEAR fails. The index is not checked: callers assert the
    // data size before.
    auto* own = dynamic_cast<TCustomSource*>(source);
    EXPECT_TRUE(own && own->GetDataTypeSI() == dtFloat64);
    return own && own->GetDataTypeSI() == dtFloat64 ? static_cast<const double*>(own->GetDataPointer())[index] : NAN;
  }
  void SetUp() override {
    PravixImport::SetUp();
    AvailableSignals().AddLocalSignal(SignalClassOf<TIOMemHold>(), "Memory hold", signal_kind::InputOutput, 0);
  }
  // The texts of the graph's comments, in order.
  static QStringList CommentTexts(TDXGraph& graph) {
    QStringList texts;
    for (int32_t i = 0; i < graph.CommentCount(); ++i) texts << graph.Comment(i)->Caption();
    return texts;
  }
};

// With two channels a row is channel 1, channel 2, reference 1, reference 2. Every column but the
// last stays at 32768, so values other than zero in the reference can come from reference 2 alone.
TEST_F(PravixScreenImport, OnlyTheChannelsTheReferenceModeNamesGetAReferenceWithItsSamples) {
  Demo();
  TDXGraph& graph = Graph();
  Write("M.GEG",
        "[Common]\nActive device=Oscilloscope\nDataFileType=Binary\n[Mode]\nMeasureMode=Ch1 Ch2\n"
        "ReferenceMode=Ref2\n[Horizontal]\nRecordLength=3\n[Ch1]\nShowChannel=1\nSensitivity=2\n"
        "[Ch2]\nShowChannel=1\nSensitivity=2\n");
  const QString dat = Write(
      "M.DAT", BinaryRows({{32768, 32768, 32768, 49152}, {32768, 32768, 32768, 16384}, {32768, 32768, 32768, 49152}}));
  EXPECT_EQ(Import(dat, &graph), 0u);
  ASSERT_EQ(graph.LineCount(), 3) << "the two channels' traces and one reference";
  const ComPtr<ISource> reference = graph.GetLine(2)->GetSource(0);
  const auto hold = QueryAs<IMIMO>(QueryAs<IContainedObject>(reference.get())->GetContainer().get());
  ASSERT_TRUE(hold && hold->GetSourceCount() == 1);
  EXPECT_TRUE(SameObject(hold->GetSource(0).get(), graph.GetLine(1)->GetSource(0).get()))
      << "only channel 2's trace is copied";
  ASSERT_EQ(reference->GetDataSize(), 3);
  // The fourth column holds 49152 and then 16384, at sensitivity 2 the values 1 and -1.
  EXPECT_NEAR(SampleValue(reference.get(), 0), 1, 1e-6);
  EXPECT_NEAR(SampleValue(reference.get(), 1), -1, 1e-6);
}

// The first character of a stored line is dropped, "xfirst" becoming "first", and every line ends
// in a line break. The second memo has a shape but no lines, so it leaves no comment and the third
// memo becomes comment 1.
TEST_F(PravixScreenImport, CommentsWithoutTheOldScreenSizeGoToTheCornerWithoutPointerLines) {
  Demo();
  TDXGraph& graph = Graph();
  const QByteArray setup =
      "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n[Ch1]\nShowChannel=1\n"
      "[ScopeMemo 1]\nLine 1=xfirst\nLine 2=xsecond\nShape left=10\nShape top=20\nLine start point=3\n"
      "Line width=30\nLine height=5\n[ScopeMemo 2]\nShape=4\n[ScopeMemo 3]\nLine 1=_third\n";
  // A previous width of 0 leaves nothing to scale positions by, although the height is given. The
  // first memo then loses its place and its pointer line.
  Import(Write("A.SET", setup + "[Oscilloscope]\nPrevious width=0\nPrevious height=300\n"), &graph);
  ASSERT_EQ(CommentTexts(graph), QStringList({"first\nsecond\n", "third\n"})) << "a comment without lines adds none";
  const QPoint corner = graph.Comment(0)->geometry().topLeft();
  EXPECT_TRUE(graph.CommentLines(0).empty());

  // Deletes from the end, as removing a comment moves the later ones down. The second import has
  // to start without comments, or the count of 2 below would not hold.
  for (int32_t i = graph.CommentCount() - 1; i >= 0; --i) graph.DeleteComment(graph.Comment(i));
  Import(Write("B.SET", setup + "[Oscilloscope]\nPrevious width=400\nPrevious height=300\n"), &graph);
  ASSERT_EQ(graph.CommentCount(), 2);
  EXPECT_NE(graph.Comment(0)->geometry().topLeft(), corner) << "placed as on the old screen";
  EXPECT_GE(graph.Comment(0)->geometry().left(), graph.DrawRect().Left);
  EXPECT_GE(graph.Comment(0)->geometry().top(), graph.DrawRect().Top);
  // The first memo names a start point and a line size and gets its pointer; the third one names
  // neither.
  EXPECT_EQ(graph.CommentLines(0).size(), 1u);
  EXPECT_TRUE(graph.CommentLines(1).empty());
}

// An XY trace needs a second channel for its other axis, so a one-channel instrument gets no line
// at all.
TEST_F(PravixScreenImport, XYOnOneChannelMakesNoTrace) {
  Demo(1);
  TDXGraph& graph = Graph();
  Import(Write("A.SET", "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=XY\n[Ch1]\nShowChannel=1\n"),
         &graph);
  EXPECT_EQ(graph.LineCount(), 0);
}

// A record length far beyond what the instrument takes would size the channels' buffers and
// those of the blocks behind them by gigabytes: the import refuses it before any is sized.
TEST_F(PravixImport, ARecordLengthBeyondTheInstrumentIsRefused) {
  Demo();
  // Taken before any import, to prove at the end that none of the three refused files changed it.
  const TDataSize recordLength = hw->GetInstrumentSettingsByIndex(0)->GetDataSize();
  const QByteArray setup =
      "[Common]\nActive device=Oscilloscope\nDataFileType=Binary\n[Mode]\nMeasureMode=Ch1\n"
      "[Horizontal]\nRecordLength=2147483647\n[Ch1]\nShowChannel=1\nUnitsGain=2\n";
  Write("M.GEG", setup);
  // The same settings are imported once as a plain setup and once as a measurement, whose samples
  // file finds M.GEG beside it; the refusal has to hold on both ways.
  const QString files[] = {Write("A.SET", setup), Write("M.DAT", BinaryRows({{32768, 32768, 0, 0}}))};
  for (const QString& file : files) {
    TDXGraph& graph = Graph();
    // Runs the import under a cap on the address space, so sizing buffers for 2147483647 samples
    // would show as a failure. The flags and the message are folded into one bool, as a mere
    // number comes back from the call.
    const int code = address_space::RunCapped([&] {
      return Import(file, &graph) == PravixImportFailed &&
             messages ==
                 QStringList{"Error: Record length 2147483647 is beyond the instrument's limit of " +
                             QString::number(hw->GetInstrumentSettingsByIndex(0)->GetDataSizeMax()) + " samples"};
    });
    EXPECT_EQ(code, 0) << file.toStdString();
  }
  // A negative length is refused too, not just one above the limit.
  EXPECT_EQ(Import(Write("B.SET",
                         "[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=Ch1\n"
                         "[Horizontal]\nRecordLength=-1\n[Ch1]\nShowChannel=1\n")),
            PravixImportFailed);
  EXPECT_EQ(hw->GetInstrumentSettingsByIndex(0)->GetDataSize(), recordLength)
      << "the instrument keeps its record length";
}

// References made by the graph itself: each shown channel's trace gets one that holds the
// channel's stored reference trace, and the channels get their samples.
TEST_F(PravixImport, StoredReferenceTracesBecomeTheGraphsReferences) {
  // Must come before the import: the graph makes its references from registered classes.
  RegisterProcessingClasses();
  Demo();
  TDXGraph& graph = Graph();
  Write("M.GEG",
        "[Common]\nActive device=Oscilloscope\nDataFileType=Binary\n[Mode]\nMeasureMode=Ch1 Ch2\n"
        "ReferenceMode=Both\n[Horizontal]\nRecordLength=3\n[Ch1]\nShowChannel=1\nSensitivity=2\n"
        "[Ch2]\nShowChannel=1\nSensitivity=2\n");
  const QString dat = Write(
      "M.DAT", BinaryRows({{49152, 32768, 16384, 49152}, {32768, 32768, 32768, 16384}, {16384, 32768, 49152, 49152}}));
  EXPECT_EQ(Import(dat, &graph), 0u) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  ASSERT_EQ(graph.LineCount(), 4) << "two traces and their references";
  // Gives NaN for data that is not numeric, so the comparison below fails in place of a null
  // pointer being used.
  const auto first = [&](int i) {
    const TKXDataPtr data = hw->DemoChannel(i)->GetData();
    const auto numeric = QueryAs<IKXDataNumeric>(data);
    return numeric ? numeric->GetValue(data->GetArray()->GetLow()) : std::nan("");
  };
  // The first row starts with 49152 and 32768, which are 1 and 0 at sensitivity 2; the two
  // reference columns behind them must not end up in the channels.
  EXPECT_NEAR(first(0), 1, 1e-6);
  EXPECT_NEAR(first(1), 0, 1e-6);
  for (int32_t line = 2; line < 4; ++line) {
    const ComPtr<ISource> reference = graph.GetLine(line)->GetSource(0);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetDataSize(), 3) << line;
  }
}

}  // namespace
