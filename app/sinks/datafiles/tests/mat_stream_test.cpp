/*
 * Drives the MAT writer on a memory stream and checks the bytes at fixed offsets. A matrix is
 * added first, then field names or data go into it, and each addition also raises the count in the
 * tag of the matrix that holds it. The tests follow that count closely: it covers padding,
 * excludes the matrix's own tag, and rises for data supplied later only once that data is there.
 * Additions that are refused have to leave the stream as it was.
 */
#include "sinks/datafiles/mat_stream.h"

#include "core/routines/stream_types.h"
#include "sinks/datafiles/date_values.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

uint32_t WordAt(const TMemoryStream& s, int64_t position) {
  return qFromLittleEndian<uint32_t>(s.Data().constData() + position);
}

// The writer refers to the stream, so the stream is declared first and destroyed last. The pointer
// lets a test end the writer early and still examine the stream.
struct MatFile : ::testing::Test {
  TMemoryStream stream;
  std::unique_ptr<TMATStream> mat = std::make_unique<TMATStream>(stream);
  // With a one-letter name this matrix takes 48 bytes, so its count starts at 40 and the next
  // element begins at offset 48.
  PMATItem Struct(const QByteArray& name = "s") {
    return mat->AddNewMatrix(0, mat::mxSTRUCT, {1, 1}, name, nullptr, false);
  }
};

TEST_F(MatFile, HeaderCarriesTheStampAndTheEndianMark) {
  mat->WriteHeader(DateTimeToDateValue(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))));
  ASSERT_EQ(stream.Size(), 128);
  const QByteArray text = stream.Data().left(116);
  EXPECT_TRUE(
      text.startsWith("MATLAB 5.0 MAT-file, Platform: PCWIN, Created on 2024-03-05 14:07:09 by Korvex software ("));
  EXPECT_EQ(text.back(), '\0');
  EXPECT_EQ(stream.Data().mid(116, 8), QByteArray(8, '\0'));
  // The length is given explicitly because the literal starts with a zero byte, where the text
  // would otherwise end.
  EXPECT_EQ(stream.Data().mid(124, 4), QByteArray("\x00\x01\x49\x4D", 4));
}

TEST_F(MatFile, MatrixLayoutFollowsNameAndDimensions) {
  struct Case {
    QByteArray name;
    std::vector<int32_t> dims;
    int64_t length;
  };
  // The base length is 8 for the tag, 16 for flags, 16 for two dimensions and 8 for a name of up
  // to four characters: 48. A fifth character no longer fits the name's tag and adds 8. Three
  // dimensions take 12 bytes padded to 16, which also adds 8, and an empty name still takes its
  // tag.
  for (const Case& c :
       {Case{"tpd", {1, 1}, 48}, Case{"abcd", {1, 1}, 48}, Case{"abcde", {1, 1}, 56}, Case{"", {1, 2, 3}, 56}}) {
    TMemoryStream s;
    {
      // The inner block ends the writer before the stream is measured.
      TMATStream m(s);
      m.AddNewMatrix(0, mat::mxDOUBLE, c.dims, c.name, nullptr, false);
    }
    EXPECT_EQ(s.Size(), c.length) << c.name.constData();
    EXPECT_EQ(WordAt(s, 0), mat::miMATRIX);
    EXPECT_EQ(WordAt(s, 4), uint32_t(c.length - 8)) << c.name.constData();
  }
}

TEST_F(MatFile, FieldNamesGetAtLeastOneZeroEach) {
  struct Case {
    QList<QByteArray> names;
    uint32_t width;
  };
  // All names share one width: the longest plus a zero, rounded up to 8. 15 + 1 gives 16, 7 + 1
  // gives 8, and 8 + 1 = 9 gives 16.
  for (const Case& c : {Case{{"Name", "SampleFrequency"}, 16}, Case{{"Seven77"}, 8}, Case{{"Eight888"}, 16}}) {
    TMemoryStream s;
    TMATStream m(s);
    PMATItem st = m.AddNewMatrix(0, mat::mxSTRUCT, {1, 1}, "s", nullptr, false);
    m.AddFieldNames(st, c.names);
    EXPECT_EQ(WordAt(s, 48), 0x00040005u);
    EXPECT_EQ(WordAt(s, 52), c.width);
    EXPECT_EQ(WordAt(s, 60), c.width * uint32_t(c.names.size()));
    // 40 for the empty structure, 8 for the packed width, 8 for the tag of the names, then the
    // names themselves.
    EXPECT_EQ(WordAt(s, 4), uint32_t(40 + 8 + 8 + c.width * c.names.size()));
  }
}

TEST_F(MatFile, SmallDataBlockIsPackedIntoItsTag) {
  PMATItem st = Struct();
  const uint16_t data = 0x4241;
  mat->AddDataBlock(st, mat::miUINT16, 2, &data, true);
  // The type is in the lower half of the tag's first word and the byte count 2 in the upper half.
  // The value follows in little-endian order, filled up with zeros to four bytes.
  EXPECT_EQ(stream.Data().mid(48, 8), QByteArray("\x04\x00\x02\x00\x41\x42\x00\x00", 8));
  EXPECT_EQ(WordAt(stream, 4), 48u);
}

TEST_F(MatFile, CountsRiseOnlyOnceTheCallersBytesAreThere) {
  PMATItem st = Struct();
  // Without a data pointer only the tag is written, and the caller has to write the 12 announced
  // bytes to the stream.
  mat->AddDataBlock(st, mat::miDOUBLE, 12, nullptr, true);
  // Nothing is counted yet: a file cut off here holds a complete structure.
  EXPECT_EQ(WordAt(stream, 4), 40u);
  EXPECT_THROW(mat->CompleteDataBlock(), EMATException);
  const char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  stream.WriteBuffer(bytes, 12);
  // Starting the next block completes the pending one: 8 for the tag, 12 of data and 4 of padding
  // make 24. The new block is empty and adds just its 8-byte tag.
  mat->AddDataBlock(st, mat::miDOUBLE, 0, nullptr, false);
  EXPECT_EQ(WordAt(stream, 4), 40u + 24 + 8);
  // The data starts at 56, after the tag at 48, so its padding is at 68.
  EXPECT_EQ(stream.Data().mid(68, 4), QByteArray(4, '\0'));
  mat.reset();
  EXPECT_EQ(stream.Size(), 48 + 24 + 8);
}

TEST_F(MatFile, RefusalsLeaveTheStreamUnchanged) {
  PMATItem dbl = mat->AddNewMatrix(0, mat::mxDOUBLE, {1, 1}, "d", nullptr, false);
  PMATItem st = Struct();
  const QByteArray before = stream.Data();
  struct Case {
    std::function<void()> call;
    QString message;
  };
  // The cases run one after another on the same two matrices, so each also relies on the earlier
  // refusals having changed nothing. In the last one, 40 + 0xFFFFFFF0 passes the largest 32-bit
  // count.
  const Case cases[] = {
      {[&] {
         mat->AddNewMatrix(0, mat::mxDOUBLE, {1, 1}, "x", dbl, false);
       },
       "Unable to add new matrix \"x\". Parent cannot contain matrices."},
      {[&] { mat->AddDataBlock(nullptr, mat::miDOUBLE, 8, nullptr, false); }, "Data can only be added to a miMatrix."},
      {[&] { mat->AddFieldNames(dbl, {"a"}); }, "Unable to add fieldnames. Parent cannot contain fieldnames."},
      {[&] {
         mat->AddFieldNames(st, {"a", ""});
       },
       "Unable to add fieldnames. One of the fieldnames is empty."},
      {[&] { mat->IncreaseSize(st, 0xFFFFFFF0u); }, "Unable to add data. The matrix would exceed 4294967295 bytes."},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message.toStdString();
    } catch (const EMATException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(stream.Data(), before) << c.message.toStdString();
  }
}

TEST_F(MatFile, AnAdditionPastFourGigabytesIsRefusedBeforeWriting) {
  PMATItem st = Struct();
  // Raises the count to 0xFFFFFFE0 without writing any data, which leaves room for 31 bytes.
  // Neither the 256-byte block nor another matrix fits, and no large stream is needed to show it.
  mat->IncreaseSize(st, 0xFFFFFFE0u - 40);
  const QByteArray before = stream.Data();
  EXPECT_THROW(mat->AddDataBlock(st, mat::miDOUBLE, 0x100, nullptr, false), EMATException);
  EXPECT_THROW(mat->AddNewMatrix(0, mat::mxDOUBLE, {1, 1}, "big", st, false), EMATException);
  EXPECT_EQ(stream.Data(), before);
}

}  // namespace
