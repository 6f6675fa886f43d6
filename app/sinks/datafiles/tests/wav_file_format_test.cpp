/*
 * Checks the WAV format at three levels: rounding to a standard sample rate, the layout worked out
 * from sources and options, and the bytes of files really saved. The sources are buffers of zeros
 * made by Channel, so the checks rest on sizes and header fields rather than on sample values.
 * WAVSave saves into a temporary folder, reads the file back and picks little-endian fields out of
 * it by byte offset.
 */
#include "sinks/datafiles/wav_file_format.h"

#include "core/iff/iff_root_handlers.h"
#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"
#include "core/routines/raw_data_types.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/tests/save_target.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

TEST(NearestStandardSampleRate, PicksTheNearestWithTiesDown) {
  // 46050 lies 1950 away from both 44100 and 48000, so it tests the tie. Values outside the table
  // go to its ends, and NaN, which fails every ordered comparison, must land on the lowest rate.
  const std::pair<double, uint32_t> cases[] = {{44100, 44100}, {46000, 44100}, {46050, 44100}, {47000, 48000},
                                               {5000, 11025},  {1e6, 96000},   {NAN, 11025}};
  for (const auto& [f, rate] : cases) EXPECT_EQ(NearestStandardSampleRate(f), rate) << f;
}

// The resolution is set apart from the stored type, so a buffer of doubles can claim 12 or 40
// bits. The default of 1 MHz lies above the standard rates, which is why the automatic choice
// gives 96000 in the tests below.
ComPtr<TBufferSource> Channel(int64_t n, uint32_t bits, double fs = 1e6) {
  auto s = BufferSource<double>(std::vector<double>(size_t(n), 0.0), dtFloat64, -1, 1, fs);
  s->SetResolution(bits);
  return s;
}

TEST(WAVLayout, FollowsTheOptions) {
  TWAVFileFormat format;
  struct Case {
    const char* options;
    uint32_t bits;
    int sources;
    int channels, written;
    uint32_t rate;
  };
  // The last three numbers of a row are the expected channels, bits and rate. 24 bits are written
  // as 32 because no 24-bit output type is chosen, and a limit of 100 bits is out of range and
  // counts as 16. A channel limit of 0 counts as 2, while 40 is cut to 32 and so leaves all 4
  // sources.
  const Case cases[] = {
      {nullptr, 12, 2, 2, 16, 96000},
      {"MaxResolution=8", 14, 2, 2, 8, 96000},
      {"MaxResolution=64", 24, 1, 1, 32, 96000},
      {"MaxResolution=64", 40, 1, 1, 64, 96000},
      {"MaxResolution=100", 40, 1, 1, 16, 96000},
      {"MaxChannelCount=2", 16, 4, 2, 16, 96000},
      {"MaxChannelCount=0", 16, 4, 2, 16, 96000},
      {"MaxChannelCount=40", 16, 4, 4, 16, 96000},
      {"SampleFrequency=-1", 16, 1, 1, 16, 1000000},
      {"SampleFrequency=8000", 16, 1, 1, 16, 8000},
      {"SampleFrequency=abc", 16, 1, 1, 16, 96000},
  };
  for (const Case& c : cases) {
    TInterfaceList list;
    std::vector<ComPtr<TBufferSource>> keep;
    for (int i = 0; i < c.sources; ++i) {
      keep.push_back(Channel(10, c.bits));
      list.append(QueryAs<IInterface>(keep.back().get()));
    }
    TMemIniFile ini{QString()};
    if (c.options) ini.SetText(QStringLiteral("[WAVE audio files]\n") + QString::fromLatin1(c.options));
    const auto layout = format.Layout(list, c.options ? &ini : nullptr);
    const char* what = c.options ? c.options : "defaults";
    EXPECT_EQ(layout.Channels, c.channels) << what;
    EXPECT_EQ(layout.Bits, c.written) << what;
    EXPECT_EQ(layout.SampleRate, c.rate) << what;
  }
  // With -1 the rate of the source is kept, but rounded to whole hertz.
  const auto odd = Channel(1, 16, 1234.6);
  TMemIniFile ini{QString()};
  ini.SetText(QStringLiteral("[WAVE audio files]\nSampleFrequency=-1"));
  EXPECT_EQ(format.Layout(ListOf(odd), &ini).SampleRate, 1235u);
}

struct WAVSave : ::testing::Test {
  TWAVFileFormat format;
  SaveTarget target;
  // A failed save is recorded without ending the test and yields an empty array, so callers assert
  // the size before they read fields by offset.
  QByteArray Save(const TInterfaceList& list) {
    EXPECT_TRUE(format.SaveObjectData(list, target.Path("d.wav"), nullptr));
    return target.Read("d.wav");
  }
  static uint32_t Word(const QByteArray& b, int at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }
  static uint16_t Half(const QByteArray& b, int at) { return qFromLittleEndian<uint16_t>(b.constData() + at); }
};

TEST_F(WAVSave, WritesThePCMHeaderAndSamplesOnce) {
  const auto a = Channel(1000, 12), b = Channel(1000, 12);
  const QByteArray bytes = Save(ListOf(a, b));
  // 1000 samples of two channels at 2 bytes each make 4000 bytes of data; the 12 bits of the
  // sources are stored as 16.
  ASSERT_EQ(bytes.size(), 44 + 4000);
  EXPECT_EQ(bytes.left(4), "RIFF");
  // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36, plus the data.
  EXPECT_EQ(Word(bytes, 4), 36u + 4000);
  EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(Word(bytes, 16), 16u);
  EXPECT_EQ(Half(bytes, 20), 1);
  EXPECT_EQ(Half(bytes, 22), 2);
  EXPECT_EQ(Word(bytes, 24), 96000u);
  EXPECT_EQ(Word(bytes, 28), 4u * 96000);
  EXPECT_EQ(Half(bytes, 32), 4);
  EXPECT_EQ(Half(bytes, 34), 16);
  EXPECT_EQ(bytes.mid(36, 4), "data");
  EXPECT_EQ(Word(bytes, 40), 4000u);
}

// The application stamps every new chunk file with its versions; a WAV file stays plain.
TEST_F(WAVSave, TheVersionStampsOfNewChunkFilesStayOut) {
  SetDefaultIFFRootHandlers(
      [](TIFFStream* stream) { stream->WriteChunkIn(stream->Root()->pDeeper, "SVER", "12345678", 8, false); }, nullptr);
  const auto s = Channel(4, 16);
  const QByteArray bytes = Save(ListOf(s));
  // The default handlers outlive this test, so they are cleared before the ASSERT, which leaves
  // the function at once when it fails.
  SetDefaultIFFRootHandlers(nullptr, nullptr);
  ASSERT_EQ(bytes.size(), 44 + 8);
  EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes.mid(36, 4), "data");
  EXPECT_FALSE(bytes.contains("SVER"));
}

TEST_F(WAVSave, PadsOddDataAndAddsTheTimeChunk) {
  const auto s = Channel(3, 8);
  // Three 8-bit samples are an odd number of bytes, so one pad byte follows them.
  EXPECT_EQ(Save(ListOf(s)).size(), 44 + 3 + 1);
  s->SetDateTime(45000.5);
  const QByteArray bytes = Save(ListOf(s));
  ASSERT_EQ(bytes.size(), 44 + 4 + 16);
  // The chunk starts after the pad byte, at 44 + 3 + 1 = 48; its 8-byte header puts the value at
  // 56.
  EXPECT_EQ(bytes.mid(48, 4), "TIME");
  double stamp = 0;
  std::memcpy(&stamp, bytes.constData() + 56, 8);
  EXPECT_EQ(stamp, 45000.5);
  EXPECT_EQ(Word(bytes, 4), uint32_t(bytes.size() - 8));
}

TEST_F(WAVSave, RefusesWhatAWaveFileCannotHold) {
  const auto spectrum = Channel(10, 16);
  spectrum->SetDomain(dmFrequency);
  EXPECT_FALSE(format.CanSaveObjectData(ListOf(spectrum)));
  TInterfaceList many;
  std::vector<ComPtr<TBufferSource>> keep;
  // One source more than the 32 channels allowed.
  for (int i = 0; i < 33; ++i) {
    keep.push_back(Channel(2, 16));
    many.append(QueryAs<IInterface>(keep.back().get()));
  }
  EXPECT_FALSE(format.CanSaveObjectData(many));
  // Too large for the 32-bit sizes: refused before a byte is written.
  const auto huge = Channel(1, 16);
  // 2^31 samples of two 16-bit channels would take 2^33 bytes.
  huge->SetDataSize(int64_t(1) << 31);
  EXPECT_FALSE(format.SaveObjectData(ListOf(huge, huge), target.Path("d.wav"), nullptr));
  EXPECT_TRUE(target.Entries().isEmpty());
}

}  // namespace
