/*
 * Saves buffer sources and containers as MAT files and examines the raw bytes. A small reader
 * walks the top-level matrices to get their names, while sample values and field names are looked
 * for as byte patterns anywhere in the file. Sources are prepared through their setters before
 * each save, since domain, resolution, pre-samples and data size decide what is written. Refused
 * saves are covered too, with what they leave on disk.
 */
#include "sinks/datafiles/mat_file_format.h"

#include "sinks/datafiles/mat_stream.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// A small reader of what the writer makes: top-level matrices with their names and sizes.
struct Element {
  uint32_t type, size;
  QByteArray data;
};

struct MatReader {
  QByteArray bytes;
  // Reads at a byte offset without a range check, so the caller has to leave four bytes there.
  uint32_t Word(qsizetype at) const { return qFromLittleEndian<uint32_t>(bytes.constData() + at); }
  // Names of the top-level structures, checking that every count ends at the next element.
  QList<QByteArray> TopNames() const {
    QList<QByteArray> names;
    // The first matrix follows the 128-byte header.
    for (qsizetype at = 128; at < bytes.size();) {
      EXPECT_EQ(Word(at), mat::miMATRIX);
      const uint32_t size = Word(at + 4);
      EXPECT_EQ(size % 8, 0u);
      // Skips the matrix tag (8), the array flags (16) and the dimensions tag (8), then the
      // dimensions padded to 8 bytes. Two dimensions take 8 bytes, so the name is at 40; three
      // take 12, padded to 16, so it is at 48.
      const qsizetype name = at + 8 + 16 + 8 + ((Word(at + 28) / 4 + 1) / 2) * 8;
      // A name of up to four bytes is packed into its tag, with the length in the upper 16 bits
      // and the text at offset 4. If those bits are 0, the length is in the next word and the text
      // at offset 8. So "src1" is packed and "msrc1" is not.
      const uint32_t tag = Word(name);
      names << (tag >> 16 ? bytes.mid(name + 4, tag >> 16) : bytes.mid(name + 8, Word(name + 4)));
      // The count excludes the matrix's own 8-byte tag.
      at += 8 + size;
      EXPECT_LE(at, bytes.size());
    }
    return names;
  }
  // Counts the text anywhere in the file, so a longer name that contains it counts as well.
  int FieldCount(const QByteArray& field) const { return int(bytes.count(field)); }
};

struct MATSave : ::testing::Test {
  TMATFileFormat format;
  SaveTarget target;
  // Checks the result of the save against the expected one and reads the file in both cases, as a
  // refused save can still leave a file.
  MatReader Save(const TInterfaceList& list, bool expected = true) {
    EXPECT_EQ(format.SaveObjectData(list, target.Path("d.mat"), nullptr), expected);
    return MatReader{target.Read("d.mat")};
  }
};

TEST_F(MATSave, NamesStructuresBySourceAndContainerKind) {
  const auto a = BufferSource<double>(std::vector<double>(100, 0.5), dtFloat64);
  const auto b = BufferSource<double>(std::vector<double>(100, 0.5), dtFloat64);
  std::vector<ComPtr<TBufferSource>> four;
  for (int i = 0; i < 4; ++i) four.push_back(BufferSource<int16_t>(std::vector<int16_t>(100, 7), dtInt16));
  const auto sync = Container(four);
  // Lengths of 2 and 3 samples keep these outputs from sharing one matrix, unlike the four equal
  // ones above. Each kind of structure has its own numbering, so this one is also number 1.
  const auto mixed = Container({BufferSource<double>({1, 2}, dtFloat64), BufferSource<double>({1, 2, 3}, dtFloat64)});
  const MatReader file = Save(ListOf(a, b, sync, mixed));
  EXPECT_EQ(file.TopNames(), (QList<QByteArray>{"src1", "src2", "msrc1", "amsrc1"}));
  EXPECT_EQ(file.FieldCount("SrcNames"), 1);
}

TEST_F(MATSave, SampleDataAsSinglesUnlessTheResolutionNeedsDoubles) {
  const auto s = BufferSource<double>({0.25, -0.5}, dtFloat64);
  s->SetResolution(16);
  QByteArray bytes = Save(ListOf(s)).bytes;
  // 0.25 and -0.5 are exact in both float and double, so the byte patterns can be compared without
  // rounding.
  const float singles[2] = {0.25f, -0.5f};
  EXPECT_TRUE(bytes.contains(QByteArray(reinterpret_cast<const char*>(singles), 8)));
  s->SetResolution(64);
  bytes = Save(ListOf(s)).bytes;
  const double doubles[2] = {0.25, -0.5};
  EXPECT_TRUE(bytes.contains(QByteArray(reinterpret_cast<const char*>(doubles), 16)));
}

TEST_F(MATSave, NegativePreSamplesMoveTheStartValue) {
  const auto s = BufferSource<double>({1, 2}, dtFloat64, -1, 1, 1e6);
  // At 1 MHz, -100 pre-samples put the first sample 100 / 1e6 = 0.0001 s after the trigger.
  s->SetPreSamples(-100);
  const QByteArray bytes = Save(ListOf(s)).bytes;
  const double start = 0.0001;
  EXPECT_TRUE(bytes.contains(QByteArray(reinterpret_cast<const char*>(&start), 8)));
}

TEST_F(MATSave, AnObjectWithoutSamplesEndsTheSaveKeepingTheStructuresBefore) {
  const auto a = BufferSource<double>({1, 2}, dtFloat64);
  const auto none = BufferSource<double>({}, dtFloat64);
  // The last source is valid but is not written either: the save stops at the empty one instead of
  // skipping it.
  const MatReader file = Save(ListOf(a, none, a), false);
  EXPECT_EQ(file.TopNames(), QList<QByteArray>{"src1"});
}

TEST_F(MATSave, SourcesWithoutABufferWriteNoFile) {
  const auto noBuffer = BufferSource<double>({}, dtFloat64);
  // The source now claims ten samples but has no buffer, so its size alone does not show that
  // nothing can be saved.
  noBuffer->SetDataSize(10);
  // Calls the format directly, because the Save() helper would go on to read a file that must not
  // exist.
  EXPECT_FALSE(format.SaveObjectData(ListOf(noBuffer), target.Path("d.mat"), nullptr));
  EXPECT_TRUE(target.Entries().isEmpty());
}

}  // namespace

namespace {

TEST_F(MATSave, MixedDomainsFillTheArraysFieldsWithEmptyMatrices) {
  const auto time = BufferSource<double>({1, 2}, dtFloat64);
  const auto spectrum = BufferSource<double>({1, 2, 3}, dtFloat64);
  // The domain has to be changed before the save, since it selects the set of fields.
  spectrum->SetDomain(dmFrequency);
  const MatReader file = Save(ListOf(Container({time, spectrum})));
  EXPECT_EQ(file.TopNames(), QList<QByteArray>{"amsrc1"});
  // The array's field names are the time domain's; the spectrum's element has no BinsPerHz.
  EXPECT_EQ(file.FieldCount("SampleFrequency"), 1);
  EXPECT_EQ(file.FieldCount("BinsPerHz"), 0);
  // Two empty matrices stand for the spectrum's SampleFrequency and PreSampleCount.
  const QByteArray emptyDims("\x05\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
  EXPECT_EQ(file.bytes.count(emptyDims), 2);
}

}  // namespace
