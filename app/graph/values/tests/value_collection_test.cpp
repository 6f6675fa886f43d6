/*
 * Checks a measurement table end to end: a test gives it rows, connects sample sources as columns
 * and reads the computed cells back as numbers or texts. Expected values are worked out by hand
 * from short sample lists. The table learns of new samples when the source announces them with
 * Changed, so the tests write samples first and signal afterwards. The cursor range and the axis
 * bounds decide which rows may exist, so they are switched on before the rows that need them. The
 * storage tests save a table into a chunk in memory and load it into fresh tables.
 */
#include "graph/values/value_collection.h"

#include "arrays/array_templates.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "graph/values/measurement_list_dialog.h"
#include "graph/values/tests/sample_source.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/source2.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

// Samples that are states rather than numbers.
enum class TSwitchState : uint8_t { Off, On };
namespace {
// The type info is a function static, so the returned pointer stays valid for the rest of the run.
// The names are listed in the order of the enumerators: Off is 0 and gives ssOff, On is 1 and
// gives ssOn.
PTypeInfo SwitchStateType() {
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TSwitchState", {"ssOff", "ssOn"});
  return &t;
}
}  // namespace
// An explicit specialization has to be declared before the first use that would instantiate it, so
// it stands ahead of the tests that build a TArrayNew of TSwitchState. It is outside the unnamed
// namespace because a specialization must sit in a namespace that encloses the primary template.
template <>
const TKxElementTypeInfo* TypeInfoOf<TSwitchState>() {
  // The last member links to the enumeration, which is what the table's Compatible looks for when
  // a source offers states instead of numbers.
  static const TKxElementTypeInfo info{"TSwitchState", vtUndefined, false, nullptr, SwitchStateType()};
  return &info;
}

namespace {

// A source of the newer kind whose data holds states.
class TStateSource : public TSampleSource, public virtual ISource2 {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0D5C2B7A-9E41-4F6B-8A2D-3C7E1B9F5A61}");
  static constexpr const char* kClassName = "TStateSource";
  using TSampleSource::TSampleSource;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TStateSource>(); }
  TKXDataPtr GetData() override { return data; }
  // Filled by the test before connecting, because Compatible already calls GetData to look at the
  // element type.
  TKXDataPtr data;

 protected:
  // Answers for ISource2 here and hands every other id to the base. Without this override a query
  // for ISource2 would end in the base class, which knows nothing of this subclass.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISource2::IID) return Provide<ISource2>(this, obj);
    return TSampleSource::GetOwnInterface(iid, obj);
  }
};

// Joins the bits of the listed measurements, so the order in the list and repeated entries make no
// difference.
uint64_t SetOfAll(std::initializer_list<TStdMeasurement> ms) {
  uint64_t set = 0;
  for (const TStdMeasurement m : ms) set |= SetOf(m);
  return set;
}

// One period of a square wave between -1 and 3 V, ten samples long.
std::vector<double> Square(int periods) {
  // Each period holds five samples of -1 and five of 3. The mean is therefore (-5 + 15) / 10 = 1,
  // and the mean of the squares is (5 * 1 + 5 * 9) / 10 = 5, whatever the number of periods.
  std::vector<double> v;
  for (int p = 0; p < periods; ++p)
    for (int i = 0; i < 10; ++i) v.push_back(i < 5 ? -1 : 3);
  return v;
}

// Shared helpers for the table tests. Tables and sources go through made when they are created,
// and the lookups go by measurement instead of row number, since row numbers shift when rows are
// removed.
class ValueTable : public ::testing::Test {
 protected:
  ComPtr<TValueCollection> NewTable() { return made(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr))); }
  ComPtr<TSampleSource> Source(const std::vector<double>& v, double fs = 1000, int64_t pre = 0) {
    return made(SampleSource(v, fs, pre));
  }
  // A missing row gives -999 and not NaN. A check that expects NaN therefore also proves that the
  // row is still there.
  double Cell(TValueCollection& t, TStdMeasurement m, int32_t source = 0) {
    for (int32_t row = 0; row < t.GetMeasurementCount(); ++row)
      if (t.GetMeasurement(row).nStdNum == m) return t.GetSourceValueFromArray(row, source);
    return -999;
  }
  // The result holds until rows are added or removed. With no such row it gives -1, which the
  // table's cell accessors treat as out of range.
  int32_t Row(TValueCollection& t, TStdMeasurement m) {
    for (int32_t row = 0; row < t.GetMeasurementCount(); ++row)
      if (t.GetMeasurement(row).nStdNum == m) return row;
    return -1;
  }
  THideAtEnd made;
};

TEST_F(ValueTable, ANewTableIsEmptyAndComputesTheRowsItIsGiven) {
  auto table = NewTable();
  EXPECT_EQ(table->GetMeasurementCount(), 0);
  EXPECT_EQ(table->GetCaption(), QStringLiteral("Test"));
  EXPECT_EQ(table->DBmRefResistance(), 600);
  EXPECT_EQ(table->MeasurementDataRange(), mdrPostSamplesOnly);
  EXPECT_TRUE(QueryAs<IValueCollection>(table.get()));
  // The rows exist before any column does, so their cells are created and computed when the source
  // connects.
  table->SetStdMeasurements(SetOfAll({smMaxMinMin, smRMS, smFrequency}));
  auto source = Source(Square(4));
  ASSERT_EQ(table->ConnectSource(source.get()), connect_result::Done);
  ASSERT_EQ(table->GetMeasurementCount(), 3);
  // The highest sample is 3 and the lowest is -1, so the span is 4.
  EXPECT_DOUBLE_EQ(Cell(*table, smMaxMinMin), 4);
  EXPECT_DOUBLE_EQ(Cell(*table, smRMS), std::sqrt(5.0));
  // Ten samples per period at the default 1000 samples per second last 10 ms, which is 100 Hz.
  EXPECT_DOUBLE_EQ(Cell(*table, smFrequency), 100);
  // The rows follow the source's new data.
  std::fill(source->samples.begin(), source->samples.end(), 2.0);
  // Writing into samples notifies nobody. The table recomputes because of this signal.
  source->Changed(change::NewData);
  EXPECT_DOUBLE_EQ(Cell(*table, smRMS), 2);
  EXPECT_DOUBLE_EQ(Cell(*table, smMaxMinMin), 0);
  // A constant signal has no period, so the frequency becomes NaN while the row stays.
  EXPECT_TRUE(std::isnan(Cell(*table, smFrequency)));
}

TEST_F(ValueTable, ASineOfTwoPeriods) {
  // 1 V offset, 2 V amplitude, two periods in 1000 samples at 1 kHz.
  std::vector<double> sine(1000);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = 1 + 2 * std::sin(2 * M_PI * 2 * double(i) / 1000);
  auto table = NewTable();
  table->SetStdMeasurements(SetOfAll({smMax, smMin, smMean, smRMS, smFrequency, smDutyCycle, smPeriod}));
  auto source = Source(sine);
  table->ConnectSource(source.get());
  // The extremes fall on samples: the sine peaks at sample 125 and has its lowest point at sample
  // 375, giving 1 + 2 = 3 and 1 - 2 = -1.
  EXPECT_NEAR(Cell(*table, smMax), 3, 1e-4);
  EXPECT_NEAR(Cell(*table, smMin), -1, 1e-4);
  EXPECT_NEAR(Cell(*table, smMean), 1, 1e-9);
  // The squares of offset and sine add up: 1 * 1 + 2 * 2 / 2 = 3.
  EXPECT_NEAR(Cell(*table, smRMS), std::sqrt(3.0), 1e-9);
  // The 1000 samples cover one second, so two periods mean 2 Hz and 0.5 s each. Frequency and
  // period are compared more loosely than the mean and the RMS.
  EXPECT_NEAR(Cell(*table, smFrequency), 2, 0.01);
  EXPECT_NEAR(Cell(*table, smPeriod), 0.5, 0.003);
  EXPECT_NEAR(Cell(*table, smDutyCycle), 50, 0.5);
}

TEST_F(ValueTable, ACellNeverComputedHoldsThePlaceholder) {
  auto table = NewTable();
  auto source = Source(Square(2));
  table->ConnectSource(source.get());
  // The order matters. Disabling clears the rows that exist at that moment, and there are none
  // yet. The row added next gets a fresh cell that is not computed, because its source is
  // disabled.
  table->SetSourceEnabled(0, false);
  table->Add(smMean);
  EXPECT_EQ(table->GetSourceValueFromArray(0, 0), kCellNeverComputed);
  // The placeholder is stored as an integer while computed results are doubles, so the kind of the
  // stored value tells the two apart.
  ASSERT_TRUE(std::holds_alternative<int32_t>(*table->Cell(0, 0)));
  // Enabling the source again makes it recompute, and the placeholder gives way to the mean of the
  // square wave, 1.
  table->SetSourceEnabled(0, true);
  EXPECT_DOUBLE_EQ(Cell(*table, smMean), 1);
}

TEST_F(ValueTable, TheFirstSourceSetsTheDomain) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOfAll({smMax, smRMS, smMean}));
  auto spectrum = made(ComPtr<TSampleSource>(NewObject<TSampleSource>(nullptr)));
  // The domain has to be set before connecting, as the table takes it over from its first source
  // at that moment.
  spectrum->SetDomain(dmFrequency);
  spectrum->SetBinsPerHz(1);
  spectrum->SetDataSize(8);
  // Bin 0 holds 10, the fundamental of 1 is in bin 3 and its second harmonic of 0.5 is in bin 6.
  spectrum->samples = {10, 0, 0, 1, 0, 0, 0.5, 0};
  ASSERT_EQ(table->ConnectSource(spectrum.get()), connect_result::Done);
  EXPECT_EQ(table->Domain(), dmFrequency);
  // RMS means nothing for a spectrum.
  EXPECT_EQ(table->GetStdMeasurements(), SetOfAll({smMax, smMean}));
  auto time = Source(Square(1));
  // The table's domain is fixed by the connected spectrum, and a source of plain numbers from
  // another domain is refused. ConnectSource reports the same refusal.
  EXPECT_FALSE(table->Compatible(time.get()));
  EXPECT_EQ(table->ConnectSource(time.get()), connect_result::NotCompatible);
  table->Add(smTHD);
  // The harmonic is 0.5 against a fundamental of 1, which is 50 percent. The result also shows
  // that bin 0 is not taken for the fundamental, although it is the largest.
  EXPECT_NEAR(Cell(*table, smTHD), 50, 1e-9);
  // The maximum does count bin 0.
  EXPECT_EQ(Cell(*table, smMax), 10);
}

TEST_F(ValueTable, CursorMeasurementsAreOfferedOnlyWithCursors) {
  auto table = NewTable();
  const TStdMeasurements cursorOnes = SetOfAll({smLeft, smRight, smRightMinLeft, smSlope});
  const TStdMeasurements levelOnes = SetOfAll({smTop, smBottom, smTopMinBottom});
  // With neither the sub range nor the axis bounds in use or available, both groups are masked
  // out.
  EXPECT_EQ(table->CurrentlyAllowedStdMeasurements() & (cursorOnes | levelOnes), 0u);
  EXPECT_TRUE(table->CurrentlyAllowedStdMeasurements() & SetOf(smMomentary));
  // Being able to switch the cursors on is enough. The range itself is still off here.
  table->SetCanEnableSubRange(true);
  EXPECT_EQ(table->CurrentlyAllowedStdMeasurements() & cursorOnes, cursorOnes);
  table->SetStdMeasurements(cursorOnes | SetOf(smMean));
  // Four cursor rows and the mean.
  EXPECT_EQ(table->GetMeasurementCount(), 5);
  // The owner takes the cursors away: their rows go.
  table->SetCanEnableSubRange(false);
  // The mean does not depend on cursors and survives. The cursor rows are removed, not just
  // emptied.
  EXPECT_EQ(table->GetStdMeasurements(), SetOf(smMean));
  table->SetUseAxisBoundsRange(true);
  EXPECT_EQ(table->CurrentlyAllowedStdMeasurements() & levelOnes, levelOnes);
}

TEST_F(ValueTable, MeasuresBetweenTheCursors) {
  auto table = NewTable();
  // This must come before the rows are set. Otherwise smLeft, smRight and smSlope would be dropped
  // from the request without notice.
  table->SetCanEnableSubRange(true);
  table->SetStdMeasurements(SetOfAll({smLeft, smRight, smSlope, smMean}));
  std::vector<double> ramp(10);
  // At 10 samples per second, sample i lies at i / 10 seconds and has the value i, so a position
  // in seconds times ten is the value expected there.
  for (int i = 0; i < 10; ++i) ramp[size_t(i)] = i;
  auto source = Source(ramp, 10);
  table->ConnectSource(source.get());
  // The sub range is not in use yet, so the mean covers all ten samples: 45 / 10.
  EXPECT_DOUBLE_EQ(Cell(*table, smMean), 4.5);
  table->SetMinMaxVal(0.55, 0.25);  // given in either order
  EXPECT_EQ(table->GetMinVal(), 0.25);
  table->SetUseSubRange(true);
  // Without interpolation, position 0.25 lands on sample 2 and 0.55 on sample 5. The mean takes
  // both ends in: (2 + 3 + 4 + 5) / 4 = 3.5.
  EXPECT_DOUBLE_EQ(Cell(*table, smLeft), 2);
  EXPECT_DOUBLE_EQ(Cell(*table, smRight), 5);
  EXPECT_DOUBLE_EQ(Cell(*table, smMean), 3.5);
  table->SetInterpolate(true);
  // With interpolation, 0.25 lies halfway between samples 2 and 3. The right value becomes 5.5
  // likewise, so the slope is 3 over 0.3 seconds.
  EXPECT_DOUBLE_EQ(Cell(*table, smLeft), 2.5);
  EXPECT_DOUBLE_EQ(Cell(*table, smSlope), 3 / 0.3);
  // A NaN takes part in no ordering: the pair goes in swapped, and nothing is measured.
  table->SetMinMaxVal(kNoValue, 0.5);
  EXPECT_EQ(table->GetMinVal(), 0.5);
  EXPECT_TRUE(std::isnan(table->GetMaxVal()));
  EXPECT_TRUE(std::isnan(Cell(*table, smMean)));
}

TEST_F(ValueTable, PreAndPostTriggerParts) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOf(smMean));
  // The third argument puts the first two samples before the trigger. The default range starts
  // after them and sees just the fives.
  auto source = Source({1, 1, 5, 5, 5, 5}, 1000, 2);
  table->ConnectSource(source.get());
  EXPECT_DOUBLE_EQ(Cell(*table, smMean), 5);
  table->SetMeasurementDataRange(mdrPreSamplesOnly);
  EXPECT_DOUBLE_EQ(Cell(*table, smMean), 1);
  table->SetMeasurementDataRange(mdrAllSamples);
  // All six samples together: (2 * 1 + 4 * 5) / 6.
  EXPECT_DOUBLE_EQ(Cell(*table, smMean), 22.0 / 6);
}

TEST_F(ValueTable, LevelValuesComeFromTheHorizontalCursors) {
  auto table = NewTable();
  // Level rows are accepted only while the axis bounds are in use or can be enabled, so this
  // precedes SetStdMeasurements.
  table->SetUseAxisBoundsRange(true);
  table->SetStdMeasurements(SetOfAll({smTop, smBottom, smTopMinBottom}));
  auto source = Source(Square(1));
  table->ConnectSource(source.get());
  table->SetVisisbleAxisBounds(source.get(), -10, 10, false);
  // The positions are fractions of the visible axis from -10 to 10: 0.75 gives -10 + 0.75 * 20 =
  // 5, and 0.25 gives -5. The samples have no part in it.
  table->SetHorizontalCursorPositions(0.75, 0.25);
  EXPECT_DOUBLE_EQ(Cell(*table, smTop), 5);
  EXPECT_DOUBLE_EQ(Cell(*table, smBottom), -5);
  EXPECT_DOUBLE_EQ(Cell(*table, smTopMinBottom), 10);
  table->SetUseAxisBoundsRange(false);
  // The row stays and loses its value. Had it been removed, Cell would give -999 and this check
  // would fail.
  EXPECT_TRUE(std::isnan(Cell(*table, smTop)));
}

TEST_F(ValueTable, ValueAndUnitTexts) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOfAll({smMean, smFrequency, smPeriodCount, smDutyCycle}));
  auto source = Source(Square(4));
  table->ConnectSource(source.get());
  // The row numbers can be kept for the whole test because nothing below adds or removes a row.
  const int32_t mean = Row(*table, smMean), frequency = Row(*table, smFrequency), count = Row(*table, smPeriodCount),
                duty = Row(*table, smDutyCycle);
  EXPECT_EQ(table->GetUnitFromArray(mean, 0), UnitVolt);
  EXPECT_EQ(table->GetValueUnitStr(frequency, 0), QStringLiteral("100.000 Hz"));
  // The rising edges are at samples 5, 15, 25 and 35, and these four enclose three whole periods.
  // A count has no unit, so the text is the bare number.
  EXPECT_EQ(table->GetValueUnitStr(count, 0), QStringLiteral("3"));
  EXPECT_EQ(table->GetValueUnitStr(duty, 0), QStringLiteral("50.000 %"));
  EXPECT_TRUE(table->GetValueUnitStr(mean, 0).endsWith(UnitVolt));
  // A disabled source shows "-" directly followed by the unit, and recomputes when enabled.
  table->SetSourceEnabled(0, false);
  // Value and unit are joined without a space here, unlike the text of a computed value.
  EXPECT_EQ(table->GetValueUnitStr(mean, 0), QStringLiteral("-") + UnitVolt);
  EXPECT_EQ(table->GetValueUnitStr(frequency, 0), QStringLiteral("-Hz"));
  table->SetSourceEnabled(0, true);
  EXPECT_DOUBLE_EQ(table->GetSourceValueFromArray(mean, 0), 1);
  // A disabled cell holds no value.
  table->SetMeasurementEnabled(mean, 0, false);
  EXPECT_TRUE(std::isnan(table->GetSourceValueFromArray(mean, 0)));
  table->SetMeasurementEnabled(mean, 0, true);
  EXPECT_DOUBLE_EQ(table->GetSourceValueFromArray(mean, 0), 1);
}

TEST_F(ValueTable, TheListViewShowsRowsAndColumns) {
  auto table = NewTable();
  QTreeWidget view;
  // The view is attached while the table is empty, so the rows and columns below reach it one by
  // one as they are added.
  table->SetSourceListView(&view);
  table->SetStdMeasurements(SetOfAll({smMean, smFrequency}));
  auto a = Source(Square(4));
  a->SetAlias(QStringLiteral("A"));
  auto b = Source(std::vector<double>(10, 2.0));
  b->SetAlias(QStringLiteral("B"));
  table->ConnectSource(a.get());
  table->ConnectSource(b.get());
  // Column 0 holds the captions, so source n is shown in column n + 1.
  ASSERT_EQ(view.columnCount(), 3);
  ASSERT_EQ(view.topLevelItemCount(), 2);
  EXPECT_EQ(view.headerItem()->text(1), QStringLiteral("A"));
  EXPECT_EQ(view.headerItem()->text(2), QStringLiteral("B"));
  const int32_t frequency = Row(*table, smFrequency);
  EXPECT_EQ(view.topLevelItem(frequency)->text(0), StdMeasurementCaption(smFrequency));
  EXPECT_EQ(view.topLevelItem(frequency)->text(1), QStringLiteral("100.000 Hz"));
  // Source B is constant and has no frequency. The cell is enabled but without a value, so the
  // dash keeps its unit.
  EXPECT_EQ(view.topLevelItem(frequency)->text(2), QStringLiteral("-Hz"));
  table->SetMeasurementEnabled(frequency, 0, false);
  // A disabled cell shows the dash alone, without the unit that a missing value would keep.
  EXPECT_EQ(view.topLevelItem(frequency)->text(1), QStringLiteral("-"));
  table->DisconnectSource(a.get());
  ASSERT_EQ(view.columnCount(), 2);
  // B has moved one column to the left, into the place of the source that was disconnected.
  EXPECT_EQ(view.headerItem()->text(1), QStringLiteral("B"));
  table->Remove(smMean);
  EXPECT_EQ(view.topLevelItemCount(), 1);
  // A view that goes away is forgotten.
  table->SetSourceListView(nullptr);
  // Detaching also empties the view, so no rows remain that nobody would update.
  EXPECT_EQ(view.topLevelItemCount(), 0);
}

// The source columns share the list's width, so a wide window shows every value whole.
TEST_F(ValueTable, TheSourceColumnsShareTheWidthAndShowTheirValuesWhole) {
  auto table = NewTable();
  QTreeWidget view;
  view.resize(1100, 200);
  table->SetSourceListView(&view);
  table->SetStdMeasurements(SetOfAll({smMaxMinMin, smRMS, smFrequency}));
  auto a = Source(Square(4));
  a->SetAlias(QStringLiteral("Ch1"));
  auto b = Source(Square(3));
  b->SetAlias(QStringLiteral("Ch2"));
  table->ConnectSource(a.get());
  table->ConnectSource(b.get());
  view.show();
  // Showing the window only queues events. They have to be processed before the column widths can
  // be measured.
  QCoreApplication::processEvents();
  ASSERT_EQ(view.columnCount(), 3);
  for (int column = 1; column < 3; ++column) {
    int widest = 0;
    for (int row = 0; row < view.topLevelItemCount(); ++row)
      widest = std::max(widest, view.fontMetrics().horizontalAdvance(view.topLevelItem(row)->text(column)));
    // Guards the width checks below: were the cells without values, their short texts would fit
    // into nearly any column.
    EXPECT_GT(widest, view.fontMetrics().horizontalAdvance(QStringLiteral("-Hz"))) << column;
    // The 8 pixels are room around the text, without which a value could be cut off although its
    // bare width fits.
    EXPECT_GE(view.columnWidth(column), widest + 8) << column;
    // Neither takes the room of the other.
    EXPECT_GE(view.columnWidth(column), 1100 / 4) << column;
  }
}

TEST_F(ValueTable, ClipboardTextLeavesOutRowsWithoutEnabledCells) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOfAll({smMean, smMax}));
  auto source = Source(Square(2));
  source->SetAlias(QStringLiteral("Ch1"));
  table->ConnectSource(source.get());
  // This is the only cell of the smMax row, so the whole row drops out of the text.
  table->SetMeasurementEnabled(Row(*table, smMax), 0, false);
  QStringList appended;
  // The handler's lines follow those of the table, as lines[2] below shows.
  table->OnGetClipboardText = [&](TValueCollection*, QStringList& lines) { lines << QStringLiteral("base"); };
  QStringList lines;
  table->GetClipboardText(lines);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], UIString(KXID_MEASUREMENT) + QStringLiteral("\tCh1"));
  // Value and unit go into separate fields, so a spreadsheet can take the value as a number.
  EXPECT_EQ(lines[1], StdMeasurementCaption(smMean) + QStringLiteral("\t") +
                          table->GetValueStr(Row(*table, smMean), 0) + QStringLiteral("\t") +
                          table->GetUnitStr(Row(*table, smMean), 0));
  EXPECT_EQ(lines[2], QStringLiteral("base"));
  table->SetSourceEnabled(0, false);
  lines.clear();
  table->GetClipboardText(lines);
  // Disabling a source is different from disabling a cell: the cell itself is still enabled, so
  // the row stays, with dashes for value and unit.
  EXPECT_EQ(lines[1], StdMeasurementCaption(smMean) + QStringLiteral("\t-\t-"));
}

TEST_F(ValueTable, ANameChangeRefreshesCaptionsWithoutRecomputing) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOf(smMean));
  auto source = Source(Square(2));
  table->ConnectSource(source.get());
  int values = 0, names = 0;
  table->OnSourceValueChanged = [&](TValueCollection*, int32_t, int32_t) { ++values; };
  table->OnSourceNameChanged = [&](TValueCollection*, int32_t) { ++names; };
  // The signal below repeats the news if SetAlias notifies by itself. The check therefore asks for
  // at least one name event, not exactly one.
  source->SetAlias(QStringLiteral("renamed"));
  source->Changed(change::General | change::Resolution);
  EXPECT_GE(names, 1);
  // The samples change behind the table's back. A recomputation caused by the next signal would
  // turn the mean from 1 into 7 and give itself away.
  std::fill(source->samples.begin(), source->samples.end(), 7.0);
  source->Changed(change::General);
  EXPECT_EQ(values, 0);
  EXPECT_DOUBLE_EQ(Cell(*table, smMean), 1);
  // Releasing the owner drops every handler, once.
  int released = 0;
  table->OnReleaseContainer = [&](TValueCollection*) { ++released; };
  table->ReleaseContainer();
  table->ReleaseContainer();
  // The first call takes the release handler out before calling it, so the second call finds none.
  EXPECT_EQ(released, 1);
  source->Changed(change::NewData);
  // The table is still connected and gets the new data, but its value handler is gone and the
  // counter stays at 0.
  EXPECT_EQ(values, 0);
}

TEST_F(ValueTable, DBmReferenceAndPower) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOfAll({smPower, smDBm}));
  // The squares are all 1, so the power is 1 divided by the reference resistance, and the
  // resistance can be read straight from the result.
  auto source = Source({1, -1, 1, -1});
  table->ConnectSource(source.get());
  EXPECT_DOUBLE_EQ(Cell(*table, smPower), 1.0 / 600);
  table->SetDBmRefResistance(0);  // refused
  EXPECT_EQ(table->DBmRefResistance(), 600);
  {
    // The presenter answers in place of a user, and the block ends its life before the results are
    // checked.
    TScopedDialogPresenter presenter;
    presenter->OnDialog = [](QDialog& dialog) {
      // The dialog's lower limit is above zero, in line with the setter, which refuses 0.
      EXPECT_GT(dynamic_cast<TEditForm&>(dialog).FMin, 0);
      return AnswerEditForm(dialog, "50");
    };
    table->DBmReferenceResistanceAction()->trigger();
  }
  EXPECT_EQ(table->DBmRefResistance(), 50);
  EXPECT_DOUBLE_EQ(Cell(*table, smPower), 1.0 / 50);
  // The power of 1 / 50 W is 20 mW. Relative to 1 mW that is 10 * log10(20), about 13 dBm.
  EXPECT_DOUBLE_EQ(Cell(*table, smDBm), 10 * std::log10(1000.0 / 50));
}

TEST_F(ValueTable, MeasurementDialogsAddAndSelectRows) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOf(smMean));
  TScopedDialogPresenter presenter;
  // The result of the handler stands for the user's answer: true accepts the dialog, false cancels
  // it. The dynamic_cast to a reference throws if some other dialog opens.
  presenter->OnDialog = [](QDialog& dialog) {
    auto& list = dynamic_cast<TMeasurementListDialog&>(dialog);
    list.SetTicked(smRMS, true);
    list.SetTicked(smMax, true);
    return true;
  };
  // The action is enabled as long as at least one allowed measurement is not yet shown.
  ASSERT_TRUE(table->AddMeasurementsAction()->isEnabled());
  table->AddMeasurementsAction()->trigger();
  // The ticked measurements are added to the existing mean and do not replace it.
  EXPECT_EQ(table->GetStdMeasurements(), SetOfAll({smMean, smRMS, smMax}));
  // Selecting starts from the shown rows: unticking the mean removes it.
  presenter->OnDialog = [](QDialog& dialog) {
    dynamic_cast<TMeasurementListDialog&>(dialog).SetTicked(smMean, false);
    return true;
  };
  table->SelectMeasurementsAction()->trigger();
  EXPECT_EQ(table->GetStdMeasurements(), SetOfAll({smRMS, smMax}));
  // After a cancel the rows must be the same as before.
  presenter->OnDialog = [](QDialog&) { return false; };
  table->SelectMeasurementsAction()->trigger();
  EXPECT_EQ(table->GetStdMeasurements(), SetOfAll({smRMS, smMax}));
}

TEST_F(ValueTable, StateSamplesShowTheirFirstAndLastStates) {
  auto table = NewTable();
  // smLeft and smRight belong to the cursor measurements and would not be accepted without this.
  table->SetCanEnableSubRange(true);
  table->SetStdMeasurements(SetOfAll({smLeft, smRight, smMomentary, smMean}));
  auto source = made(ComPtr<TStateSource>(NewObject<TStateSource>(nullptr)));
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(ComPtr<IArrayNew>(new TArrayNew<TSwitchState>(
      TKxValues<TSwitchState>({TSwitchState::Off, TSwitchState::On, TSwitchState::On}), 4)));
  // The data must be in place before ConnectSource, since the check for states reads its element
  // type.
  source->data = data;
  ASSERT_EQ(table->ConnectSource(source.get()), connect_result::Done);
  // With no sub range in use, left and right are the ends of the data: the first state is Off and
  // the last is On. The momentary value is the last state too.
  EXPECT_EQ(table->GetValueStr(Row(*table, smLeft), 0), QStringLiteral("ssOff"));
  EXPECT_EQ(table->GetValueStr(Row(*table, smRight), 0), QStringLiteral("ssOn"));
  EXPECT_EQ(table->GetValueStr(Row(*table, smMomentary), 0), QStringLiteral("ssOn"));
  EXPECT_EQ(table->GetUnitStr(Row(*table, smLeft), 0), QString());
  // States cannot be averaged, so the numeric row stays without a value.
  EXPECT_TRUE(std::isnan(Cell(*table, smMean)));
  // An empty block shows nothing.
  const auto empty = NewData<TKXDataRanged>();
  empty->SetArray(ComPtr<IArrayNew>(new TArrayNew<TSwitchState>(TKxValues<TSwitchState>({}), 0)));
  source->data = empty;
  // Replacing the data pointer is as silent as writing samples. The signal makes the table fetch
  // the empty block.
  source->Changed(change::NewData);
  // With no first element there is no state to name, and the old text must not linger.
  EXPECT_EQ(table->GetValueStr(Row(*table, smLeft), 0), QString());
}

TEST_F(ValueTable, TheDefaultDigitModeReachesEveryLiveTable) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOf(smMean));
  auto source = Source(Square(2));
  table->ConnectSource(source.get());
  EXPECT_TRUE(table->AutoDigitCount());
  // The constructor enters the table into the shared list, which is how the setter below finds it.
  EXPECT_NE(std::find(TValueCollection::ValueCollectionList().begin(), TValueCollection::ValueCollectionList().end(),
                      table.get()),
            TValueCollection::ValueCollectionList().end());
  TValueCollection::SetDefaultAutoDigitCount(false);
  EXPECT_FALSE(table->AutoDigitCount());
  // Without the digit count of the source's resolution: six digits, three decimals.
  EXPECT_EQ(table->GetValueUnitStr(0, 0), QStringLiteral("1.000 V"));
  // A table made later takes the current default in its constructor.
  EXPECT_FALSE(NewTable()->AutoDigitCount());
  // The default is shared by the whole process, so it is put back for the tests that follow.
  TValueCollection::SetDefaultAutoDigitCount(true);
  EXPECT_TRUE(table->AutoDigitCount());
  EXPECT_EQ(TValueCollection::GetDefaultStdMeasurements(), SetOfAll({smMaxMinMin, smRMS, smFrequency}));
}

// Keeps the stream, its memory and the chunk together for tests that save. The members are
// destroyed in reverse order, so the fixture lets go of iff before the memory under it disappears.
class ValueTableStorage : public ValueTable {
 protected:
  // Saves table into a chunk and returns the stream holding it.
  ComPtr<TIFFStream> Save(TValueCollection& table) {
    // Each call makes a new stream and replaces both iff and chunk, so afterwards they refer to
    // the table saved last.
    iff = NewObject<TIFFStream>(&memory, false, true);
    chunk = iff->Root();
    bool parent = true;
    table.SaveToIFFStream(iff.get(), chunk, parent, 0);
    return iff;
  }
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  PChunkItem chunk = nullptr;
};

TEST_F(ValueTableStorage, SettingsRoundTrip) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOfAll({smPeriod, smMin, smMomentary}));
  table->SetDBmRefResistance(50);
  table->SetMeasurementDataRange(mdrAllSamples);
  Save(*table);
  TIFFHelper helper(iff.get(), chunk);
  // The fallback 9 is not the expected 0, so a missing entry cannot pass for a stored one. The
  // same goes for the other fallbacks here.
  EXPECT_EQ(helper.ReadDWORD("DOMN", 9), 0u);
  // Three codes of four bytes each.
  ASSERT_EQ(helper.GetSize("DWAR"), 12u);
  uint32_t codes[3] = {};
  helper.Read("DWAR", codes, 12);
  // The codes are not the ordinals: the entries are in ordinal order, yet read 32, 0, 26. Rows are
  // added in ordinal order too, whatever order the request had.
  EXPECT_EQ(codes[0], 32u);  // ordinal order: smMomentary, smMin, smPeriod
  EXPECT_EQ(codes[1], 0u);
  EXPECT_EQ(codes[2], 26u);
  EXPECT_EQ(helper.ReadDouble("DBMZ", 0), 50);
  EXPECT_EQ(helper.ReadDWORD("MDR ", 9), uint32_t(mdrAllSamples));

  auto loaded = NewTable();
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->GetStdMeasurements(), SetOfAll({smPeriod, smMin, smMomentary}));
  EXPECT_EQ(loaded->DBmRefResistance(), 50);
  EXPECT_EQ(loaded->MeasurementDataRange(), mdrAllSamples);

  auto spectral = NewTable();
  // The domain comes before the rows, because it limits which measurements are accepted.
  spectral->SetDomain(dmFrequency);
  spectral->SetStdMeasurements(SetOfAll({smTHD, smMax}));
  Save(*spectral);
  auto loadedSpectral = NewTable();
  loadedSpectral->LoadFromIFFStream(iff.get(), chunk, 0);
  // A fresh table is in the time domain, so this shows that the domain was read from the chunk.
  EXPECT_EQ(loadedSpectral->Domain(), dmFrequency);
  EXPECT_EQ(loadedSpectral->GetStdMeasurements(), SetOfAll({smTHD, smMax}));
}

TEST_F(ValueTableStorage, AnEmptyListEmptiesTheTableAndDamagedChunksGiveDefaults) {
  auto empty = NewTable();
  Save(*empty);
  TIFFHelper helper(iff.get(), chunk);
  // An empty list is written as an entry of size 0. That keeps "no rows" apart from "nothing
  // stored", which the end of this test covers.
  EXPECT_TRUE(helper.Contains("DWAR"));
  EXPECT_EQ(helper.GetSize("DWAR"), 0u);
  auto loaded = NewTable();
  loaded->SetStdMeasurements(SetOf(smMean));
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->GetMeasurementCount(), 0);

  // Unknown codes, a domain and a part beyond their ranges, a refused resistance, a torn code.
  const uint32_t codes[2] = {99, 7};
  // Six bytes hold the first code in full and half of the second.
  helper.Write("DWAR", codes, 6);
  helper.WriteDWORD("DOMN", 77);
  helper.WriteDWORD("MDR ", 1234);
  helper.WriteDouble("DBMZ", -3);
  auto damaged = NewTable();
  damaged->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(damaged->Domain(), dmTime);
  // The table had no rows before loading, so this row comes from the load itself.
  EXPECT_EQ(damaged->GetStdMeasurements(), SetOf(smMean));
  // The negative resistance is refused, and the value of a new table stays.
  EXPECT_EQ(damaged->DBmRefResistance(), 600);
  EXPECT_EQ(damaged->MeasurementDataRange(), mdrPostSamplesOnly);

  // A missing list leaves the rows as they are.
  helper.Remove("DWAR");
  auto kept = NewTable();
  kept->SetStdMeasurements(SetOf(smRMS));
  kept->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(kept->GetStdMeasurements(), SetOf(smRMS));
}

}  // namespace
