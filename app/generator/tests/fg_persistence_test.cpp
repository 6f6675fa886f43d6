// SPDX-License-Identifier: GPL-3.0-or-later
// A generator saved as its "AWG " container and loaded again: the children in their order, the
// settings and waveform, the window placement, running state and the waveform taken from stored
// sources and WAVE files.
#include "generator/tests/test_valid_generator.h"

#include "generator/tests/test_application.h"

#include "generator/demo_fg.h"
#include "generator/generator_extension.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dpi_scaling.h"
#include "services/tests/scoped_ui_texts.h"
#include "signals/save_options.h"

#include <QApplication>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// One saved generator in a memory stream.
struct TSavedGenerator {
  TMemoryStream memory;
  // The stream keeps a pointer to memory, so it has to be declared after it: it is then built
  // later and destroyed earlier.
  ComPtr<TIFFStream> iff{NewObject<TIFFStream>(&memory, false, false)};
  // Null until Save has run; Load, ChildIDs and Helper all work on the chunk that Save leaves
  // here.
  PChunkItem chunk = nullptr;
  uint32_t result = 0;

  void Save(TCustomFG* generator, uint32_t options = 0) {
    chunk = iff->Root();
    // With true, the root is the place to save under. A later save over the generator's own chunk
    // passes false instead.
    bool parent = true;
    // Saving takes the chunk by reference, and what it leaves there is used by the other methods.
    result = generator->SaveToIFFStream(iff.get(), chunk, parent, options);
  }
  // Hands on the flags of loading. The same chunk can be loaded more than once, also into another
  // generator.
  uint32_t Load(TCustomFG* generator, uint32_t options = 0) {
    return generator->LoadFromIFFStream(iff.get(), chunk, options);
  }
  QStringList ChildIDs() const {
    QStringList ids;
    for (int32_t i = 0; i < iff->GetChildCount(chunk); ++i) {
      const TFourChars& id = iff->GetChunk(chunk, i)->sID;
      // The four characters have no terminating zero, so the length is given. Trailing blanks
      // belong to the ID, as in "NUM ".
      ids << QString::fromLatin1(reinterpret_cast<const char*>(&id), 4);
    }
    return ids;
  }
  TIFFHelper Helper() { return TIFFHelper(iff.get(), chunk); }
};

// Gives a QV5 test generator that holds exactly these samples. Short waveforms work because QV5
// keeps sizes below 1024 as they are.
ComPtr<TWaveformTestFG> MakeArbitraryGenerator(const std::vector<float>& waveform) {
  ComPtr<TWaveformTestFG> generator(NewObject<TWaveformTestFG>(QStringLiteral("QV5")));
  TFGSettings* settings = generator->CurrentSettings();
  settings->SetSignalType(gstArbitrary);
  // The size has to be set before LockData, since the copy below relies on a buffer of that many
  // samples.
  settings->SetDataSizeArbitrary(uint32_t(waveform.size()));
  uint32_t count = 0;
  float* samples = generator->LockData(count);
  std::copy(waveform.begin(), waveform.end(), samples);
  // True reports the samples as changed. This is also the first unlock that unlockCount counts.
  generator->UnlockData(true);
  return generator;
}

TEST(GeneratorPersistence, SavesItsChildrenInOrderAndLoadsThemBack) {
  const std::vector<float> waveform{0, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, -0.25f, 0.75f};
  const auto source = MakeArbitraryGenerator(waveform);
  source->CurrentSettings()->SetFrequency(2500);
  source->CurrentSettings()->SetAmplitude(3);
  TSavedGenerator saved;
  saved.Save(source.get());
  const QStringList ids = saved.ChildIDs();
  const QStringList head{QStringLiteral("NUM "), QStringLiteral("NAME"), QStringLiteral("CLID"), QStringLiteral("DVID"),
                         QStringLiteral("FGCU"), QStringLiteral("FMT "), QStringLiteral("DATA")};
  ASSERT_GE(ids.size(), head.size()) << ids.join(',').toStdString();
  // Compared from "NUM " onwards, so chunks before it are allowed, but within the head nothing may
  // be missing, added or moved.
  EXPECT_EQ(ids.mid(ids.indexOf(QStringLiteral("NUM ")), head.size()), head) << ids.join(',').toStdString();
  EXPECT_FALSE(ids.contains(QStringLiteral("RECT"))) << "no window, no placement";
  EXPECT_FALSE(ids.contains(QStringLiteral("INI "))) << "a built-in record is not stored";
  // Eight samples of two bytes each.
  EXPECT_EQ(saved.Helper().GetSize("DATA"), 16u) << "two bytes per sample";
  EXPECT_EQ(source->samples[3], 1.0f) << "saving leaves the waveform as it is";
  // One unlock came from MakeArbitraryGenerator and one from saving, which must release the
  // samples it locked for reading.
  EXPECT_EQ(source->unlockCount, 2);

  // Starts with the same length but with zeros, so that samples which were not loaded cannot pass
  // the comparison.
  const auto target = MakeArbitraryGenerator(std::vector<float>(8, 0.0f));
  saved.Load(target.get());
  EXPECT_DOUBLE_EQ(target->CurrentSettings()->GetFrequency(), 2500);
  EXPECT_DOUBLE_EQ(target->CurrentSettings()->GetAmplitude(), 3);
  ASSERT_EQ(target->samples.size(), waveform.size());
  // Sixteen bits reach at most 32767/32768, so the stored 1.0 comes back as 1 - 1/32768. The other
  // samples may be off by one step of 1/32768.
  for (size_t i = 0; i < waveform.size(); ++i)
    EXPECT_NEAR(target->samples[i], std::min(waveform[i], 1.0f - 1.0f / 32768), 1.0 / 32768) << i;
  // The loaded samples must be reported as changed on unlocking.
  EXPECT_TRUE(target->lastUnlockChanged);
}

// An extension that keeps one number of its own in the generator's chunk.
class TStoringExtension : public TCustomGeneratorExtension {
 public:
  // Stays 0 unless a chunk was read, which tells an extension that was never asked from one that
  // loaded the saved number.
  uint32_t value = 0;
  void SaveToIFFStream(TIFFStream* AIFF, TChunkItem* AParent) override {
    TIFFHelper(AIFF, AParent).WriteDWORD("XTST", value);
  }
  void LoadFromIFFStream(TIFFStream* AIFF, TChunkItem* AChunk) override {
    // A chunk saved without this extension has no "XTST"; the value is then 0 and loading goes on.
    value = TIFFHelper(AIFF, AChunk).ReadDWORD("XTST", 0);
  }
};

TEST(GeneratorPersistence, ExtensionsStoreTheirChunksInTheGeneratorsChunk) {
  const auto source = MakeArbitraryGenerator({0.5f, -0.5f});
  auto extension = std::make_unique<TStoringExtension>();
  extension->value = 0x12345678;
  source->Extensions().push_back(std::move(extension));
  TSavedGenerator saved;
  saved.Save(source.get());
  const QStringList ids = saved.ChildIDs();
  // Since indexOf gives -1 for an absent ID, this also fails when the extension's chunk is
  // missing.
  EXPECT_GT(ids.indexOf(QStringLiteral("XTST")), ids.indexOf(QStringLiteral("DATA")))
      << "after the waveform, before the triggers: " << ids.join(',').toStdString();

  const auto target = MakeArbitraryGenerator({0, 0});
  // The receiver needs the extension before loading, because the extensions present at that time
  // are the ones that can read their chunks.
  target->Extensions().push_back(std::make_unique<TStoringExtension>());
  saved.Load(target.get());
  EXPECT_EQ(static_cast<TStoringExtension*>(target->Extensions().back().get())->value, 0x12345678u);
}

TEST(GeneratorPersistence, SavingWithoutSampleDataRemovesStaleSamples) {
  const auto generator = MakeArbitraryGenerator({0.5f, -0.5f});
  TSavedGenerator saved;
  saved.Save(generator.get());
  ASSERT_TRUE(saved.Helper().Contains("DATA"));
  // Saves over the chunk of the first save, not into a new one; a new chunk would have no old
  // samples to remove.
  bool parent = false;
  const uint32_t result = generator->SaveToIFFStream(saved.iff.get(), saved.chunk, parent, kWithoutData);
  // The returned flags confirm that the samples were left out. "FMT " has to go along with "DATA",
  // as it describes nothing without it.
  EXPECT_TRUE(result & kWithoutData);
  EXPECT_FALSE(saved.Helper().Contains("DATA"));
  EXPECT_FALSE(saved.Helper().Contains("FMT "));
}

TEST(GeneratorPersistence, ACustomRecordIsStoredInTheCodePage) {
  const auto custom = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nName=Bänk\n"));
  TSavedGenerator saved;
  saved.Save(custom.get());
  const QByteArray record = saved.Helper().ReadAnsiString("INI ", {});
  // The letter ä must be the single byte E4. In UTF-8 it would be the two bytes C3 A4, and this
  // search would fail.
  EXPECT_TRUE(record.contains("Name=B\xE4nk")) << record.toStdString();
}

TEST(GeneratorPersistence, ARunningGeneratorsChunkLeavesTheReceiverStoppedAndSaysItRan) {
  const auto running = MakeTestValidFG(QString());
  running->CurrentSettings()->SetOutputOn(true);
  running->CurrentSettings()->Start();
  // Asserted, since a source that does not run would make the rest of the test meaningless.
  ASSERT_TRUE(running->CurrentSettings()->GetEnabled());
  TSavedGenerator saved;
  saved.Save(running.get());
  const auto stopped = MakeTestValidFG(QString());
  // This bit of the result says that the saved generator was running. The caller learns of it, but
  // loading itself neither starts the receiver nor switches its output on.
  EXPECT_TRUE(saved.Load(stopped.get()) & 0x2000000);
  EXPECT_FALSE(stopped->CurrentSettings()->GetEnabled());
  EXPECT_FALSE(stopped->CurrentSettings()->GetOutputOn());
  const auto idle = MakeTestValidFG(QString());
  TSavedGenerator idleSaved;
  idleSaved.Save(idle.get());
  // The counterpart: the chunk of a generator that never ran must leave the bit clear.
  EXPECT_FALSE(idleSaved.Load(stopped.get()) & 0x2000000);
}

TEST(GeneratorPersistence, TheAmplitudeIsNotLimitedByTheOffsetItReplaces) {
  const auto source = MakeTestValidFG(QString());
  source->CurrentSettings()->SetAmplitude(11);
  TSavedGenerator saved;
  saved.Save(source.get());
  const auto target = MakeTestValidFG(QString());
  // The old offset of 10 is still set when loading begins. An amplitude of 11 checked against it
  // could be cut down, although the stored offset is 0 and leaves room for it.
  target->CurrentSettings()->SetOffset(10);
  saved.Load(target.get());
  EXPECT_DOUBLE_EQ(target->CurrentSettings()->GetAmplitude(), 11);
  EXPECT_DOUBLE_EQ(target->CurrentSettings()->GetOffset(), 0);
}

// The form factory and the screen resolution are global, so the fixture sets up the first and puts
// both back afterwards; otherwise later tests would open windows or scale placements.
class GeneratorWindowPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGeneratorTestApplication();
    SetGeneratorControlFormFactory([](TCustomFG*) { return new QWidget; });
  }
  void TearDown() override {
    SetGeneratorControlFormFactory(nullptr);
    // Takes back the 144 that the test sets.
    SetScreenPixelsPerInch(0);
  }
  // Adds a window placement to a saved chunk by hand, since a generator without a window saves
  // none. The helper may be passed by value: it is a handle, and the writes reach the same chunk.
  static void WritePlacement(TIFFHelper h, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t ppi) {
    // Left, top, right and bottom as little-endian numbers. Right and bottom lie just outside the
    // window, so 100 to 500 is a width of 400.
    int32_t bounds[4] = {qToLittleEndian(left), qToLittleEndian(top), qToLittleEndian(right), qToLittleEndian(bottom)};
    h.Write("RECT", bounds, sizeof(bounds));
    h.WriteWord("SPPI", ppi);
    h.WriteDWORD("ATOP", 1);
  }
};

TEST_F(GeneratorWindowPlacement, AWindowSavedAt96DpiOpensScaledOnA144DpiScreen) {
  const auto generator = MakeTestValidFG(QString());
  TSavedGenerator saved;
  saved.Save(generator.get());
  WritePlacement(saved.Helper(), 100, 100, 500, 400, 96);
  SetScreenPixelsPerInch(144);
  // Loading comes before showing: the placement is kept and applied when the window opens.
  saved.Load(generator.get());
  generator->ShowControlForm();
  QWidget* form = nullptr;
  // The generator does not hand out its window, so it is looked for among the visible top-level
  // widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) form = w;
  ASSERT_NE(form, nullptr);
  // The scale is 144 / 96 = 1.5: position 100 becomes 150, and the size of 400 by 300 becomes 600
  // by 450.
  EXPECT_EQ(form->geometry(), QRect(150, 150, 600, 450));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  TSavedGenerator again;
  again.Save(generator.get());
  int32_t bounds[4] = {};
  ASSERT_TRUE(again.Helper().Read("RECT", bounds, sizeof(bounds)));
  // A QRect made of two points includes the second one, while the stored right and bottom do not
  // belong to the window; hence the -1.
  EXPECT_EQ(QRect(QPoint(bounds[0], bounds[1]), QPoint(bounds[2] - 1, bounds[3] - 1)), QRect(150, 150, 600, 450));
  // Bounds and resolution must be saved as a pair. Bounds of the 144 DPI screen next to the old 96
  // would be scaled again at the next load.
  EXPECT_EQ(again.Helper().ReadWord("SPPI", 0), 144);

  const auto closedOne = MakeTestValidFG(QString());
  TSavedGenerator withoutWindow;
  withoutWindow.Save(closedOne.get());
  // This chunk has no placement, which means that its generator had no window, so the receiver's
  // open window is closed.
  withoutWindow.Load(generator.get());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << "the chunk closed the window";
}

TEST(GeneratorPersistence, WithoutAWindowTheStoredPlacementIsSavedAgainAsItWas) {
  SetGeneratorControlFormFactory(nullptr);  // as in a run without windows: nothing can show it
  const auto generator = MakeTestValidFG(QString());
  TSavedGenerator saved;
  saved.Save(generator.get());
  const int32_t bounds[4] = {10, 20, 330, 260};
  // Written over the saved chunk, to which the generator without a window added no placement
  // itself.
  saved.Helper().Write("RECT", bounds, sizeof(bounds));
  saved.Helper().WriteWord("SPPI", 120);
  saved.Helper().WriteDWORD("ATOP", 7);
  saved.Load(generator.get());
  TSavedGenerator again;
  again.Save(generator.get());
  int32_t stored[4] = {};
  ASSERT_TRUE(again.Helper().Read("RECT", stored, sizeof(stored)));
  // The bounds are not scaled in passing: they still belong to the 120 stored next to them.
  // Vectors are compared because two arrays would be compared by address.
  EXPECT_EQ(std::vector<int32_t>(stored, stored + 4), std::vector<int32_t>(bounds, bounds + 4));
  EXPECT_EQ(again.Helper().ReadWord("SPPI", 0), 120);
  EXPECT_EQ(again.Helper().ReadDWORD("ATOP", 0), 1u) << "any non-zero value is true";
}

// A WAVE file as the chunk reader sees it.
// A claimedDataSize other than 0 is written as the data chunk's size, whatever it holds.
QByteArray WaveFile(uint16_t tag, uint16_t channels, uint16_t bits, const QByteArray& samples, uint32_t formatSize = 16,
                    uint32_t claimedDataSize = 0) {
  // Filled with zeros, so whatever is not written below reads as 0.
  QByteArray format(int(formatSize), '\0');
  const auto put16 = [&](int at, uint16_t v) {
    // Fields that do not fit are left out. With a format size of 14 the bits at offset 14 are
    // missing, which is how the short format case arises.
    if (at + 2 <= format.size()) qToLittleEndian(v, format.data() + at);
  };
  const auto put32 = [&](int at, uint32_t v) {
    if (at + 4 <= format.size()) qToLittleEndian(v, format.data() + at);
  };
  put16(0, tag);
  put16(2, channels);
  put32(4, 48000);
  // Bytes per second: two channels of 16 bits give 48000 * 2 * 16 / 8 = 192000.
  put32(8, 48000u * channels * bits / 8);
  put16(12, uint16_t(channels * bits / 8));
  put16(14, bits);
  QByteArray body = "WAVE";
  const auto chunk = [&body](const char* id, const QByteArray& data, uint32_t claimed = 0) {
    body += QByteArray(id, 4);
    char size[4];
    // A claim replaces the size field alone; the data that follows stays as long as it is.
    qToLittleEndian(claimed ? claimed : uint32_t(data.size()), size);
    body += QByteArray(size, 4) + data;
    // RIFF chunks begin at even offsets, so odd data is followed by a filler byte that the size
    // does not count, as with the 65 bytes of the GSM case.
    if (data.size() % 2) body += '\0';
  };
  chunk("fmt ", format);
  chunk("data", samples, claimedDataSize);
  char size[4];
  // Counts "WAVE" and the chunks but not the 8 bytes of the RIFF header. It stays true even if the
  // data chunk's own size is a false claim.
  qToLittleEndian(uint32_t(body.size()), size);
  return QByteArray("RIFF", 4) + QByteArray(size, 4) + body;
}

// The same with a WAVE_FORMAT_EXTENSIBLE format chunk, as streaming writers and sound libraries
// write it for more than two channels or bits: the encoding is the sub-format's.
QByteArray ExtensibleWaveFile(uint16_t encoding, uint16_t channels, uint16_t bits, const QByteArray& samples) {
  constexpr int kFormatAt = 20;  // "RIFF", size, "WAVE", "fmt ", size
  // The format takes 40 bytes: the usual 16, the 2 of the extension's size and the 22 of the
  // extension.
  QByteArray file = WaveFile(0xFFFE, channels, bits, samples, 40);
  qToLittleEndian(uint16_t(22), file.data() + kFormatAt + 16);  // the extension's size
  qToLittleEndian(bits, file.data() + kFormatAt + 18);          // valid bits
  // The speaker mask: front centre for one channel, otherwise front left and front right.
  qToLittleEndian(uint32_t(channels == 1 ? 4 : 3), file.data() + kFormatAt + 20);
  const QByteArray guidRest = QByteArray::fromHex("000000001000800000aa00389b71");
  // The encoding takes the first two bytes of the sub-format's identifier, and the fixed fourteen
  // bytes fill the rest, up to 26 + 14 = 40.
  qToLittleEndian(encoding, file.data() + kFormatAt + 24);
  std::copy(guidRest.begin(), guidRest.end(), file.data() + kFormatAt + 26);
  return file;
}

// Writes the frames one after another with their channels interleaved, the layout of a WAVE data
// chunk.
QByteArray Int16Frames(const std::vector<std::vector<int16_t>>& frames) {
  QByteArray bytes;
  for (const auto& frame : frames)
    for (int16_t v : frame) {
      char le[2];
      qToLittleEndian(v, le);
      bytes += QByteArray(le, 2);
    }
  return bytes;
}

template <class T>
QByteArray SampleBytes(const std::vector<T>& samples) {
  QByteArray bytes;
  for (const T v : samples) {
    char le[sizeof(T)];
    qToLittleEndian(v, le);
    bytes += QByteArray(le, sizeof(T));
  }
  return bytes;
}

// 1000 samples of a ramp over -0.9 .. 0.9, the one at 500 replaced by bad.
template <class T>
std::vector<T> RampWith(T bad) {
  std::vector<T> samples(1000);
  // Runs from -0.9 at index 0 to 0.9 at index 999.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = T(-0.9 + 1.8 * double(i) / 999);
  samples[500] = bad;
  return samples;
}

// The demo generator's waveform as the device would be given it.
std::vector<float> HeldWaveform(TCustomFG& generator) {
  uint32_t count = 0;
  const float* samples = generator.LockData(count);
  // Copied before unlocking, since the pointer belongs to the lock.
  std::vector<float> held(samples, samples + count);
  // False: the samples were read and not changed.
  generator.UnlockData(false);
  return held;
}

struct TWaveInput {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  // The members are built in the order of their declaration, so memory holds the file by the time
  // the stream reads it.
  explicit TWaveInput(const QByteArray& file) : memory(file), iff(NewObject<TIFFStream>(&memory, false, false)) {}
  // The file's outermost chunk is the first child of the root. The tests assert that it is not
  // null before loading from it.
  PChunkItem Chunk() const { return iff->GetChunk(iff->Root(), 0); }
};

TEST(GeneratorWaveImport, TheLeftChannelBecomesTheNormalisedArbitraryWaveform) {
  ComPtr<TWaveformTestFG> fg(NewObject<TWaveformTestFG>(QStringLiteral("QV5")));
  // The right channel is far louder than the left. If it took part in the normalisation, the peak
  // would be 30000 and not 2000, and all the expected values below would be wrong.
  const TWaveInput wave(WaveFile(1, 2, 16, Int16Frames({{1000, -30000}, {-2000, 30000}, {500, 0}, {0, 1}})));
  ASSERT_NE(wave.Chunk(), nullptr);
  fg->LoadFromIFFStream(wave.iff.get(), wave.Chunk(), 0);
  TFGSettings* settings = fg->CurrentSettings();
  EXPECT_EQ(settings->GetSignalType(), gstArbitrary);
  EXPECT_EQ(settings->GetDataSizeArbitrary(), 4u);
  ASSERT_EQ(fg->samples.size(), 4u);
  const float peak = 1.0f - 1.0f / 16384;  // the peak one step of the 14 bits below 1
  // 1000 / 2000 = 0.5, scaled to the peak; the -2000 of the next sample becomes the negative peak
  // itself.
  EXPECT_NEAR(fg->samples[0], 0.5f * peak, 1e-6);
  EXPECT_NEAR(fg->samples[1], -peak, 1e-6);
  EXPECT_NEAR(fg->samples[2], 0.25f * peak, 1e-6);
  EXPECT_TRUE(fg->lastUnlockChanged);
}

// A refused WAVE format must not cost the user the waveform already held.
TEST(GeneratorWaveImport, AnExtensibleFormatOfATakenEncodingLoads) {
  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"16-bit PCM", ExtensibleWaveFile(1, 1, 16, Int16Frames({{1000}, {-2000}, {500}, {0}}))},
      {"float", ExtensibleWaveFile(3, 1, 32, SampleBytes(std::vector<float>{0.125f, -0.25f, 0.0625f, 0}))},
  };
  // The integers 1000 and -2000 have the same ratio as 0.125 and -0.25, so after normalisation
  // both files share their expected values.
  for (const auto& c : cases) {
    ComPtr<TWaveformTestFG> fg(NewObject<TWaveformTestFG>(QStringLiteral("QV5")));
    const TWaveInput wave(c.file);
    ASSERT_NE(wave.Chunk(), nullptr) << c.what;
    fg->LoadFromIFFStream(wave.iff.get(), wave.Chunk(), 0);
    EXPECT_EQ(fg->CurrentSettings()->GetSignalType(), gstArbitrary) << c.what;
    ASSERT_EQ(fg->samples.size(), 4u) << c.what;
    const float peak = 1.0f - 1.0f / 16384;
    EXPECT_NEAR(fg->samples[0], 0.5f * peak, 1e-6) << c.what;
    EXPECT_NEAR(fg->samples[1], -peak, 1e-6) << c.what;
  }
}

TEST(GeneratorWaveImport, AnUnsupportedFormatIsRefusedAndChangesNothing) {
  const struct {
    const char* what;
    QByteArray file;
    const char* message;
  } cases[] = {
      {"24-bit PCM", WaveFile(1, 1, 24, QByteArray(12, '\1')), "Unsupported WAVE format: 24 bits, 1 channels."},
      {"17 channels", WaveFile(1, 17, 16, QByteArray(68, '\1')), "Unsupported WAVE format: 16 bits, 17 channels."},
      {"another format tag", WaveFile(0x1234, 1, 16, QByteArray(8, '\1')),
       "Unsupported WAVE encoding 4660: only PCM, floating-point, µ-law and A-law samples are read."},
      {"another extensible encoding", ExtensibleWaveFile(0x1234, 1, 16, QByteArray(8, '\1')),
       "Unsupported WAVE encoding 4660: only PCM, floating-point, µ-law and A-law samples are read."},
      {"IMA ADPCM", WaveFile(0x11, 1, 4, QByteArray(8, '\1')),
       "The WAVE file holds IMA ADPCM samples (encoding 17), which are not read: convert it to PCM first."},
      {"GSM 6.10", WaveFile(0x31, 1, 0, QByteArray(65, '\1')),
       "The WAVE file holds GSM 6.10 samples (encoding 49), which are not read: convert it to PCM first."},
      {"an extensible Microsoft ADPCM", ExtensibleWaveFile(2, 1, 4, QByteArray(8, '\1')),
       "The WAVE file holds Microsoft ADPCM samples (encoding 2), which are not read: convert it to PCM first."},
      {"u-law of 16 bits", WaveFile(7, 1, 16, QByteArray(8, '\1')), "Unsupported WAVE format: 16 bits, 1 channels."},
      {"zero channels", WaveFile(1, 0, 16, QByteArray(8, '\1')), "Unsupported WAVE format: 16 bits, 0 channels."},
      {"a short format chunk", WaveFile(1, 1, 16, QByteArray(8, '\1'), 14),
       "Unsupported WAVE format: 0 bits, 1 channels."},
  };
  // The texts are put in place for this test, so the messages checked are these patterns with
  // their placeholders filled in. Encodings appear as decimal numbers: 0x1234 is 4660, 0x11 is 17
  // and 0x31 is 49.
  const TScopedUITexts texts{
      {KXID_UNSUPPORTED_WAVE_FORMAT, QStringLiteral("Unsupported WAVE format: %d bits, %d channels.")},
      {KXID_UNSUPPORTED_WAVE_ENCODING,
       QStringLiteral("Unsupported WAVE encoding %d: only PCM, floating-point, µ-law and A-law samples are read.")},
      {KXID_COMPRESSED_WAVE_ENCODING,
       QStringLiteral("The WAVE file holds %s samples (encoding %d), which are not read: convert it to PCM first.")}};
  for (const auto& c : cases) {
    const auto generator = MakeArbitraryGenerator({0.25f, -0.5f, 0.75f, 0.0f});
    // A waveform is held, but another signal type is selected. A load that switched to arbitrary
    // before refusing the file would be caught below.
    generator->CurrentSettings()->SetSignalType(gstSquare);
    const TWaveInput wave(c.file);
    ASSERT_NE(wave.Chunk(), nullptr) << c.what;
    try {
      generator->LoadFromIFFStream(wave.iff.get(), wave.Chunk(), 0);
      // Unlike FAIL, this does not leave the test, so the state is still checked and the remaining
      // files are tried.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.what;
    }
    EXPECT_EQ(generator->CurrentSettings()->GetDataSizeArbitrary(), 4u) << c.what;
    EXPECT_EQ(generator->CurrentSettings()->GetSignalType(), gstSquare) << c.what;
    // Compared exactly: the samples may not be normalised or requantised on the way to the refusal
    // either.
    EXPECT_EQ(generator->samples, (std::vector<float>{0.25f, -0.5f, 0.75f, 0.0f})) << c.what;
  }
}

// µ-law and A-law, as sox, telephony and recorders write them: the first channel's codes expand
// through G.711's table to the 16-bit values that PCM of the same samples holds.
TEST(GeneratorWaveImport, CompandedSamplesLoadAsTheirSixteenBitValues) {
  // The codes of about ±0.5 and ±0.25 of full scale, and what they expand to.
  const struct {
    const char* what;
    uint16_t tag;
    bool extensible;
    QByteArray codes;  // two channels, the second one's to be skipped
    // The values of the first channel alone: four frames of two one-byte codes give four samples.
    std::vector<int16_t> values;
  } cases[] = {
      {"u-law", 7, false, QByteArray::fromHex("8f000f009f001fff"), {16764, -16764, 8316, -8316}},
      {"A-law", 6, false, QByteArray::fromHex("ba003a008ad50a55"), {16128, -16128, 8064, -8064}},
      {"an extensible u-law", 7, true, QByteArray::fromHex("8f000f009f001fff"), {16764, -16764, 8316, -8316}},
  };
  for (const auto& c : cases) {
    ComPtr<TWaveformTestFG> fg(NewObject<TWaveformTestFG>(QStringLiteral("QV5")));
    const TWaveInput wave(c.extensible ? ExtensibleWaveFile(c.tag, 2, 8, c.codes) : WaveFile(c.tag, 2, 8, c.codes));
    ASSERT_NE(wave.Chunk(), nullptr) << c.what;
    fg->LoadFromIFFStream(wave.iff.get(), wave.Chunk(), 0);
    EXPECT_EQ(fg->CurrentSettings()->GetSignalType(), gstArbitrary) << c.what;
    ASSERT_EQ(fg->samples.size(), c.values.size()) << c.what;
    // Normalised to the peak, as every WAVE waveform is.
    const float peak = 1.0f - 1.0f / 16384;
    // The first value has the largest magnitude in its row, so dividing by it is the normalisation
    // to the peak.
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_NEAR(fg->samples[i], float(c.values[i]) / float(c.values[0]) * peak, 1e-6) << c.what << " " << i;
  }
}

// A stored source: its samples become the normalised waveform; a format of no known type or a
// cut sample block give no samples (or the whole ones only) instead of failing. The validation
// refuses a data size of 0, so a source without samples leaves the waveform as it was.
TEST(GeneratorSourceImport, AStoredSourcesSamplesBecomeTheWaveform) {
  const struct {
    const char* what;
    uint16_t varType;
    QByteArray data;
    // The length after loading. In the last row it is the 2 of the waveform that was already
    // there.
    uint32_t dataSize;
    std::vector<float> expected;
  } cases[] = {
      {"singles", 0x2004, QByteArray::fromHex("cdcccc3dcdccccbecdcc4c3e9a99993e"), 4, {0.25f, -1, 0.5f, 0.75f}},
      {"a cut block", 0x2004, QByteArray::fromHex("0000003f000080bf0000"), 2, {0.5f, -1}},
      {"no known element type", 0x2000, QByteArray(8, '\1'), 2, {}},
  };
  const float peak = 1.0f - 1.0f / 16384;
  // The cut block has 10 bytes: two whole singles of four bytes and two bytes left over, which are
  // dropped.
  for (const auto& c : cases) {
    const auto generator = MakeArbitraryGenerator({0.1f, 0.2f});
    TMemoryStream memory;
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
    PChunkItem source = iff->AddStdChunkIn(iff->Root(), TFourChars{"RIFF"}, TFourChars{"SRC "});
    // Everything but the element type at offset 4 is zero, so the number of samples has to come
    // from the data and not from the format.
    uint8_t format[40] = {};
    qToLittleEndian(c.varType, format + 4);
    TIFFHelper(iff.get(), source).Write("FMT ", format, sizeof(format));
    TIFFHelper(iff.get(), source).Write("DATA", c.data.constData(), uint32_t(c.data.size()));
    generator->LoadFromIFFStream(iff.get(), source, 0);
    EXPECT_EQ(generator->CurrentSettings()->GetDataSizeArbitrary(), c.dataSize) << c.what;
    if (c.expected.empty()) {
      EXPECT_EQ(generator->samples, (std::vector<float>{0.1f, 0.2f})) << c.what;
      // With nothing imported there is no new waveform to compare; the old one was checked just
      // above.
      continue;
    }
    EXPECT_EQ(generator->CurrentSettings()->GetSignalType(), gstArbitrary) << c.what;
    ASSERT_EQ(generator->samples.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(generator->samples[i], c.expected[i] * peak, 1e-6) << c.what << " " << i;
  }
}

// A file with samples that are not finite numbers is refused as a whole: the waveform, its length
// and the signal type stay as they were, and the next save writes the old waveform.
TEST(GeneratorWaveImport, AFileWithSamplesThatAreNotFiniteIsRefusedAndChangesNothing) {
  // The demo generators below are created directly and not through a helper that would see to the
  // application.
  EnsureGeneratorTestApplication();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // A stored generator of another waveform whose samples were saved as singles, one of them bad.
  const auto storedGenerator = [](float bad) {
    const ComPtr<TDemoFG> source(NewObject<TDemoFG>(QStringLiteral("QV5")));
    source->CurrentSettings()->SetSignalType(gstArbitrary);
    // The same length as RampWith gives, so the stored settings and the replaced samples agree and
    // the bad value is the one thing wrong.
    source->CurrentSettings()->SetDataSizeArbitrary(1000);
    // Held by pointer, because its stream points to the memory inside the same object, which
    // therefore has to stay in place.
    auto saved = std::make_unique<TSavedGenerator>();
    saved->Save(source.get());
    uint8_t format[40] = {};
    qToLittleEndian(uint16_t(0x2004), format + 4);
    const QByteArray data = SampleBytes(RampWith(bad));
    // Saving a real generator first gives a complete chunk; its format and samples are then
    // replaced, as it would have stored 16-bit samples that cannot hold a NaN.
    saved->Helper().Write("FMT ", format, sizeof(format));
    saved->Helper().Write("DATA", data.constData(), uint32_t(data.size()));
    return saved;
  };
  const struct {
    const char* what;
    QByteArray wave;  // empty: a stored generator
    // Used when wave is empty; the WAVE rows already have the bad sample in their file.
    float bad;
  } cases[] = {
      {"a NaN in a float WAVE", WaveFile(3, 1, 32, SampleBytes(RampWith(nan))), 0},
      {"an infinity in a float WAVE", WaveFile(3, 1, 32, SampleBytes(RampWith(inf))), 0},
      {"a negative infinity in a double WAVE",
       WaveFile(3, 2, 64, SampleBytes(std::vector<double>(2000, -std::numeric_limits<double>::infinity()))), 0},
      {"a NaN in a stored generator", {}, nan},
      {"an infinity in a stored generator", {}, -inf},
  };
  const std::vector<float> before{0.25f, -0.5f, 0.75f, 1.0f};
  for (const auto& c : cases) {
    const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
    TFGSettings* settings = generator->CurrentSettings();
    settings->SetSignalType(gstArbitrary);
    settings->SetDataSizeArbitrary(uint32_t(before.size()));
    uint32_t count = 0;
    std::copy(before.begin(), before.end(), generator->LockData(count));
    generator->UnlockData(true);
    // As in the test of refused formats: a switch to arbitrary during the failed load would show.
    settings->SetSignalType(gstSquare);
    // The reference is what the generator gives back before the load, so the comparison afterwards
    // is an exact one.
    const std::vector<float> held = HeldWaveform(*generator);
    ASSERT_EQ(held.size(), before.size()) << c.what;

    std::unique_ptr<TWaveInput> wave;
    std::unique_ptr<TSavedGenerator> stored;
    try {
      if (!c.wave.isEmpty()) {
        wave = std::make_unique<TWaveInput>(c.wave);
        generator->LoadFromIFFStream(wave->iff.get(), wave->Chunk(), 0);
      } else {
        // The stored generator has 1000 samples, so even its length taken over too early would be
        // noticed against the 4 held.
        stored = storedGenerator(c.bad);
        stored->Load(generator.get());
      }
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("The waveform has samples that are not finite numbers.")) << c.what;
    }
    EXPECT_EQ(settings->GetDataSizeArbitrary(), before.size()) << c.what;
    EXPECT_EQ(settings->GetSignalType(), gstSquare) << c.what;
    EXPECT_EQ(HeldWaveform(*generator), held) << c.what;
    TSavedGenerator again;
    again.Save(generator.get());
    // Two bytes for each of the 4 old samples make 8; the refused waveform would take 2000.
    EXPECT_EQ(again.Helper().GetSize("DATA"), 2 * before.size()) << c.what << ": the old waveform is saved";
  }
}

// A data chunk that claims more than the file holds gives the samples the file holds, and no
// buffer is sized by the claim.
TEST(GeneratorWaveImport, AWaveThatClaimsMoreThanItHoldsGivesTheSamplesItHolds) {
  std::vector<int16_t> ramp(1000);
  // Runs from -15000 to 999 * 30 - 15000 = 14970, so the first sample has the largest magnitude.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(int(i) * 30 - 15000);
  const struct {
    const char* what;
    QByteArray file;
    // The file holds 2000 bytes: 1000 mono samples or 500 stereo frames. The claim of 2002 ends
    // within a stereo frame, and that half frame must not become a sample.
    uint32_t expected;
  } cases[] = {
      {"a gigabyte claimed", WaveFile(1, 1, 16, SampleBytes(ramp), 16, 1u << 30), 1000},
      {"all that a size can claim", WaveFile(1, 1, 16, SampleBytes(ramp), 16, UINT32_MAX - 1), 1000},
      {"half a frame more than held", WaveFile(1, 2, 16, SampleBytes(ramp), 16, 2002), 500},
  };
  for (const auto& c : cases) {
    ComPtr<TWaveformTestFG> fg(NewObject<TWaveformTestFG>(QStringLiteral("QV5")));
    const TWaveInput wave(c.file);
    ASSERT_NE(wave.Chunk(), nullptr) << c.what;
    fg->LoadFromIFFStream(wave.iff.get(), wave.Chunk(), 0);
    EXPECT_EQ(fg->CurrentSettings()->GetDataSizeArbitrary(), c.expected) << c.what;
    ASSERT_EQ(fg->samples.size(), c.expected) << c.what;
    EXPECT_EQ(fg->CurrentSettings()->GetSignalType(), gstArbitrary) << c.what;
    // The ramp's ends, normalised to the peak.
    const float peak = 1.0f - 1.0f / 16384;
    EXPECT_NEAR(fg->samples.front(), -peak, 1e-6) << c.what;
    // The last sample is 14970 / 15000 of the peak, or 14940 / 15000 where the left channel takes
    // every second value. A tail of zeros for the claimed but absent data would fail here.
    EXPECT_GT(fg->samples.back(), 0.9f * peak) << c.what;
  }
}

}  // namespace
