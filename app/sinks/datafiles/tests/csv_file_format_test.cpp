/*
 * Saves small in-memory sources through the CSV file format and compares the text read back with
 * the expected table. The fixture returns the file's lines, so tests address them by position: the
 * title at 0, the time stamp at 1, column names at 7, units at 8 and rows from 9 on. Further tests
 * ask a format object directly how it reads options and which lists it refuses, and the last one
 * writes rows to a memory stream past its start.
 */
#include "sinks/datafiles/csv_file_format.h"

#include "core/resources/mem_ini_file.h"
#include "core/routines/stream_types.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/date_values.h"
#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "signals/tests/buffer_source.h"
#include "workers/bridges/data_outputs.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

namespace {

struct CSVSave : ::testing::Test {
  TDataFileFormats formats;
  SaveTarget target;
  CSVSave() { formats.Add(std::make_unique<TASCIIFileFormat>()); }
  // The three bytes skipped are the UTF-8 byte order mark checked just before. The last row ends
  // with a line end too, so the split leaves an empty last element, which is taken off.
  QStringList Save(const TInterfaceList& list, const QString& options) {
    EXPECT_TRUE(formats.SaveObjectData(list, target.Path("d.csv"), 4, options));
    const QByteArray bytes = target.Read("d.csv");
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString());
    return lines;
  }
};

TEST_F(CSVSave, WritesHeaderAndRowsOfOneTimeSource) {
  const auto s = BufferSource<double>({0.5, -0.25, 1}, dtFloat64, -1, 1, 1000);
  s->SetUnit(QStringLiteral("V"));
  const QStringList lines = Save(ListOf(s), QStringLiteral("Precision=3"));
  ASSERT_EQ(lines.size(), 12);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ASCII data file created with Korvex Lumetra software. ")));
  for (int i = 1; i < 7; ++i) EXPECT_EQ(lines[i], QString()) << i;
  EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Relative time;")));
  EXPECT_EQ(lines[8], QStringLiteral("s;V"));
  EXPECT_EQ(lines.mid(9), (QStringList{"0;0.5", "0.001;-0.25", "0.002;1"}));
}

TEST_F(CSVSave, SampleNumbersQuotingAndSpectra) {
  const auto s = BufferSource<double>({1.5, 2.5, 3.5}, dtFloat64, -10, 10, 1000);
  // Two samples before the zero point shift the numbering, so the three samples are numbered -2,
  // -1 and 0.
  s->SetPreSamples(2);
  const QStringList numbered = Save(ListOf(s), QStringLiteral("SampleNumber=1\nRelativeTime=0"));
  EXPECT_TRUE(numbered[8].startsWith(QStringLiteral(" ;")));
  EXPECT_EQ(numbered.mid(9), (QStringList{"-2;1.5", "-1;2.5", "0;3.5"}));

  // With a comma for both separators, cells with a decimal comma need quotes to stay whole; the
  // sample number is an integer and goes without. The time is -2 / 1000 = -0.002.
  const QStringList quoted =
      Save(ListOf(s), QStringLiteral("ColumnSeparator=Comma\nDecimalSeparator=Comma\nSampleNumber=1"));
  EXPECT_EQ(quoted[9], QStringLiteral("-2,\"-0,002\",\"1,5\""));

  const auto spectrum = BufferSource<double>({1, 2}, dtFloat64);
  spectrum->SetDomain(dmFrequency);
  // Half a bin per hertz puts the bins 1 / 0.5 = 2 Hz apart, so the second row starts with 2.
  spectrum->SetBinsPerHz(0.5);
  const QStringList freq = Save(ListOf(spectrum), QString());
  EXPECT_TRUE(freq[7].startsWith(QStringLiteral("Frequency")));
  EXPECT_TRUE(freq[8].startsWith(QStringLiteral("Hz")));
  EXPECT_TRUE(freq[10].startsWith(QStringLiteral("2")));
}

// Cells split at the separator outside double quotes, as a CSV reader does.
QStringList CSVCells(const QString& line, QChar separator) {
  // The list starts with one empty cell, so n unquoted separators give n + 1 cells, empty ones
  // included. Quotes only switch the state and are not copied.
  QStringList cells{QString()};
  bool quoted = false;
  for (QChar c : line) {
    if (c == u'"')
      quoted = !quoted;
    else if (c == separator && !quoted)
      cells << QString();
    else
      cells.back() += c;
  }
  return cells;
}

// The unit contains a space, so with that separator an unquoted unit would split in two. Equal
// cell counts in names, units and rows show that the columns stay aligned.
TEST_F(CSVSave, EveryHeaderCellHoldingTheSeparatorIsQuoted) {
  const auto s = BufferSource<double>({0.5, 1}, dtFloat64, -1, 1, 1000);
  s->SetName(QStringLiteral("My source"));
  s->SetUnit(QStringLiteral("m s"));
  const std::pair<const char*, char> separators[] = {{"Space", ' '}, {"Comma", ','}, {"SemiColon", ';'}};
  for (const auto& [separator, character] : separators) {
    const QStringList lines =
        Save(ListOf(s), QStringLiteral("ColumnSeparator=%1\nSampleNumber=1").arg(QLatin1String(separator)));
    const QChar sep = QLatin1Char(character);
    const QStringList names = CSVCells(lines[7], sep);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"Sample number", "Relative time"})) << separator;
    EXPECT_EQ(CSVCells(lines[8], sep).mid(0, 2), (QStringList{" ", "s"})) << separator;
    EXPECT_EQ(names.size(), CSVCells(lines[9], sep).size()) << separator;
    EXPECT_EQ(CSVCells(lines[8], sep).size(), names.size()) << separator;
  }
  // The sample number's unit is a single space, which must itself be quoted when a space separates
  // the columns.
  EXPECT_EQ(Save(ListOf(s), QStringLiteral("ColumnSeparator=Space\nSampleNumber=1"))[8],
            QStringLiteral("\" \" s \"m s\""));
}

TEST_F(CSVSave, TimeStampOnlyWhenTheSourcesAgree) {
  const double date = DateTimeToDateValue(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 42)));
  const auto a = BufferSource<double>({1}, dtFloat64), b = BufferSource<double>({1}, dtFloat64),
             c = BufferSource<double>({1}, dtFloat64);
  // Sources a and b have been given no date, which does not count as disagreeing: the one date is
  // written. Once b has a different date, the line stays empty.
  c->SetDateTime(date);
  EXPECT_EQ(Save(ListOf(a, b, c), QString())[1], QStringLiteral("2024-03-05 14:07:09.042"));
  b->SetDateTime(date + 1);
  EXPECT_EQ(Save(ListOf(a, b, c), QString())[1], QString());
}

TEST_F(CSVSave, OptionsFallBackToDefaultsAndClamps) {
  TASCIIFileFormat format;
  TMemIniFile ini{QString()};
  // Numbers out of range are clamped (40 to 15, -1 to 0), while unknown words fall back to the
  // default.
  ini.SetText(QStringLiteral(
      "[CSV files]\nPrecision=40\nDigits=-1\nColumnSeparator=Pipe\nNumberFormat=abc\nSampleNumber=maybe"));
  TCSVColumns columns;
  TCSVNumbers numbers;
  format.ReadOptions(&ini, columns, numbers);
  EXPECT_EQ(numbers.Precision, 15);
  EXPECT_EQ(numbers.Digits, 0);
  EXPECT_EQ(columns.ColumnSeparator, QLatin1Char(';'));
  EXPECT_EQ(numbers.Format, ffmtGeneral);
  EXPECT_FALSE(columns.StoreSampleNumber);
  // Precision still holds 15 from the first reading, so 8 shows that the default is written over
  // an old value.
  ini.SetText(QStringLiteral("[CSV files]\nPrecision=abc"));
  format.ReadOptions(&ini, columns, numbers);
  EXPECT_EQ(numbers.Precision, 8);
}

TEST_F(CSVSave, RefusesWhatCannotShareOneTable) {
  TInterfaceList many;
  std::vector<ComPtr<TBufferSource>> keep;
  for (int i = 0; i < 33; ++i) {
    keep.push_back(BufferSource<double>({1, 2}, dtFloat64));
    many.append(QueryAs<IInterface>(keep.back().get()));
  }
  TASCIIFileFormat format;
  EXPECT_FALSE(format.CanSaveObjectData(many));
  // Removing one of the 33 leaves 32, the largest number of sources one table takes.
  many.removeLast();
  EXPECT_TRUE(format.CanSaveObjectData(many));
  const auto empty = BufferSource<double>({}, dtFloat64);
  EXPECT_FALSE(format.CanSaveObjectData(ListOf(empty)));
}

// A decoder's outputs hold data sets, not samples in memory: a CSV file cannot take them, and
// says so before it writes anything.
TEST_F(CSVSave, SaysWhyAnOutputWithoutSamplesInMemoryCannotBeSaved) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1);
  const auto data = NewData<TKXDataNumeric>();
  std::vector<double> values{1, 2};
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(factory->Build());
  const ComPtr<TKXDataOutput> output(NewObject<TKXDataOutput>(nullptr));
  output->SetName(QStringLiteral("Bytes"));
  output->SetNewData(data);
  output->SetDataSize(int64_t(values.size()));  // as a decoder's output counts its data sets
  TASCIIFileFormat format;
  const TInterfaceList objects = ListOf(output);
  EXPECT_FALSE(format.CanSaveObjectData(objects));
  EXPECT_EQ(format.WhyCannotSave(objects), QStringLiteral("its signal \"Bytes\" holds no numbers"));
  EXPECT_TRUE(format.WhyCannotSave(ListOf(BufferSource<double>({1, 2}, dtFloat64))).isEmpty());
}

TEST(WriteASCIIData, CountsSampleNumbersInSixtyFourBits) {
  const auto s = BufferSource<double>({1, 2}, dtFloat64);
  TMemoryStream out;
  out.WriteBuffer("x", 1);  // no byte order mark in the middle of a stream
  TCSVColumns columns;
  columns.StoreSampleNumber = true;
  // This is the largest signed 32-bit value, so the second row's number passes it. The times are
  // the numbers times 0.5.
  const int64_t first = (int64_t(1) << 31) - 1;
  ASSERT_TRUE(WriteASCIIData(out, ListOf(s), 0, 2, first, 0, 0.5, columns, TCSVNumbers{}));
  EXPECT_EQ(out.Data().mid(1), QByteArray("2147483647;1073741823.5;1\r\n2147483648;1073741824;2\r\n"));
}

}  // namespace
