/*
 * Tests the meter as a sink: sources are connected, changed and disconnected, and the columns,
 * displays, window and log are compared with what should follow. Each source gets one column, and
 * each column holds an ordered list of measurement records with their displays. New samples reach
 * a display only after the source calls Changed(), so tests write the samples first and announce
 * them afterwards. The window comes with the first source and goes with the last, which is why
 * many tests connect a source before they look at anything else.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include "core/resources/detect_clipping.h"
#include "coregui/uibase/own_form.h"
#include "graph/values/tests/sample_source.h"
#include "signals/custom_mimo.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "sinks/meters/custom_meter_display.h"
#include "sinks/meters/meter_column.h"
#include "sinks/meters/meter_settings.h"
#include "sinks/meters/sink_meter.h"

namespace {

// A square wave between -1 and 3 V, ten samples per period.
std::vector<double> Square(int periods) {
  // The mean is (-1 + 3) / 2 = 1 and the RMS value is sqrt((1 + 9) / 2) = sqrt(5); the tests below
  // expect these numbers.
  std::vector<double> v;
  for (int p = 0; p < periods; ++p)
    for (int i = 0; i < 10; ++i) v.push_back(i < 5 ? -1 : 3);
  return v;
}

// Keeps the order of the records, because the tests compare the order as well as the content.
std::vector<TStdMeasurement> Kinds(const TMeterColumn& column) {
  std::vector<TStdMeasurement> kinds;
  for (const TDisplayMeasurement& record : column.FDisplayMeasurements) kinds.push_back(record.Measurment);
  return kinds;
}

// A filter-like block: its output holds a square wave of its own while anything feeds it.
class TFilterBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6A1F3C2E-7B94-4D05-9E8A-2C5D1F7B3E49}");
  static constexpr const char* kClassName = "TFilterBlock";
  explicit TFilterBlock(IInterface* controller) : TCustomMIMO(controller) {
    // The output needs its domain and sample frequency here, since the block takes neither from
    // its input.
    AddOutput(dtFloat64)->SetDomain(dmTime);
    GetOutputObj(0)->SetSampleFrequency(1000);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TFilterBlock>(); }
  // Size and data are the same with and without an input. The samples alone therefore cannot tell
  // the meter that the block has stopped measuring.
  int64_t GetOutputDataSize(TCustomOutput*) override { return int64_t(samples.size()); }
  void* GetOutputDataPointer(TCustomOutput*) override { return samples.data(); }
  // Public so that a test can overwrite the values in place; the output hands out a pointer into
  // this vector.
  std::vector<double> samples = Square(4);
};

// Unlike a fixture with a ready meter, this one lets each test create its own, so that the state
// before the first source can be checked too.
struct SinkMeterTest : ::testing::Test {
  THideAtEnd made;
  ComPtr<TSinkMeter> NewMeter() { return made(ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr))); }
  ComPtr<TSampleSource> Source() {
    auto source = made(SampleSource(Square(4)));
    source->SetDomain(dmTime);
    return source;
  }
};

TEST_F(SinkMeterTest, SecondSourceShowsTheFirstColumnsMeasurementsInItsOrder) {
  auto meter = NewMeter();
  EXPECT_EQ(meter->GetStdMeasurements(), SetOf(smRMS) | SetOf(smMean));
  // A meter without sources has no window.
  EXPECT_EQ(meter->Window(), nullptr);
  auto a = Source(), b = Source();
  ASSERT_EQ(meter->ConnectSource(a.get()), connect_result::Done);
  ASSERT_EQ(meter->Columns().size(), 1u);
  EXPECT_EQ(Kinds(*meter->Columns()[0]), (std::vector<TStdMeasurement>{smRMS, smMean}));
  ASSERT_NE(meter->Window(), nullptr);
  // The first column's order is kept even when it is not the enumeration order.
  meter->SetMeasurementEnabled(meter->RowOf(smRMS), 0, false);
  // Disabling the only RMS display dropped the kind, so it has to be added again before RowOf()
  // can find its row. It comes back behind the mean, which gives an order that differs from the
  // default.
  meter->Add(smRMS);
  meter->SetMeasurementEnabled(meter->RowOf(smRMS), 0, true);
  EXPECT_EQ(Kinds(*meter->Columns()[0]), (std::vector<TStdMeasurement>{smMean, smRMS}));
  meter->ConnectSource(b.get());
  ASSERT_EQ(meter->Columns().size(), 2u);
  EXPECT_EQ(Kinds(*meter->Columns()[1]), (std::vector<TStdMeasurement>{smMean, smRMS}));
  // Both columns stand side by side in row 0.
  EXPECT_EQ(meter->ColumnToRow(), (std::vector<int32_t>{0, 0}));
}

// The window's caption names every source the meter shows, and follows a new alias: it kept the
// name it had when its window opened, with the first source alone.
TEST_F(SinkMeterTest, TheCaptionNamesTheMeterAndAllItsSources) {
  auto meter = NewMeter();
  auto a = Source(), b = Source();
  a->SetName(QStringLiteral("Left"));
  b->SetName(QStringLiteral("Right"));
  meter->ConnectSource(a.get());
  ASSERT_NE(meter->Form(), nullptr);
  EXPECT_EQ(meter->Form()->windowTitle(), meter->GetName(1, 3));
  meter->ConnectSource(b.get());
  // The title is compared with the current name after each change, so a title set only once at
  // opening would fail here.
  EXPECT_EQ(meter->Form()->windowTitle(), meter->GetName(1, 3));
  EXPECT_TRUE(meter->Form()->windowTitle().contains(QLatin1String("Left")));
  EXPECT_TRUE(meter->Form()->windowTitle().contains(QLatin1String("Right")));
  meter->SetAlias(QStringLiteral("Bench meter"));
  EXPECT_EQ(meter->Form()->windowTitle(), QStringLiteral("Bench meter"));
  // Clearing the alias brings back the title made from the sources, which the next step needs to
  // show that the name of a disconnected source disappears.
  meter->SetAlias(QString());
  meter->DisconnectSource(a.get());
  EXPECT_EQ(meter->Form()->windowTitle(), meter->GetName(1, 3));
  EXPECT_FALSE(meter->Form()->windowTitle().contains(QLatin1String("Left")));
}

TEST_F(SinkMeterTest, DisplaysShowTheTablesValues) {
  auto meter = NewMeter();
  auto a = Source();
  meter->ConnectSource(a.get());
  const TDisplayMeasurement* rms = meter->Columns()[0]->Record(smRMS);
  ASSERT_NE(rms, nullptr);
  ASSERT_EQ(rms->DisplayLst.size(), 1u);
  // A tolerance of a few units in the last place is enough, as the RMS value comes from whole
  // numbers.
  EXPECT_DOUBLE_EQ(rms->DisplayLst[0]->GetValue(), std::sqrt(5.0));
  EXPECT_EQ(rms->DisplayLst[0]->DisplayType(), 0u);
  std::fill(a->samples.begin(), a->samples.end(), 2.0);
  // The samples were changed behind the source's back; without this call the meter would not
  // measure them again.
  a->Changed(change::NewData);
  EXPECT_DOUBLE_EQ(rms->DisplayLst[0]->GetValue(), 2);
}

// A block's output keeps its last data when the block loses its input: the meter showed that
// value on as if it were measured.
TEST_F(SinkMeterTest, AValueWhoseSourceLostItsInputShowsNoValueUntilDataComesBack) {
  struct TCase {
    const char* Name;
    // Receives both objects because the input can be lost from either side: the block lets go of
    // it, or the input itself goes away.
    std::function<void(TFilterBlock&, TSampleSource&)> LoseInput;
  };
  const TCase cases[] = {
      {"input disconnected", [](TFilterBlock& block, TSampleSource&) { block.DisconnectSources(); }},
      {"instrument removed", [](TFilterBlock&, TSampleSource& input) { input.Hide(); }},
  };
  for (const TCase& c : cases) {
    auto meter = NewMeter();
    auto block = made(ComPtr<TFilterBlock>(NewObject<TFilterBlock>(nullptr)));
    auto input = Source();
    ASSERT_EQ(block->ConnectSource(input.get()), connect_result::Done) << c.Name;
    // What the meter is connected to is the block's output, not the block. The output outlives the
    // lost input, so the meter still has a source but no valid value.
    const ComPtr<ISource> output = block->GetOutput(0);
    ASSERT_EQ(meter->ConnectSource(output.get()), connect_result::Done) << c.Name;
    output->Changed(change::NewData);
    ASSERT_EQ(meter->Columns().size(), 1u) << c.Name;
    const TDisplayMeasurement* rms = meter->Columns()[0]->Record(smRMS);
    ASSERT_TRUE(rms && rms->DisplayLst.size() == 1) << c.Name;
    TCustomMeterDisplay* display = rms->DisplayLst[0];
    // A real value must be on display first, or the NaN below would prove nothing.
    EXPECT_DOUBLE_EQ(display->GetValue(), std::sqrt(5.0)) << c.Name;

    c.LoseInput(*block, *input);
    ASSERT_EQ(meter->GetSourceCount(), 1) << c.Name << ": the meter keeps its source";
    // NaN stands for no value; 0 would look like a measured result.
    EXPECT_TRUE(std::isnan(display->GetValue())) << c.Name;
    output->Changed(change::NewData);  // a recomputation brings back nothing stale
    EXPECT_TRUE(std::isnan(display->GetValue())) << c.Name;

    auto again = Source();
    ASSERT_EQ(block->ConnectSource(again.get()), connect_result::Done) << c.Name;
    // Different samples make sure that the value shown is a new one: a constant 2 has the RMS
    // value 2, not the earlier sqrt(5).
    std::fill(block->samples.begin(), block->samples.end(), 2.0);
    output->Changed(change::NewData);
    EXPECT_DOUBLE_EQ(display->GetValue(), 2) << c.Name;
  }
}

TEST_F(SinkMeterTest, LastSourceTakesTheWindowAndOwnFormIsFixedWhileConnected) {
  auto meter = NewMeter();
  auto a = Source();
  meter->ConnectSource(a.get());
  // Has no effect while a source is connected: the meter keeps its own form.
  meter->SetOwnForm(false);
  EXPECT_TRUE(meter->OwnForm());
  EXPECT_NE(meter->Form(), nullptr);
  meter->DisconnectSource(a.get());
  EXPECT_EQ(meter->Window(), nullptr);
  EXPECT_TRUE(meter->Columns().empty());
  meter->ConnectSource(a.get());
  EXPECT_NE(meter->Window(), nullptr);
  // After a complete teardown the same source builds the window and a single row again.
  EXPECT_EQ(meter->RowCount(), 1);
}

TEST_F(SinkMeterTest, InputColourTellsMissingAndMixedColours) {
  auto meter = NewMeter();
  auto a = Source();
  a->SetColor(RGBColor(0, 255, 0));
  EXPECT_EQ(meter->GetInputColor(0), TSinkMeter::kNoInputColor);
  meter->ConnectSource(a.get());
  EXPECT_EQ(meter->GetInputColor(0), RGBColor(0, 255, 0));
  meter->Columns()[0]->Record(smRMS)->DisplayLst[0]->SetDisplayColor(RGBColor(255, 0, 0));
  // The column still has its mean display in the source's green, so one red display is enough to
  // make the colour mixed.
  EXPECT_EQ(meter->GetInputColor(0), TSinkMeter::kMixedInputColor);
  // An index beyond the last source gives the same answer as a meter without sources.
  EXPECT_EQ(meter->GetInputColor(1), TSinkMeter::kNoInputColor);
}

TEST_F(SinkMeterTest, DisablingTheLastDisplayOfAKindDropsTheKind) {
  auto meter = NewMeter();
  auto a = Source(), b = Source();
  meter->ConnectSource(a.get());
  meter->ConnectSource(b.get());
  meter->SetMeasurementEnabled(meter->RowOf(smRMS), 0, false);
  // The second column still shows RMS, so the kind and its row stay. Only when that display goes
  // too does RowOf() return -1.
  EXPECT_TRUE(meter->GetStdMeasurements() & SetOf(smRMS));
  meter->SetMeasurementEnabled(meter->RowOf(smRMS), 1, false);
  EXPECT_FALSE(meter->GetStdMeasurements() & SetOf(smRMS));
  EXPECT_EQ(meter->RowOf(smRMS), -1);
  meter->DisconnectSource(a.get());
  EXPECT_EQ(meter->Columns().size(), 1u);
  // The remaining column must not get the dropped kind back when its neighbour leaves.
  EXPECT_EQ(Kinds(*meter->Columns()[0]), (std::vector<TStdMeasurement>{smMean}));
}

TEST_F(SinkMeterTest, SchemeBroadcastRecoloursOpenDisplays) {
  auto meter = NewMeter();
  auto a = Source();
  meter->ConnectSource(a.get());
  // The call does not name the meter: new default settings must reach displays and windows that
  // are already open.
  SetDefaultMeterSettings(*MeterScheme(QStringLiteral("Arctic")));
  TCustomMeterDisplay* display = meter->Columns()[0]->Record(smMean)->DisplayLst[0];
  EXPECT_EQ(display->Settings()->BackgroundColor(), 0xFFFFFF);
  EXPECT_EQ(meter->Window()->palette().color(QPalette::Window), QColor(255, 255, 255));
  SetDefaultMeterSettings(*MeterScheme(QStringLiteral("Night")));
  EXPECT_EQ(display->Settings()->BackgroundColor(), 0x000000);
}

TEST_F(SinkMeterTest, LogsOneLinePerNewDataSetButNotForRecomputation) {
  QTemporaryDir dir;
  auto meter = NewMeter();
  auto a = Source();
  a->SetName(QStringLiteral("Ch 1"));
  meter->ConnectSource(a.get());
  meter->LogFiles().StartIn(dir.path(), QDateTime::currentDateTime(), meter->GetSourceCount());
  a->Changed(change::NewData);
  // The extra flag marks a change whose line is still written, but with an empty time field; that
  // is the line checked last.
  a->Changed(change::NewData | 0x8000);
  a->Changed(change::NewData);
  const QStringList files = QDir(dir.path()).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
  QFile file(dir.filePath(files.front()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Logging is still running here, so the lines must already have reached the disk. Skipping empty
  // parts removes the one after the final line break.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  // The file name carries the source's name with the space replaced by an underscore.
  EXPECT_TRUE(files.front().contains(QStringLiteral("_Ch_1"))) << files.front().toStdString();
  // Time, RMS, mean and, with clipping detection, the warning.
  EXPECT_EQ(lines[0].count(u','), DetectClippingEnabled() ? 3 : 2);
  // No date and time: the line begins with the separator.
  EXPECT_TRUE(lines[1].startsWith(u','));
}

}  // namespace

namespace {

TEST_F(SinkMeterTest, SingleColumnStacksTheColumnsInSourceOrder) {
  auto meter = NewMeter();
  auto a = Source(), b = Source(), c = Source();
  for (auto* s : {a.get(), b.get(), c.get()}) meter->ConnectSource(s);
  meter->Window()->resize(600, 900);
  // Any bit pattern other than 0 would not do as a general promise; this test uses all bits set
  // for stacking and 0 for side by side.
  meter->SetSingleColumn(0xFFFFFFFF);
  // A reference to the meter's own list, so the positions below are those after each new layout.
  const auto& columns = meter->Columns();
  EXPECT_LT(columns[0]->y(), columns[1]->y());
  EXPECT_LT(columns[1]->y(), columns[2]->y());
  EXPECT_EQ(columns[0]->x(), columns[2]->x());
  meter->SetSingleColumn(0);
  EXPECT_LT(columns[0]->x(), columns[1]->x());
  EXPECT_LT(columns[1]->x(), columns[2]->x());
  EXPECT_EQ(columns[0]->y(), columns[2]->y());
  // The form keeps the system's least width.
  EXPECT_GE(meter->Window()->minimumWidth(), 200);
}

}  // namespace

namespace {

TEST_F(SinkMeterTest, CaptionFollowsTheSourcesName) {
  auto meter = NewMeter();
  auto a = Source();
  meter->ConnectSource(a.get());
  // Renamed after connecting, so the column has to follow the change and not just read the name
  // once.
  a->SetName(QStringLiteral("Probe"));
  EXPECT_TRUE(meter->Columns()[0]->CaptionText().contains(QStringLiteral("Probe")));
}

}  // namespace
