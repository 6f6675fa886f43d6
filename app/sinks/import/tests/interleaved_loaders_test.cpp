/*
 * Checks the interleaved binary and text loaders on small in-memory streams and temporary files.
 * BinaryLoader and the TextFile fixture prepare a loader in a fixed order: source, skipped
 * columns, column count, Reset, then the lengths. The tests then call Process, some of them
 * repeatedly, since a loader keeps its position and delivers the next block each time. Expected
 * results cover the values, the row counts, the block flags and what the outputs hold after an
 * exception.
 */
#include "sinks/import/interleaved_ascii_loader.h"
#include "sinks/import/interleaved_binary_loader.h"
#include "sinks/import/text_lines.h"

#include "arrays/data_exceptions.h"
#include "core/objects/exception.h"
#include "core/routines/stream_types.h"
#include "data/kx_data.h"
#include "data/tests/data_test_helpers.h"
#include "objectmodel/values/number_format.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

QByteArray U16Rows(std::initializer_list<uint16_t> values) {
  // Copies the values as they lie in memory, two bytes each, without separators between rows.
  QByteArray bytes;
  for (uint16_t v : values) bytes.append(reinterpret_cast<const char*>(&v), 2);
  return bytes;
}

ComPtr<TWorkerLoadInterleavedBinary> BinaryLoader(const QByteArray& bytes, int32_t columns, int32_t rows) {
  auto loader = NewData<TWorkerLoadInterleavedBinary>();
  loader->SetStream(new TMemoryStream(bytes));
  loader->SetOwnsStream(true);
  loader->SetDataCount(columns);
  for (TKXVarType& t : loader->Types()) t = vtUInt16;
  loader->Reset();
  loader->SetTotalDataLength(rows);
  // The block covers all rows, so one Process reads everything unless a test lowers it.
  loader->SetDataLength(rows);
  return loader;
}

TEST(InterleavedBinaryLoader, DeliversOnlyTheWantedColumn) {
  const auto loader = BinaryLoader(U16Rows({1, 2, 3, 4, 5, 6}), 3, 2);
  TKXDataPtr out0, out1, out2;
  // The null slots are unwanted columns, which still take up their bytes: the rows are 1, 2, 3 and
  // 4, 5, 6, so the middle column is 2, 5.
  loader->Process({nullptr, &out1, nullptr});
  ASSERT_TRUE(out1);
  EXPECT_EQ(Values(out1), (std::vector<double>{2, 5}));
  // Integer columns without a given range carry the full range of their type.
  const auto ranged = QueryAs<IKXDataRanged>(out1);
  ASSERT_TRUE(ranged);
  EXPECT_EQ(ranged->GetMin(), 0);
  EXPECT_EQ(ranged->GetMax(), 65535);
  // Counts rows, not the six values in the stream.
  EXPECT_EQ(loader->ReadCount(), 2);
}

TEST(InterleavedBinaryLoader, DeclaredGapTakesTheColumnsPlace) {
  // Four columns with a 4-byte gap in place of column 2: rows are 2 + 2 + 4 + 2 bytes.
  QByteArray bytes;
  // The 0xEEEE pair fills the gap; a loader that misjudged its width would show 61166 in a column.
  for (uint16_t r = 0; r < 3; ++r)
    bytes += U16Rows({uint16_t(10 * r), uint16_t(10 * r + 1), 0xEEEE, 0xEEEE, uint16_t(10 * r + 3)});
  auto loader = NewData<TWorkerLoadInterleavedBinary>();
  loader->SetStream(new TMemoryStream(bytes));
  loader->SetOwnsStream(true);
  loader->AddSkipGap(2, 4);
  // The gap counts as one of the four columns, so its output exists but stays empty.
  loader->SetDataCount(4);
  for (TKXVarType& t : loader->Types()) t = vtUInt16;
  loader->Reset();
  loader->SetTotalDataLength(3);
  loader->SetDataLength(3);
  TKXDataPtr o[4];
  loader->Process({&o[0], &o[1], &o[2], &o[3]});
  EXPECT_EQ(Values(o[0]), (std::vector<double>{0, 10, 20}));
  EXPECT_EQ(Values(o[1]), (std::vector<double>{1, 11, 21}));
  EXPECT_FALSE(o[2]);
  EXPECT_EQ(Values(o[3]), (std::vector<double>{3, 13, 23}));
}

TEST(InterleavedBinaryLoader, ReadsBlocksWithPartFlagsAndFollowingTimeStamps) {
  const auto loader = BinaryLoader(U16Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 2, 5);
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(0.5);
  base->SetTimeStamp(1000);
  loader->SetBase(base);
  // Index -1 at a step of 0.5 s puts the first row half a second before the base's stamp, hence
  // 1000 - 500000000 ns. Each block of two rows then moves the stamp on by one second.
  loader->SetLowIndex(-1);
  loader->SetDataLength(2);
  std::vector<std::vector<double>> blocks;
  std::vector<uint32_t> flags;
  std::vector<int64_t> stamps;
  while (loader->ReadCount() < loader->TotalDataLength()) {
    TKXDataPtr a, b;
    loader->Process({&a, &b});
    blocks.push_back(Values(b));
    flags.push_back(a->GetFlags());
    stamps.push_back(a->GetTimeStamp());
    // The time axis has to be cut to the same index range as the samples of its block.
    EXPECT_EQ(a->GetBase()->GetArray()->GetLow(), a->GetArray()->GetLow());
  }
  // Five rows in blocks of two give 2, 2 and 1. The first block lacks the continuation flag and
  // only the last one is final.
  EXPECT_EQ(blocks, (std::vector<std::vector<double>>{{2, 4}, {6, 8}, {10}}));
  EXPECT_EQ(flags, (std::vector<uint32_t>{kDataContinuous, kDataContinuous | kDataContinuation,
                                          kDataContinuous | kDataContinuation | kDataFinal}));
  EXPECT_EQ(stamps, (std::vector<int64_t>{1000 - 500000000, 1000 + 500000000, 1000 + 1500000000}));
}

TEST(InterleavedBinaryLoader, LargeBlocksAreReadThroughTheBufferAndShortFilesGiveZeros) {
  const int32_t rows = 5000000;
  std::vector<uint16_t> values(size_t(rows) * 2 - 10);  // the last five rows are missing
  // Column 0 of row r holds 2 * r modulo 65536, so a row that is shifted or lost at a buffer
  // border shows up.
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint16_t(i);
  const QByteArray bytes(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * 2));
  const auto loader = BinaryLoader(bytes, 2, rows);
  TKXDataPtr a, b;
  loader->Process({&a, &b});
  const auto arr = a->GetArray();
  ASSERT_EQ(arr->GetLength(), rows);
  const auto* p = static_cast<const uint16_t*>(arr->GetDataPointer());
  // At 4 bytes a row, 2621440 rows fill 10485760 bytes; the two checks sit on either side of that
  // border.
  EXPECT_EQ(p[2621439], uint16_t(2 * 2621439));  // last row of the first buffer
  EXPECT_EQ(p[2621440], uint16_t(2 * 2621440));  // first row of the second
  // The last row present in the stream; the rows after it are delivered as zeros.
  EXPECT_EQ(p[rows - 6], uint16_t(2 * (rows - 6)));
  EXPECT_EQ(p[rows - 1], 0);
  arr->ReleaseDataPointer();
}

TEST(InterleavedBinaryLoader, NegativeBlockRaisesAndLeavesNothing) {
  const auto loader = BinaryLoader(U16Rows({1, 2}), 1, 1);
  TKXDataPtr a;
  loader->Process({&a});
  // One row has been read, so a total of 0 leaves a block of -1 rows. The output still holds the
  // first block at this point and must be emptied by the failing call.
  loader->SetTotalDataLength(0);
  EXPECT_THROW(loader->Process({&a}), EKXDNegativeLength);
  EXPECT_FALSE(a);
}

class TextFile : public ::testing::Test {
 protected:
  QString Write(const QByteArray& text) {
    // Every call writes the same name, so a test that needs a second text replaces the first.
    const QString name = dir.filePath(QStringLiteral("rows.txt"));
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return name;
  }
  ComPtr<TWorkerLoadInterleavedASCII> Loader(const QByteArray& text, int32_t columns, int32_t rows,
                                             std::initializer_list<int32_t> skipped = {}) {
    auto loader = NewData<TWorkerLoadInterleavedASCII>();
    auto* file = new TTextLines(Write(text));
    file->Reopen();
    loader->SetSourceFile(file);
    loader->SetOwnsFile(true);
    // Skipped columns are declared before the column count, the same order the Pravix loader uses.
    for (int32_t s : skipped) loader->AddSkipGap(s);
    loader->SetDataCount(columns);
    loader->Reset();
    loader->SetTotalDataLength(rows);
    loader->SetDataLength(rows);
    return loader;
  }
  // The separator is shared by the whole application, so a test that changes it must not affect
  // the next one.
  void TearDown() override { SetDecimalSeparator(u'.'); }
  QTemporaryDir dir;
};

TEST_F(TextFile, SkippedColumnsArePassedOver) {
  // Fields 0 and 1 are skipped, so output 0 starts at the third field.
  const auto loader = Loader("0.1,7,1.5,2.5\n", 2, 1, {0, 1});
  TKXDataPtr a, b;
  loader->Process({&a, &b});
  EXPECT_EQ(Values(a), (std::vector<double>{1.5}));
  EXPECT_EQ(Values(b), (std::vector<double>{2.5}));
}

TEST_F(TextFile, EmptyAndMissingFieldsGiveZero) {
  // The first row has an empty middle field and a CRLF end, the second stops after one field; both
  // kinds of gap become 0.
  const auto loader = Loader("1.5,,3\r\n1.5\n", 3, 2);
  TKXDataPtr o[3];
  loader->Process({&o[0], &o[1], &o[2]});
  EXPECT_EQ(Values(o[0]), (std::vector<double>{1.5, 1.5}));
  EXPECT_EQ(Values(o[1]), (std::vector<double>{0, 0}));
  EXPECT_EQ(Values(o[2]), (std::vector<double>{3, 0}));
}

TEST_F(TextFile, OneColumnUsesTheApplicationsDecimalSeparator) {
  SetDecimalSeparator(u',');
  // With a single column the comma is not taken as a field border, so "1,5" is one number.
  const auto loader = Loader("1,5\n-2\n", 1, 2);
  TKXDataPtr a;
  loader->Process({&a});
  EXPECT_EQ(Values(a), (std::vector<double>{1.5, -2}));
}

TEST_F(TextFile, EmptyLineEndsTheBlockAndCutsTheBase) {
  QByteArray text;
  for (int i = 0; i < 10; ++i) text += QByteArray::number(i) + ",0\n";
  text += "\n5,5\n";
  // Asks for far more rows than the text has, so the empty line ends the block and not the
  // requested length.
  const auto loader = Loader(text, 2, 100);
  loader->SetBase(NewData<TKXDataLinear>(true));
  TKXDataPtr a, b;
  loader->Process({&a, &b});
  EXPECT_EQ(a->GetArray()->GetLength(), 10);
  EXPECT_EQ(b->GetArray()->GetLength(), 10);
  EXPECT_EQ(a->GetBase()->GetArray()->GetLength(), 10);
  // The axis is shortened to the ten rows delivered and marked final, though it was set up for
  // 100.
  EXPECT_TRUE(a->GetBase()->GetFlags() & kDataFinal);
  EXPECT_EQ(loader->ReadCount(), 10);
  // Reading resumes after the empty line and stops at the end of the file with one row.
  loader->Process({&a, &b});
  EXPECT_EQ(Values(a), (std::vector<double>{5}));
  EXPECT_TRUE(loader->IsEndOfFile());
}

// A block that an empty line ends before its first row delivers nothing, yet the file moves on:
// the next block reads the line after it, and the lines behind it are counted where a bad value
// is named.
TEST_F(TextFile, AnEmptyFirstLineEndsABlockThatTheNextOneReadsPast) {
  struct Case {
    const char* name;
    QByteArray text;
    std::vector<std::vector<double>> blocks;  // the first column of each block
  };
  const Case cases[] = {
      {"LF", "\n1,2\n3,4\n", {{}, {1, 3}}},
      {"CRLF", "\r\n1,2\r\n", {{}, {1}}},
      {"two empty lines", "\n\n1,2\n", {{}, {}, {1}}},
  };
  for (const Case& c : cases) {
    const auto loader = Loader(c.text, 2, 100);
    for (const std::vector<double>& block : c.blocks) {
      TKXDataPtr a, b;
      loader->Process({&a, &b});
      EXPECT_EQ(Values(a), block) << c.name;
    }
    EXPECT_TRUE(loader->IsEndOfFile()) << c.name;
  }
  const auto bad = Loader("\n\n1,x\n", 2, 100);
  TKXDataPtr a, b;
  // The first two calls use up one empty line each; the third meets the bad value, whose line
  // number must include them.
  bad->Process({&a, &b});
  bad->Process({&a, &b});
  try {
    bad->Process({&a, &b});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(u"line 3:")) << e.Message().toStdString();
  }
}

TEST_F(TextFile, FieldThatIsNoNumberRaisesAndKeepsTheCount) {
  const auto loader = Loader("1,2\n3,x\n", 2, 2);
  TKXDataPtr a, b;
  try {
    loader->Process({&a, &b});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(u"'x'"));
  }
  // The first row converts, but the block fails as a whole: no output is delivered and no row
  // counted.
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(loader->ReadCount(), 0);
}

TEST_F(TextFile, MissingFileRaisesTheInputOutputError) {
  auto loader = NewData<TWorkerLoadInterleavedASCII>();
  // The file is not opened here, so its absence shows only when Process runs.
  loader->SetSourceFile(new TTextLines(dir.filePath(QStringLiteral("none.txt"))));
  loader->SetOwnsFile(true);
  loader->SetDataCount(1);
  loader->SetTotalDataLength(1);
  loader->SetDataLength(1);
  TKXDataPtr a;
  EXPECT_THROW(loader->Process({&a}), EInOutError);
  EXPECT_FALSE(a);
}

}  // namespace
