/*
 * Checks how TDataGridRows turns measured data sets into grid rows, merges them, and drops them
 * again. The helpers build the input in layers: an array of values lies on a base, which is either
 * a linear time axis or a list of positions that itself lies on such an axis. Add takes the top
 * layer with a source id, and RowsOf and FirstColumnValues read the result back in the present row
 * order for comparison. A grid's mode is set before its first data, because it no longer changes
 * once columns exist. The tests share the translator registry, which the fixture fills, and two
 * global unit names, which one test changes and puts back.
 */
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/source_key.h"
#include "buselements/element_classes.h"
#include "buselements/translators/record_element_translator.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/iff/kx_crc.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The grid asks the program's registry: numbers of every type show through the numeric one.
void RegisterPlainTranslators() {
  // The registry outlives a single test while this runs before each one, so a type that already
  // has a class is left alone. Without the check the classes would pile up from test to test.
  TElementTranslatorClasses& registry = ElementTranslatorClasses();
  for (TKXVarType type : {vtFloat32, vtFloat64, vtUInt8, vtUInt16, vtUInt32, vtInt32})
    if (registry.ClassesOf(int32_t(type)).isEmpty())
      registry.Add(int32_t(type), TranslatorClassOf<TElementTranslatorNumeric>());
}

// The low argument is the index of the first value, not an offset into the vector: five values
// with low 10 have the indexes 10 to 14. Data and positions are matched by these indexes.
template <class T>
ComPtr<IArrayNew> GridArrayOf(TKXVarType type, const std::vector<T>& values, int64_t low = 0) {
  return TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low);
}

// A null base or a null array is passed on as it is, which RefusedDataAddsNothing uses to build
// incomplete data sets.
TKXDataPtr GridData(const ComPtr<IArrayNew>& array, const TKXDataPtr& base, const QString& unit = QStringLiteral("V"),
                    uint32_t flags = kDataFinal) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(array);
  data->SetBase(base);
  data->SetFlags(flags);
  data->SetUnit(unit);
  return data;
}

// Sets neither unit nor flags, since a record's columns come from its fields and not from one
// number.
TKXDataPtr PlainRecords(const ComPtr<IArrayNew>& array, const TKXDataPtr& base) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  return data;
}

TKXDataPtr SecondsBase(double start, double delta, uint32_t flags = kDataContinuous, int64_t timeStamp = 0) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(start);
  factory->SetDelta(delta);
  factory->SetUnit(QStringLiteral("s"));
  factory->SetFlags(flags);
  factory->SetTimeStamp(timeStamp);
  return factory->Build();
}

// The positions are indexes into root, not seconds, and are converted through it. On an axis with
// start 1.0 and delta 0.5 the section {4, 7} becomes 3.0 to 4.5 s. Here low must fit the indexes
// of the data that will lie on these positions.
template <class P>
TKXDataPtr Positions(TKXVarType type, const std::vector<P>& positions, const TKXDataPtr& root, int64_t low = 0,
                     uint32_t flags = 0) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(GridArrayOf(type, positions, low));
  data->SetBase(root);
  data->SetFlags(flags);
  return data;
}

// The defaulted comparison is exact on the doubles, with no tolerance, so expected values have to
// be numbers that the grid's arithmetic hits to the last bit.
struct TRowPicture {
  double begin, end;
  uint64_t source;
  friend bool operator==(const TRowPicture&, const TRowPicture&) = default;
};
// Lets googletest print the rows in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const TRowPicture& r) {
  return os << "{" << r.begin << ", " << r.end << ", " << r.source << "}";
}

std::vector<TRowPicture> RowsOf(const TDataGridRows& rows) {
  std::vector<TRowPicture> picture;
  for (int64_t i = 0; i < rows.RowCount(); ++i)
    picture.push_back({rows.RowData(i).rBegin, rows.RowData(i).rEnd, rows.RowData(i).uSourceId});
  return picture;
}

// The values of the first translator column of every row, NaN where the row has none.
std::vector<double> FirstColumnValues(const TDataGridRows& rows, int32_t translator = 0) {
  std::vector<double> values;
  for (int64_t i = 0; i < rows.RowCount(); ++i) {
    TElementInfo info;
    // NaN differs from itself, so a result with gaps can't be compared as a whole vector. Such
    // tests look at single entries with std::isnan.
    values.push_back(rows.ElementOf(i, translator, info) ? rows.TranslatorObject(translator)->GetValue(info)
                                                         : std::nan(""));
  }
  return values;
}

class DataGridRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPlainTranslators(); }
  TDataGridRows rows;
};

TEST_F(DataGridRowsTest, SectionsOnALinearBaseGiveRowsInSeconds) {
  const TKXDataPtr base = SecondsBase(1.0, 0.5);
  // Section {0, 1} gives 1.0 + 0 * 0.5 = 1.0 to 1.5, and {4, 7} gives 1.0 + 4 * 0.5 = 3.0 to 1.0 +
  // 7 * 0.5 = 4.5. The gap between the two sections stays a gap between the rows.
  const TKXDataPtr sections = Positions(vtSection32, std::vector<TSection32>{{0, 1}, {4, 7}}, base);
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat32, std::vector<float>{10, 20}), sections), 7));
  EXPECT_EQ(RowsOf(rows), (std::vector<TRowPicture>{{1.0, 1.5, 7}, {3.0, 4.5, 7}}));
  EXPECT_EQ(rows.BaseType(), btValue);
  EXPECT_EQ(rows.BaseUnit(), QStringLiteral("s"));
  EXPECT_EQ(FirstColumnValues(rows), (std::vector<double>{10, 20}));
  // The internal columns first, then the number column.
  ASSERT_GE(rows.Columns().size(), 8u);
  // Index -1 marks an internal column. The last but one is still internal and the last has
  // translator 0, so the data brought exactly one column of its own.
  EXPECT_EQ(rows.Columns()[0].nTranslatorIndex, -1);
  EXPECT_EQ(rows.Columns()[rows.Columns().size() - 2].nTranslatorIndex, -1);
  EXPECT_EQ(rows.Columns().back().nTranslatorIndex, 0);
  EXPECT_EQ(dynamic_cast<TElementTranslatorNumeric*>(rows.TranslatorObject(0))->Unit_(), QStringLiteral("V"));
}

// A stream's grid keeps every row for hours: a row holds its position and where its element
// lies, and what all rows of a part share (source, time stamp, data set) is kept once per part.
TEST_F(DataGridRowsTest, AnEmptyLineIsARowWithoutElementsAfterTheOthers) {
  const TKXDataPtr sections = Positions(vtSection32, std::vector<TSection32>{{0, 1}}, SecondsBase(1.0, 0.5));
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat32, std::vector<float>{10}), sections), 7));
  int changes = 0;
  // Hooked up after Add, so the count covers the empty line alone.
  rows.Notices.RowsChanged = [&] { ++changes; };
  rows.AddEmptyLine();
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(rows.RowCount(), 2);
  const std::vector<double> values = FirstColumnValues(rows);
  EXPECT_EQ(values[0], 10);
  EXPECT_TRUE(std::isnan(values[1])) << "the empty line has no element";
}

TEST_F(DataGridRowsTest, ARowOfAStreamTakesLittleMoreThanItsPosition) {
  // 64 parts of 64 rows make 4096 rows, enough that what is kept once per part is spread thin in
  // the limit checked below.
  constexpr int kParts = 64, kPartRows = 64;
  const TKXDataPtr base = SecondsBase(0, 1e-6);
  for (int p = 0; p < kParts; ++p) {
    std::vector<TSection64> sections(kPartRows);
    for (int i = 0; i < kPartRows; ++i)
      sections[size_t(i)] = {int64_t(p * kPartRows + i) * 10, int64_t(p * kPartRows + i) * 10 + 9};
    // Each part continues the numbering of the one before: part 1 starts at index 64. Values and
    // sections get the same first index, otherwise the rows would not find their elements.
    const int64_t first = int64_t(p) * kPartRows;
    ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat32, std::vector<float>(kPartRows, 1.0f), first),
                                  Positions(vtSection64, sections, base, first)),
                         1));
  }
  ASSERT_EQ(rows.RowCount(), kParts * kPartRows);
  // A row, and the copy of its element that the grid keeps instead of the part's data set.
  EXPECT_LE(rows.BytesHeld(), int64_t(48 + sizeof(float)) * rows.RowCount());
  // Row 65 is the second row of the second part and begins at index 650 of the axis. The expected
  // value is computed as index times delta, because a literal such as 650e-6 could differ in the
  // last bit.
  EXPECT_EQ(rows.RowData(kPartRows + 1).rBegin, double((kPartRows + 1) * 10) * 1e-6);
  EXPECT_EQ(rows.RowData(kPartRows + 1).uSourceId, 1u);
  EXPECT_EQ(FirstColumnValues(rows).back(), 1.0);
}

// The references a data set has beyond the caller's one.
int32_t OtherHolds(const TKXDataPtr& data) {
  // _Release returns the count that remains. If the caller alone holds the data set, the count
  // goes from 1 to 2 and back to 1, and minus the caller's own reference the result is 0.
  data->_AddRef();
  return data->_Release() - 1;
}

// A part's data set goes when its maker lets it go: the rows keep their elements' bytes, and
// only elements that name other objects keep their data set.
TEST_F(DataGridRowsTest, RowsKeepCopiesOfPlainElementsAndNotTheirDataSet) {
  const TKXDataPtr base = SecondsBase(0, 1e-3);
  TKXDataPtr numbers = GridData(GridArrayOf(vtFloat32, std::vector<float>{2.5f, -1}), base);
  ASSERT_TRUE(rows.Add(numbers, 1));
  EXPECT_EQ(OtherHolds(numbers), 0);
  // Drops the last reference, so the values read next can only come from the copies the grid made.
  numbers = nullptr;
  EXPECT_EQ(FirstColumnValues(rows), (std::vector<double>{2.5, -1}));
  // A scaled part shows its scaled numbers after it went.
  TKXDataPtr scaled = ScaleData(GridData(GridArrayOf(vtFloat32, std::vector<float>{2.5f}), base), 2, 1, "V");
  ASSERT_TRUE(rows.Add(scaled, 1));
  EXPECT_EQ(OtherHolds(scaled), 0);
  scaled = nullptr;
  // The expected text is that of 2.5 * 2 + 1 = 6, which shows that the scaled number was kept and
  // not the raw 2.5. The row has index 2 because the two rows of the first data set are still
  // there.
  EXPECT_EQ(rows.CellText(2, rows.ColumnCount() - 1), FloatToEngString(6, 6, 3, 0));

  TDataGridRows records;
  records.AbortCheck = [] { return false; };
  const TKxRecordInfo* i2c = TypeInfoOf<TI2CMessage>()->record;
  // Without interface fields the record would be a plain element and could be copied, and the
  // reference count below would prove nothing.
  ASSERT_FALSE(i2c->InterfaceOffsets().empty());
  const TKXDataPtr named = PlainRecords(TKXArray::CreateEx(vtRecord, i2c, 1, 0), base);
  ASSERT_TRUE(records.Add(named, 1));
  EXPECT_GT(OtherHolds(named), 0);
}

TEST_F(DataGridRowsTest, IndexesOnAContinuousBaseEndWhereTheNextBeginsAndTheLastIsAPoint) {
  // Each row ends at the next index: 2 to 5, then 5 to 9. The index 9 has no successor, so its row
  // ends where it begins. The flag that asks for this belongs to the positions, not to the axis
  // under them.
  const TKXDataPtr indexes =
      Positions(vtIndex64, std::vector<TIndex64>{{2}, {5}, {9}}, SecondsBase(0, 1), 0, kDataContinuous);
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtUInt8, std::vector<uint8_t>{1, 2, 3}), indexes), 3));
  EXPECT_EQ(RowsOf(rows), (std::vector<TRowPicture>{{2, 5, 3}, {5, 9, 3}, {9, 9, 3}}));
  // Without continuity every row is a point.
  TDataGridRows points;
  // The axis is continuous here as well, but the positions carry no flags, and that decides: every
  // row ends where it begins.
  const TKXDataPtr loose = Positions(vtIndex32, std::vector<TIndex32>{{2}, {5}}, SecondsBase(0, 1));
  ASSERT_TRUE(points.Add(GridData(GridArrayOf(vtUInt8, std::vector<uint8_t>{1, 2}), loose), 3));
  EXPECT_EQ(RowsOf(points), (std::vector<TRowPicture>{{2, 2, 3}, {5, 5, 3}}));
}

TEST_F(DataGridRowsTest, ARowTakesTheElementAtItsOwnIndexWhenThePositionsStartLater) {
  // Data 0..4, sections only for 2..4: the rows are those of indexes 2, 3 and 4.
  const TKXDataPtr sections =
      Positions(vtSection64, std::vector<TSection64>{{20, 21}, {30, 31}, {40, 41}}, SecondsBase(0, 1), 2);
  // The positions start at index 2, so values 0 and 1 have no position and get no row. Pairing by
  // order instead of by index would wrongly show 0, 1 and 2.
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{0, 1, 2, 3, 4}), sections), 1));
  EXPECT_EQ(FirstColumnValues(rows), (std::vector<double>{2, 3, 4}));
  // Now both arrays start above zero: the data at 10, the positions at 13. Indexes 13 and 14 lie
  // in both, so the values 13 and 14 follow the three earlier rows.
  const TKXDataPtr indexes = Positions(vtIndex32, std::vector<TIndex32>{{50}, {60}}, SecondsBase(0, 1), 13);
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{10, 11, 12, 13, 14}, 10), indexes), 1));
  EXPECT_EQ(FirstColumnValues(rows), (std::vector<double>{2, 3, 4, 13, 14}));
}

TEST_F(DataGridRowsTest, ANonLinearBaseThatEndsWithTheDataEndsTheLastRowWhereItBegins) {
  // The base is a list of times with as many entries as the data. The end of row i is the time at
  // i + 1, which for the last row would be index 3 and does not exist, so that row must become a
  // point without an exception.
  const TKXDataPtr times = GridData(GridArrayOf(vtFloat64, std::vector<double>{0.5, 0.75, 2.0}), nullptr, "s");
  ASSERT_NO_THROW(EXPECT_TRUE(rows.Add(GridData(GridArrayOf(vtInt32, std::vector<int32_t>{7, 8, 9}), times), 4)));
  EXPECT_EQ(RowsOf(rows), (std::vector<TRowPicture>{{0.5, 0.75, 4}, {0.75, 2.0, 4}, {2.0, 2.0, 4}}));
  EXPECT_EQ(rows.BaseType(), btIndex);
}

TEST_F(DataGridRowsTest, ABaseUnitThatIsAnAliasOfTheGridsIsAccepted) {
  // These names are global, so they are saved here and restored at the end. The checks between use
  // EXPECT and not ASSERT, since ASSERT would leave the test at a failure and the changed names
  // would reach later tests.
  const QString dataSize = UnitDataSize, sample = UnitSample;
  UnitDataSize = QStringLiteral("Samples");
  UnitSample = QStringLiteral("Sa");
  auto counted = [](const QString& unit) {
    return GridData(GridArrayOf(vtFloat64, std::vector<double>{1, 2}),
                    GridData(GridArrayOf(vtFloat64, std::vector<double>{0, 1}), nullptr, unit));
  };
  // The first accepted data set fixes the grid's base unit as "Sa". "Samples" then passes as
  // another name of the same unit, while "s" is refused. Two accepted sets of two values each make
  // the four rows.
  EXPECT_TRUE(rows.Add(counted(QStringLiteral("Sa")), 1));
  EXPECT_TRUE(rows.Add(counted(QStringLiteral("Samples")), 2));
  EXPECT_FALSE(rows.Add(counted(QStringLiteral("s")), 3));
  EXPECT_EQ(rows.RowCount(), 4);
  UnitDataSize = dataSize;
  UnitSample = sample;
}

TEST_F(DataGridRowsTest, RefusedDataAddsNothing) {
  // Each refused call below lacks one thing while the rest is valid, so a refusal can be traced to
  // that one condition.
  const TKXDataPtr base = SecondsBase(0, 1);
  const ComPtr<IArrayNew> values = GridArrayOf(vtFloat64, std::vector<double>{1});
  EXPECT_FALSE(rows.Add(GridData(values, base), 0));     // no source
  EXPECT_FALSE(rows.Add(GridData(values, nullptr), 1));  // no base
  EXPECT_FALSE(rows.Add(GridData(nullptr, base), 1));    // no array
  EXPECT_FALSE(rows.Add(nullptr, 1));
  EXPECT_EQ(rows.RowCount(), 0);
  EXPECT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{}), base), 1));  // empty: accepted
  EXPECT_EQ(rows.RowCount(), 0);
}

TEST_F(DataGridRowsTest, NestedDataStopsAtItsFirstRefusedElement) {
  const TKXDataPtr base = SecondsBase(0, 1);
  const TKXDataPtr good = GridData(GridArrayOf(vtFloat64, std::vector<double>{1, 2}), base);
  const TKXDataPtr refused = GridData(GridArrayOf(vtFloat64, std::vector<double>{3}), nullptr);
  const auto nested = NewData<TKXCustomData>();
  // The elements are added in order without a rollback: the first gives two rows, the second is
  // refused, and the third is never reached. A false result from Add therefore does not mean that
  // the grid is unchanged.
  nested->SetArray(CreateNestedArray({good, refused, good}, 0));
  EXPECT_FALSE(rows.Add(nested, 5));
  EXPECT_EQ(rows.RowCount(), 2);
}

TEST_F(DataGridRowsTest, CommonRowsMergeOnlyExactlyEqualPositions) {
  rows.SetMode(dgmCommonRows);
  const TKXDataPtr base = SecondsBase(0, 0.1);
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{1, 2}), base), 1));
  // The start is the smallest double above 0. Its first row begins that tiny step after row 0,
  // which is enough to keep the two apart. A comparison with a tolerance would merge them and
  // leave two rows.
  const TKXDataPtr nudged = SecondsBase(std::nextafter(0.0, 1.0), 0.1);
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{3, 4}), base), 2));
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{5}), nudged), 3));
  ASSERT_EQ(rows.RowCount(), 3);
  // Source id 0 marks a row that holds elements of more than one source. The third row has one
  // source and keeps its id 3.
  EXPECT_EQ(rows.RowData(0).uSourceId, 0u);
  EXPECT_EQ(rows.RowData(1).uSourceId, 0u);
  EXPECT_EQ(rows.RowData(2).uSourceId, 3u);
  // Own columns per source: the merged row holds both sources' numbers.
  EXPECT_EQ(rows.TranslatorCount(), 3);
  EXPECT_EQ(FirstColumnValues(rows, 0)[0], 1);
  EXPECT_EQ(FirstColumnValues(rows, 1)[0], 3);
  EXPECT_EQ(rows.SourceElements(0).size(), 2u);
}

TEST_F(DataGridRowsTest, CommonColumnsShareTranslatorsAndNoCommonKeepsThemApart) {
  const TKXDataPtr base = SecondsBase(0, 1);
  TDataGridRows shared;
  shared.SetMode(dgmCommonColumns);
  // Both grids get the same data and differ in mode alone. With common columns the two sources
  // share one translator, whose source id is 0. The rows are not merged by that, although they lie
  // at the same position.
  for (uint64_t source : {1u, 2u}) {
    ASSERT_TRUE(shared.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{1}), base), source));
    ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{1}), base), source));
  }
  EXPECT_EQ(shared.TranslatorCount(), 1);
  EXPECT_EQ(shared.Translator(0).uSourceId, 0u);
  EXPECT_EQ(rows.TranslatorCount(), 2);
  EXPECT_EQ(rows.Translator(1).uSourceId, 2u);
  EXPECT_EQ(shared.RowCount(), 2);
  shared.SetMode(dgmCommonRows);  // columns exist: the mode stays
  EXPECT_EQ(shared.Mode(), dgmCommonColumns);
}

TEST_F(DataGridRowsTest, WithoutCollectEachDataSetReplacesOnlyItsSourcesRows) {
  rows.SetMode(dgmCommonRows);
  rows.SetCollect(false);
  const TKXDataPtr base = SecondsBase(0, 1);
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{1, 2}), base), 1));
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{3, 4, 5}), base), 2));
  ASSERT_EQ(rows.RowCount(), 3);
  // The 6 lies at 0 to 1, where row 0 still stands because of source 2's 3, so it joins that row
  // instead of making a fourth. The 2 in row 1 has no replacement and leaves a gap beside the 4.
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{6}), base), 1));
  // Rows 0 and 1 lost source 1's elements; row 1 and 2 keep source 2's.
  std::vector<double> own = FirstColumnValues(rows, 0), other = FirstColumnValues(rows, 1);
  ASSERT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(own[0], 6);
  EXPECT_TRUE(std::isnan(own[1]) && std::isnan(own[2]));
  EXPECT_EQ(other, (std::vector<double>{3, 4, 5}));
}

TEST_F(DataGridRowsTest, ClearRangeRemovesOneSourcesElementsAndKeepsSourceEntries) {
  rows.SetMode(dgmCommonRows);
  const TKXDataPtr base = SecondsBase(0, 1);
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{1, 2, 3, 4}), base), 1));
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{5}), base), 2));
  // Read before the clearing, since row 3 moves up to index 1. An id stays with its row while the
  // index shifts.
  const TRowId lastId = rows.RowId(3);
  // The rows are 0 to 1, 1 to 2, 2 to 3 and 3 to 4, and the range 0.5 to 2.5 touches the first
  // three. Rows 1 and 2 held nothing but source 1's elements and disappear.
  rows.ClearRange(1, 0, 0.5, 2.5);  // rows 0..2 overlap (each ends where the next begins)
  ASSERT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.RowData(0).rBegin, 0);  // the merged row keeps source 2's element
  // Clearing empties source 1's entry but does not take it out of the list, so the size stays 2
  // while the value reads as NaN.
  EXPECT_EQ(rows.SourceElements(0).size(), 2u);
  EXPECT_TRUE(std::isnan(FirstColumnValues(rows, 0)[0]));
  EXPECT_EQ(rows.RowData(1).rBegin, 3);
  EXPECT_EQ(rows.RowId(1), lastId);
  EXPECT_TRUE(rows.HasRow(lastId));
  EXPECT_FALSE(rows.HasRow(lastId - 1));
  // Source 0 stands for all sources here: one remaining row holds an element of source 2, the
  // other one of source 1, and both go.
  rows.ClearRange(0, 0, -1e300, 1e300);
  EXPECT_EQ(rows.RowCount(), 0);
}

TEST_F(DataGridRowsTest, RecordsWithoutTranslatorsGetOneColumnPerField) {
  const auto record = TypeInfoOf<TProfibusMessage>()->record;
  const ComPtr<IArrayNew> messages = TKXArray::CreateEx(vtRecord, record, 2, 0);
  const TKXDataPtr base = Positions(vtSection64, std::vector<TSection64>{{0, 9}, {10, 19}}, SecondsBase(0, 1));
  ASSERT_TRUE(rows.Add(PlainRecords(messages, base), 1));
  ASSERT_EQ(rows.TranslatorCount(), int32_t(record->Fields().size()));
  // The translators stand in the order of the record's fields, so index 2 serves field 2.
  auto* third = dynamic_cast<TElementTranslatorRecord*>(rows.TranslatorObject(2));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->FieldName(), QString::fromLatin1(record->Fields()[2].name));
  // A second data set of the source finds them again.
  ASSERT_TRUE(rows.Add(PlainRecords(messages, base), 1));
  EXPECT_EQ(rows.TranslatorCount(), int32_t(record->Fields().size()));
}

TEST_F(DataGridRowsTest, PartlyFoundRecordTranslatorsServeTheFirstFields) {
  const auto record = TypeInfoOf<TSPIMessage>()->record;  // two fields
  auto found = std::make_unique<TElementTranslatorRecord>();
  found->SetRecordInfo(record);
  // Given to the grid before any data, so Add finds one translator for a record with two fields.
  // It serves field 0, and Add makes just the missing one for field 1. Ownership passes to the
  // grid.
  rows.AddTranslator(std::move(found), 1);
  const ComPtr<IArrayNew> words = TKXArray::CreateEx(vtRecord, record, 1, 0);
  ASSERT_TRUE(rows.Add(PlainRecords(words, SecondsBase(0, 1)), 1));
  ASSERT_EQ(rows.TranslatorCount(), 2);
  auto* made = dynamic_cast<TElementTranslatorRecord*>(rows.TranslatorObject(1));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->FieldName(), QString::fromLatin1(record->Fields()[1].name));
  TElementInfo info;
  EXPECT_TRUE(rows.ElementOf(0, 0, info));
  EXPECT_TRUE(rows.ElementOf(0, 1, info));
}

TEST_F(DataGridRowsTest, SourcesAreNamedRenamedAndRemoved) {
  // Needed for the row count checked after the removal, where the source's rows are expected to go
  // with it.
  rows.SetCollect(false);
  std::vector<QString> heard;
  rows.Notices.SourceAdded = [&](uint64_t id) { heard.push_back(QStringLiteral("added %1").arg(id)); };
  rows.Notices.SourceRenamed = [&](uint64_t id) { heard.push_back(QStringLiteral("renamed %1").arg(id)); };
  rows.Notices.SourceRemoved = [&](uint64_t id) { heard.push_back(QStringLiteral("removed %1").arg(id)); };
  rows.SetSourceName(9, QStringLiteral("CH1"));
  rows.SetSourceColor(9, 0xFF00FF00);
  // A second name for a known id is reported as renamed, not as added. The color set in between
  // raises none of the three notices, as the list heard shows.
  rows.SetSourceName(9, QStringLiteral("CH1 decoded"));
  ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>{1}), SecondsBase(0, 1)), 9));
  EXPECT_EQ(rows.GetSourceName(9), QStringLiteral("CH1 decoded"));
  EXPECT_EQ(rows.GetSourceColor(9), 0xFF00FF00u);
  // A null name removes the source: its name, color and rows go, and SourceRemoved is raised.
  // Afterwards the getters answer with a null name and color 0.
  rows.SetSourceName(9, QString());
  EXPECT_EQ(rows.GetSourceName(9), QString());
  EXPECT_EQ(rows.GetSourceColor(9), 0u);
  EXPECT_EQ(rows.RowCount(), 0);  // Collect off: its rows went with it
  EXPECT_EQ(heard, (std::vector<QString>{"added 9", "renamed 9", "removed 9"}));
  rows.SetSourceName(4, QStringLiteral("A"));
  // The name moves along to the new id. The list of notices was compared before this, so what is
  // raised here is not checked.
  rows.ChangeSourceId(4, SourceKey(4));
  EXPECT_EQ(rows.GetSourceName(SourceKey(4)), QStringLiteral("A"));
}

// The CRC of the source key, bit by bit, as the catalogue defines CRC-32/MPEG-2.
uint32_t Mpeg2Crc(const uint8_t* bytes, int n) {
  uint32_t crc = 0xFFFFFFFF;
  for (int i = 0; i < n; ++i) {
    // The highest bit goes first: each byte enters at the top of the register and is shifted out
    // to the left. There is no bit reversal and no final inversion, which is what sets this
    // variant apart from the common CRC-32.
    crc ^= uint32_t(bytes[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

TEST(DataGridSourceKey, IsTheMpeg2CrcOfTheLittleEndianId) {
  // Checks the table routine against the published check value first, so that a failure below
  // points to SourceKey and not to the CRC itself.
  EXPECT_EQ(UpdateCRC32(0xFFFFFFFF, "123456789", 9, kCRC32PolynomialMPEG2), 0x0376E6E7u);
  for (uint64_t id : {uint64_t(0), uint64_t(1), uint64_t(0x7F12345678ABCDEFull)}) {
    uint8_t bytes[8];
    // The shifts give the lowest byte first on every machine: id 1 becomes 01 followed by seven
    // zero bytes. The third id has eight different bytes, so a wrong byte order would show.
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(id >> (8 * i));
    EXPECT_EQ(SourceKey(id), Mpeg2Crc(bytes, 8)) << id;
  }
}

TEST_F(DataGridRowsTest, CommonRowsFindTheRowThatASearchFromTheFirstWouldFind) {
  rows.SetMode(dgmCommonRows);
  // A fixed seed repeats the same sequence in every run, so a failure can be reproduced.
  std::mt19937 random(97);
  std::uniform_int_distribution<int> small(0, 6);
  // Expected: a linear search over the rows in their present order.
  std::vector<std::pair<double, double>> expected;
  for (uint64_t source = 1; source <= 4; ++source) {
    std::vector<TSection32> sections;
    for (int i = 0; i < 40; ++i) {
      // Begins from 0 to 6 and lengths of 0 or 1 allow at most 14 different positions. With 160
      // sections in all, most must merge, also within one source, and rows with the same begin but
      // different ends must stay apart.
      const int begin = small(random), end = begin + small(random) % 2;
      sections.push_back({begin, end});
      const bool found =
          std::find(expected.begin(), expected.end(), std::pair<double, double>(begin, end)) != expected.end();
      if (!found) expected.emplace_back(begin, end);
    }
    const TKXDataPtr base = Positions(vtSection32, sections, SecondsBase(0, 1));
    ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>(40, double(source))), base), source));
    if (source == 2) {  // a new present order: reversed
      // Reverses the present order. Sources 3 and 4 must then still find their rows, and new
      // positions go behind the reversed ones, as in the expected list.
      std::vector<uint32_t> order(rows.Order().rbegin(), rows.Order().rend());
      rows.SetOrder(order);
      std::reverse(expected.begin(), expected.end());
    }
  }
  // Stops the test if the counts differ, since the loop below uses the row index in the expected
  // list.
  ASSERT_EQ(rows.RowCount(), int64_t(expected.size()));
  for (int64_t i = 0; i < rows.RowCount(); ++i)
    EXPECT_EQ(std::make_pair(rows.RowData(i).rBegin, rows.RowData(i).rEnd), expected[size_t(i)]) << i;
}

TEST_F(DataGridRowsTest, AStopRequestKeepsTheRowsAddedSoFar) {
  int asked = 0;
  // Answers yes at the second question. The final count of 2 shows that Add does not ask again
  // after a stop.
  rows.AbortCheck = [&] { return ++asked == 2; };
  std::vector<double> values(5000, 1.0);
  EXPECT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, values), SecondsBase(0, 1)), 1));
  EXPECT_EQ(asked, 2);
  // Add asks at intervals and not for every row: the second question comes when 2047 of the 5000
  // rows are in. A stopped Add still returns true, so the caller can tell from the row count alone
  // that data is left out.
  EXPECT_EQ(rows.RowCount(), 2047);
}

}  // namespace

namespace {

// The merge target as a search through the rows from the first would find it, on random sources
// that mix positions seen before, positions beyond all so far, and a reorder between them.
TEST_F(DataGridRowsTest, CommonRowsMergeLikeALinearSearchOnMixedPositions) {
  rows.SetMode(dgmCommonRows);
  std::mt19937 random(1997);
  std::vector<TRowPicture> model;  // the rows as the search from the first keeps them
  int next = 0;
  for (uint64_t source = 1; source <= 6; ++source) {
    std::vector<TSection32> sections;
    for (int i = 0; i < 300; ++i) {
      int begin;
      // The random number is drawn first and the empty model is tested second, which also keeps
      // the modulo below from dividing by zero. The model grows only after a source's sections are
      // complete, so for source 1 every pick is a new position.
      if (random() % 3 == 0 || model.empty())
        begin = next++;  // beyond every row so far
      else
        begin = int(model[random() % model.size()].begin);
      sections.push_back({begin, begin});
      if (random() % 4 == 0) sections.push_back({begin, begin});  // the latest position once more
    }
    // Even sources arrive sorted and odd ones in random order, so both ascending and jumping
    // positions are tried. Sections with the same begin are identical, so their order after the
    // sort does not matter.
    if (source % 2 == 0)
      std::sort(sections.begin(), sections.end(), [](auto a, auto b) { return a.nBegin < b.nBegin; });
    for (const TSection32& s : sections) {
      // Comparing the begin is enough here, because every section made above ends where it begins.
      const auto found =
          std::find_if(model.begin(), model.end(), [&](const TRowPicture& r) { return r.begin == s.nBegin; });
      if (found != model.end())
        found->source = 0;
      else
        model.push_back({double(s.nBegin), double(s.nBegin), source});
    }
    const TKXDataPtr base = Positions(vtSection32, sections, SecondsBase(0, 1));
    ASSERT_TRUE(rows.Add(GridData(GridArrayOf(vtFloat64, std::vector<double>(sections.size(), 1.0)), base), source));
    // From here the order of rows no longer follows the order of arrival, and sources 4 to 6 have
    // to find their targets in the reversed list.
    if (source == 3) {
      std::vector<uint32_t> order(rows.Order().rbegin(), rows.Order().rend());
      rows.SetOrder(order);
      std::reverse(model.begin(), model.end());
    }
    // Compares after each source the order, both ends and the source ids, so the test stops at the
    // first source whose merge differs.
    ASSERT_EQ(RowsOf(rows), model) << "after source " << source;
  }
}

}  // namespace
