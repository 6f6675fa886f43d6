/*
 * Checks the list of file formats and a save through it: lookups by position, ID and extension,
 * the option keys that formats claim, and the bytes of a binary file. The lookup tests fill a
 * TDataFileFormats of their own, so IDs start afresh. The BinarySave tests share two sources of
 * 1000 samples; they call SaveObjectData with an ID and options text, then read the file back or
 * list the folder.
 */
#include "sinks/datafiles/data_file_formats.h"

#include "core/resources/mem_ini_file.h"
#include "sinks/datafiles/bin_file_format.h"
#include "sinks/datafiles/csv_file_format.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/json_file_format.h"
#include "sinks/datafiles/mat_file_format.h"
#include "sinks/datafiles/wav_file_format.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

namespace {

struct NamedFormat : TCustomDataFileFormat {
  using TCustomDataFileFormat::TCustomDataFileFormat;
};

TEST(DataFileFormats, KeepsFilterOrderAndHandsOutDynamicIDs) {
  TDataFileFormats formats;
  // Added in reverse alphabetical order, so the sorted order expected below cannot come from
  // insertion. The IDs do follow insertion: WAVE, added first, answers to 65536 and Matlab to
  // 65537.
  for (const char* d : {"WAVE audio files", "Matlab files", "JSON files", "CSV files", "Binary files"})
    formats.Add(std::make_unique<NamedFormat>(QString::fromLatin1(d), QStringLiteral("x"), 0));
  QStringList order;
  for (int i = 0; i < formats.FormatCount(); ++i) order << formats.GetFormat(i)->Description().section(' ', 0, 0);
  EXPECT_EQ(order.join(','), QStringLiteral("Binary,CSV,JSON,Matlab,WAVE"));
  EXPECT_EQ(formats.GetFormatFromID(65536)->Description(), QStringLiteral("WAVE audio files"));
  EXPECT_EQ(formats.GetFormatFromID(65537)->Description(), QStringLiteral("Matlab files"));
  // The formats were constructed with 0, yet 0 finds none of them.
  EXPECT_EQ(formats.GetFormatFromID(0), nullptr);
}

TEST(DataFileFormats, TheOptionKeysOfEachFormatAreThoseItStores) {
  std::vector<std::unique_ptr<TCustomDataFileFormat>> formats;
  formats.push_back(std::make_unique<TASCIIFileFormat>());
  formats.push_back(std::make_unique<TWAVFileFormat>());
  formats.push_back(std::make_unique<TBINFileFormat>());
  formats.push_back(std::make_unique<TJSONFileFormat>());
  formats.push_back(std::make_unique<TMATFileFormat>());
  for (const auto& format : formats) {
    TMemIniFile stored{QString()};
    format->StoreSaveOptions(&stored);
    // The store starts empty, so its section holds exactly what the format wrote. Both lists are
    // sorted because only the set of keys has to agree; a key added on one side alone fails here.
    QStringList keys = stored.ReadSection(format->GetOptionsSection()), named = format->SaveOptionKeys();
    keys.sort();
    named.sort();
    EXPECT_EQ(named, keys) << format->Description().toStdString();
  }
}

TEST(DataFileFormats, FindsExtensionsWithoutDotRegardlessOfCase) {
  TDataFileFormats formats;
  formats.Add(std::make_unique<TBINFileFormat>());
  EXPECT_NE(formats.GetFormatFromExtension(QStringLiteral("BIN")), nullptr);
  EXPECT_EQ(formats.GetFormatFromExtension(QStringLiteral(".bin")), nullptr);
}

struct BinarySave : ::testing::Test {
  TDataFileFormats formats;
  SaveTarget target;
  ComPtr<TBufferSource> a = BufferSource<double>(std::vector<double>(1000, 0.5), dtFloat64);
  ComPtr<TBufferSource> b = BufferSource<double>(std::vector<double>(1000, -0.5), dtFloat64);
  BinarySave() { formats.Add(std::make_unique<TBINFileFormat>()); }
  // The default 3 is the ID that reaches the binary format; a different ID lets a test ask for a
  // type that is not in the list.
  bool Save(const QString& options, uint32_t id = 3) {
    return formats.SaveObjectData(ListOf(a, b), target.Path("d.bin"), id, options);
  }
};

TEST_F(BinarySave, WritesInterleavedSamplesOfTheChosenType) {
  struct Case {
    const char* options;
    int64_t bytes;
    QByteArray firstFrame;
  };
  // 0.5 as INT16 is 16384, bytes 00 40, and -0.5 is bytes 00 C0. The last three cases fall back to
  // unsigned 16-bit, where 0.5 is 49152, bytes 00 C0. Two sources of 1000 samples give 4000 bytes
  // at two bytes each and 16000 at eight. The explicit lengths keep the zero bytes, at which a
  // plain C string would end.
  const Case cases[] = {
      {"DataType=INT16", 4000, QByteArray("\x00\x40\x00\xC0", 4)},
      {"datatype=float64", 16000, QByteArray("\x00\x00\x00\x00\x00\x00\xE0\x3F", 8)},
      {"DataType=INT12", 4000, QByteArray("\x00\xC0\x00\x40", 4)},
      {"DataType=", 4000, QByteArray("\x00\xC0\x00\x40", 4)},
      {"no equals sign\nUnknown=1", 4000, QByteArray("\x00\xC0\x00\x40", 4)},
  };
  for (const Case& c : cases) {
    // Each case saves over the same file, so a failed save must stop the test before the previous
    // case's bytes are read.
    ASSERT_TRUE(Save(QString::fromLatin1(c.options))) << c.options;
    const QByteArray bytes = target.Read("d.bin");
    EXPECT_EQ(bytes.size(), c.bytes) << c.options;
    EXPECT_EQ(bytes.left(c.firstFrame.size()), c.firstFrame) << c.options;
  }
}

TEST_F(BinarySave, UnknownTypeOrUnfitSourcesTouchNoFile) {
  EXPECT_FALSE(Save(QStringLiteral("DataType=INT16"), 77));
  const auto shorter = BufferSource<double>(std::vector<double>(10, 0), dtFloat64);
  EXPECT_FALSE(formats.SaveObjectData(ListOf(a, shorter), target.Path("d.bin"), 3, QString()));
  const auto noBuffer = BufferSource<double>({}, dtFloat64);
  // The source now claims five samples but holds no buffer to read them from.
  noBuffer->SetDataSize(5);
  EXPECT_FALSE(formats.SaveObjectData(ListOf(noBuffer), target.Path("d.bin"), 3, QString()));
  EXPECT_TRUE(target.Entries().isEmpty());
}

TEST_F(BinarySave, FailedSaveKeepsThePreviousFile) {
  ASSERT_TRUE(Save(QString()));
  const QByteArray before = target.Read("d.bin");
  const auto noBuffer = BufferSource<double>({}, dtFloat64);
  noBuffer->SetDataSize(1000);
  EXPECT_FALSE(formats.SaveObjectData(ListOf(noBuffer), target.Path("d.bin"), 3, QString()));
  EXPECT_EQ(target.Read("d.bin"), before);
  // The old file is also the only entry, so the failed save left no temporary file beside it.
  EXPECT_EQ(target.Entries(), QStringList{QStringLiteral("d.bin")});
}

}  // namespace
