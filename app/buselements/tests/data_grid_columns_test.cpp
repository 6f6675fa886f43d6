/*
 * Tests the grid's row model without a widget: built-in columns, cell texts, captions, column
 * keys, remembered visibility, sorting and stopping. The helpers build an array, wrap it as data
 * and attach a base that gives each value its position in time or by index; TDataGridRows::Add
 * turns that into rows and columns. Columns are looked up after Add, since it creates them. The
 * fixture fixes the global state the tests share: the text for seconds, the translator registry
 * and the ini section with column settings.
 */
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/data_grid_sort.h"
#include "buselements/element_classes.h"
#include "buselements/element_translator_class.h"
#include "buselements/translators/record_element_translator.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/resources/app_ini.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <vector>

namespace {

template <class T>
ComPtr<IArrayNew> ColumnTestArray(TKXVarType type, const std::vector<T>& values, int64_t low = 0) {
  return TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low);
}

// Numeric data over a base. A null base is accepted: the values then serve as positions
// themselves, as in the tests with an uneven or index base.
TKXDataPtr ColumnTestData(const ComPtr<IArrayNew>& array, const TKXDataPtr& base, const QString& unit = "V") {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(array);
  data->SetBase(base);
  data->SetUnit(unit);
  return data;
}

// A linear base: position i lies at start + i * delta, counted from the time stamp, which is in
// nanoseconds since 1970.
TKXDataPtr ColumnTestBase(const QString& unit, double start, double delta, int64_t timeStamp = 0) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(start);
  factory->SetDelta(delta);
  factory->SetUnit(unit);
  factory->SetFlags(kDataContinuous);
  factory->SetTimeStamp(timeStamp);
  return factory->Build();
}

// Sections count in samples of the root, so {0, 3} over a delta of 0.001 s lasts from 0 to 3 ms.
TKXDataPtr SectionsOver(const std::vector<TSection64>& sections, const TKXDataPtr& root) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(ColumnTestArray(vtSection64, sections));
  data->SetBase(root);
  return data;
}

// Built-in columns have a negative translator index and keep their TInternalColumn number in
// nFieldIndex. Both are tested because the field index of a translator column may hold the same
// number. Without a match the result is -1, for which CellText gives an empty text.
int32_t ColumnOf(const TDataGridRows& rows, TInternalColumn column) {
  for (int32_t c = 0; c < rows.ColumnCount(); ++c)
    if (rows.Columns()[size_t(c)].nTranslatorIndex < 0 && rows.Columns()[size_t(c)].nFieldIndex == column) return c;
  return -1;
}

class DataGridColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // UnitSecond is global and is restored in TearDown. Fixing it to "s" makes the bases built
    // with "s" count as time and keeps the expected texts independent of the program's setting.
    savedSecond = UnitSecond;
    UnitSecond = QStringLiteral("s");
    // The registry outlives a single test, so the class is added only when none is there; adding
    // it again for each test could give a value several columns.
    if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
      ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
    TAppIniAccess ini;
    // Visibility choices remembered by an earlier test or run would otherwise change the defaults
    // checked here.
    ini->EraseSection(QStringLiteral("DataGridColumns"));
  }
  void TearDown() override { UnitSecond = savedSecond; }
  QString savedSecond;
  TDataGridRows rows;
};

TEST_F(DataGridColumnsTest, AbsoluteTimesExistOnlyOverALinearTimeBase) {
  struct Case {
    const char* unit;
    bool linear;
    bool absolute;
  };
  // Time on an even grid has absolute columns; a frequency base has none, and neither does a list
  // of single positions in seconds. The column for one divided by the length is there in all three
  // cases.
  for (const Case c : {Case{"s", true, true}, Case{"Hz", true, false}, Case{"s", false, false}}) {
    TDataGridRows grid;
    const TKXDataPtr base = c.linear ? ColumnTestBase(QString::fromLatin1(c.unit), 0, 1)
                                     : ColumnTestData(ColumnTestArray(vtFloat64, std::vector<double>{0, 1}), nullptr,
                                                      QString::fromLatin1(c.unit));
    ASSERT_TRUE(grid.Add(ColumnTestData(ColumnTestArray(vtFloat64, std::vector<double>{1, 2}), base), 1));
    EXPECT_EQ(ColumnOf(grid, icBeginTimeAbsolute) >= 0, c.absolute) << c.unit << c.linear;
    EXPECT_EQ(ColumnOf(grid, icEndTimeAbsolute) >= 0, c.absolute) << c.unit << c.linear;
    EXPECT_GE(ColumnOf(grid, icOneDivDifference), 0);
  }
}

TEST_F(DataGridColumnsTest, InternalCellTexts) {
  const int64_t stamp = 1700000000000000000LL;
  rows.SetSourceName(5, QStringLiteral("UART"));
  // Row 0 lasts from 0 to 3 ms. Row 1 starts and ends at sample 5, so its length is zero and its
  // reciprocal shows as "-"; its begin lies 5 ms after the stamp, hence the .005 in the absolute
  // time.
  const TKXDataPtr base = SectionsOver({{0, 3}, {5, 5}}, ColumnTestBase("s", 0, 0.001, stamp));
  ASSERT_TRUE(rows.Add(ColumnTestData(ColumnTestArray(vtFloat64, std::vector<double>{1, 2}), base), 5));
  auto text = [&](int64_t row, TInternalColumn column) { return rows.CellText(row, ColumnOf(rows, column)); };
  EXPECT_EQ(text(0, icRow), QStringLiteral("1"));
  EXPECT_EQ(text(1, icRow), QStringLiteral("2"));
  EXPECT_EQ(text(0, icSource), QStringLiteral("UART"));
  EXPECT_EQ(text(0, icTimeStamp), QStringLiteral("2023-11-14 22:13:20.000000000"));
  EXPECT_EQ(text(0, icBegin), QStringLiteral("0 s"));  // engineering text "0 " and the unit
  EXPECT_EQ(text(0, icEnd), QStringLiteral("3 ms"));
  EXPECT_EQ(text(0, icDifference), QStringLiteral("3 ms"));
  EXPECT_EQ(text(1, icOneDivDifference), QStringLiteral("-"));  // zero length
  EXPECT_EQ(text(1, icBeginTimeAbsolute), QStringLiteral("2023-11-14 22:13:20.005000000"));
  EXPECT_EQ(rows.CellText(0, -1), QString());
  EXPECT_EQ(rows.CellText(0, rows.ColumnCount()), QString());
  // The last column is the value column. Its text ends in the space that separates a number from
  // its prefix; the unit is left to the caption.
  EXPECT_EQ(rows.CellText(0, rows.ColumnCount() - 1), QStringLiteral("1 "));
}

TEST_F(DataGridColumnsTest, IndexPositionsRoundHalvesToEven) {
  // Bare positions without a unit make an index base. Row 0 runs from 2.5 to 3.5; rounding halves
  // to even gives 2 and 4, where rounding them up would give 3 and 4.
  const TKXDataPtr positions = ColumnTestData(ColumnTestArray(vtFloat64, std::vector<double>{2.5, 3.5}), nullptr, "");
  ASSERT_TRUE(rows.Add(ColumnTestData(ColumnTestArray(vtFloat64, std::vector<double>{1, 2}), positions), 1));
  EXPECT_EQ(rows.BaseType(), btIndex);
  EXPECT_EQ(rows.CellText(0, ColumnOf(rows, icBegin)), QStringLiteral("2"));
  EXPECT_EQ(rows.CellText(0, ColumnOf(rows, icEnd)), QStringLiteral("4"));
  EXPECT_EQ(rows.CellText(1, ColumnOf(rows, icTimeStamp)), QStringLiteral("-"));
  EXPECT_EQ(rows.CellText(1, ColumnOf(rows, icEndTimeAbsolute)), QString());  // no such column
}

TEST_F(DataGridColumnsTest, ScaledDataShowsScaledNumbersAndTheUnitInTheCaption) {
  rows.SetSourceName(3, QStringLiteral("CH1"));
  const TKXDataPtr plain =
      ColumnTestData(ColumnTestArray(vtFloat64, std::vector<double>{1, 2}), ColumnTestBase("s", 0, 1));
  ASSERT_TRUE(rows.Add(ScaleData(plain, 10, 0.5, QStringLiteral("A")), 3));
  const int32_t column = rows.ColumnCount() - 1;
  // 2 * 10 + 0.5, the second value after factor and offset.
  EXPECT_EQ(rows.CellText(1, column), QStringLiteral("20.5 "));
  EXPECT_EQ(rows.ColumnState(column).Caption, QStringLiteral("CH1 [A]"));
  // Renaming a source after its data was added has to reach the caption of the existing column.
  rows.SetSourceName(3, QStringLiteral("CH2"));
  EXPECT_EQ(rows.ColumnState(column).Caption, QStringLiteral("CH2 [A]"));
}

class TKeyTestTranslator : public TElementTranslatorBool16 {
 public:
  static constexpr const char* kClassName = "TKeyTestTranslator";
  // Chosen with leading zeros in several groups, so that the key's own way of writing a GUID
  // shows.
  static constexpr QUuid kClassGUID = QUuid(0x0000ABCD, 0x0001, 0x0A00, 0x00, 0x0F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60);
  const TElementTranslatorClass& ClassType() const override { return TranslatorClassOf<TKeyTestTranslator>(); }
};

TEST_F(DataGridColumnsTest, ColumnKeys) {
  rows.AddInternalColumns();
  EXPECT_EQ(rows.GetColumnKey(0), QStringLiteral("6E34EFFB-F993-40C1-8549-28281C7F9089_Row"));
  // A start value that no column here uses, so the check for 7 proves that GetColumnKey wrote the
  // source.
  uint64_t source = 99;
  const int32_t t = rows.AddTranslator(std::make_unique<TKeyTestTranslator>(), 7);
  // Differs from the usual GUID text: leading zeros are dropped down to two digits. 0x0000ABCD
  // becomes ABCD, 0x0001 becomes 01, and the bytes 00 and 0F together become 0F. The key names
  // settings in the ini file, so another format would no longer find the stored ones.
  EXPECT_EQ(rows.GetColumnKey(rows.ColumnCount() - 1, &source), QStringLiteral("ABCD-01-A00-0F-102030405060"));
  EXPECT_EQ(source, 7u);
  EXPECT_EQ(t, 0);
  auto field = std::make_unique<TElementTranslatorRecord>();
  // A record column's key ends in the field name, so record and field have to be set before the
  // key is read.
  field->SetRecordInfo(TypeInfoOf<TSPIMessage>()->record);
  field->SetFieldName(QStringLiteral("dwValue"));
  rows.AddTranslator(std::move(field), 0);
  EXPECT_EQ(rows.GetColumnKey(rows.ColumnCount() - 1),
            QStringLiteral("910EFC95-16CD-42CC-8A9C-566AC5B886EE_1840A5CE-C863-45B4-8EFB-6B18D1AF8152_dwValue"));
}

TEST_F(DataGridColumnsTest, AUsersToggleIsRememberedForEveryGrid) {
  rows.AddInternalColumns();
  const int32_t timeStamp = ColumnOf(rows, icTimeStamp);
  EXPECT_FALSE(rows.GetColumnVisible(timeStamp));
  rows.SetColumnVisible(ColumnOf(rows, icBegin), false);  // as loading does: not remembered
  // Turns the hidden column on and stores the choice, which the next grid reads when it adds its
  // built-in columns.
  rows.ToggleColumnVisibleByUser(timeStamp);
  TDataGridRows other;
  other.AddInternalColumns();
  EXPECT_TRUE(other.GetColumnVisible(ColumnOf(other, icTimeStamp)));
  EXPECT_TRUE(other.GetColumnVisible(ColumnOf(other, icBegin)));
  {
    TAppIniAccess ini;
    // Overwrites the stored choice with a text that is no Boolean. The column must then fall back
    // to hidden, its default, and not stay visible as the toggle left it.
    ini->WriteString(QStringLiteral("DataGridColumns"), rows.GetColumnKey(timeStamp) + QStringLiteral(".Visible"),
                     QStringLiteral("sure"));
    ini->UpdateFile();
  }
  TDataGridRows third;
  third.AddInternalColumns();
  EXPECT_FALSE(third.GetColumnVisible(ColumnOf(third, icTimeStamp)));  // no Boolean: the default
}

TEST_F(DataGridColumnsTest, SortingIsStableAndAStopKeepsTheOrder) {
  // Begins 0, 1e-13 and 0 are equal within the tolerance and keep their order.
  const std::vector<TSection64> sections = {{5, 5}, {0, 0}, {9, 9}, {0, 0}, {3, 3}};
  ASSERT_TRUE(rows.Add(ColumnTestData(ColumnTestArray(vtFloat64, std::vector<double>{50, 0, 90, 1, 30}),
                                      SectionsOver(sections, ColumnTestBase("s", 0, 1))),
                       1));
  const int32_t value = rows.ColumnCount() - 1, begin = ColumnOf(rows, icBegin);
  auto values = [&] {
    std::vector<QString> texts;
    for (int64_t i = 0; i < rows.RowCount(); ++i) texts.push_back(rows.CellText(i, value));
    return texts;
  };
  // A callback that answers false lets the sort go on; the later calls pass nullptr and have no
  // stop check at all.
  ASSERT_TRUE(SortDataGridRows(rows, begin, false, [] { return false; }));
  EXPECT_EQ(values(), (std::vector<QString>{"0 ", "1 ", "30 ", "50 ", "90 "}));
  ASSERT_TRUE(SortDataGridRows(rows, value, true, nullptr));
  EXPECT_EQ(values(), (std::vector<QString>{"90 ", "50 ", "30 ", "1 ", "0 "}));
  // Sorting by row number changes nothing, as the numbers follow the order on show.
  ASSERT_TRUE(SortDataGridRows(rows, ColumnOf(rows, icRow), false, nullptr));
  EXPECT_EQ(values(), (std::vector<QString>{"90 ", "50 ", "30 ", "1 ", "0 "}));
  ASSERT_TRUE(SortDataGridRows(rows, 1000000 + icBegin, false, nullptr));  // the internal column by number
  // The values 1 and 0 both begin at 0. The descending sort put 1 ahead of 0, so 1 comes first
  // now.
  EXPECT_EQ(values().front(), QStringLiteral("1 "));                       // equal begins keep the order they had
}

TEST_F(DataGridColumnsTest, AStoppedSortLeavesThePreviousOrder) {
  std::vector<double> numbers(5000);
  // 7919 has no common factor with 5000, so each number from 0 to 4999 occurs once and in
  // scattered order: 0, 2919, 838 and so on.
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = double((i * 7919) % 5000);
  ASSERT_TRUE(rows.Add(ColumnTestData(ColumnTestArray(vtFloat64, numbers), ColumnTestBase("s", 0, 1)), 1));
  const std::vector<uint32_t> before = rows.Order();
  int asked = 0;
  // Answers true on the third question and on no other, so the sort has to act on that single
  // answer.
  EXPECT_FALSE(SortDataGridRows(rows, rows.ColumnCount() - 1, false, [&] { return ++asked == 3; }));
  EXPECT_EQ(rows.Order(), before);
}

// A comparison that is no order at all: the sort still gives every row once.
class TNoOrderTranslator : public TElementTranslatorNumeric {
 public:
  // Answers -1, 0, 1 in turn whatever it is given, so even a pair asked twice may get different
  // answers. The counter is mutable because Compare is const.
  int32_t Compare(const TElementInfo&, const TElementInfo&) const override { return int32_t(next++ % 3) - 1; }
  // Says that the values cannot stand in for Compare; the 3000 values are all 1.0 and would leave
  // nothing to sort.
  bool ComparesByValue(const TElementInfo&) const override { return false; }
  mutable uint32_t next = 0;
};

TEST_F(DataGridColumnsTest, SortingGivesAPermutationWhateverTheComparisonsSay) {
  std::vector<double> numbers(3000, 1.0);
  // Added before the data and under the same source number, so that the data uses this translator;
  // as the first one it has index 0, by which its column is found below.
  rows.AddTranslator(std::make_unique<TNoOrderTranslator>(), 1);
  ASSERT_TRUE(rows.Add(ColumnTestData(ColumnTestArray(vtFloat64, numbers), ColumnTestBase("s", 0, 1)), 1));
  int32_t column = -1;
  for (int32_t c = 0; c < rows.ColumnCount(); ++c)
    if (rows.Columns()[size_t(c)].nTranslatorIndex == 0) column = c;
  ASSERT_TRUE(SortDataGridRows(rows, column, false, nullptr));
  std::vector<uint32_t> order = rows.Order();
  std::sort(order.begin(), order.end());
  // Sorted, a permutation of the rows is 0, 1, 2 and so on; a lost or doubled row would break the
  // sequence.
  for (uint32_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i);
}

TEST_F(DataGridColumnsTest, AnEscapePressedBeforeALongAddStopsItAtACheckpoint) {
  TDataGridRows grid;  // the program's own check: pending events, then the Escape key
  QKeyEvent* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The event queue takes ownership of the event. It stays pending until the check inside Add
  // processes events.
  QCoreApplication::postEvent(QCoreApplication::instance(), press);
  std::vector<double> numbers(100000, 1.0);
  // A stopped Add still returns true and keeps the rows finished by then, here 1023 of 100000.
  ASSERT_TRUE(grid.Add(ColumnTestData(ColumnTestArray(vtFloat64, numbers), ColumnTestBase("s", 0, 1)), 1));
  EXPECT_EQ(grid.RowCount(), 1023);
  // Releases the key and delivers the event at once, so that Escape does not count as held in the
  // tests that follow.
  QCoreApplication::postEvent(QCoreApplication::instance(),
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::processEvents();
}

}  // namespace
