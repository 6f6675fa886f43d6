/*
 * Checks which sound files are offered and what reaches the audio output when one is played. A
 * recording output takes the place of the installed one, so the tests see the device number, the
 * format and the bytes without any hardware. WAVE files are built byte by byte in a temporary
 * folder. Both the output and the library's file name are shared by the process, so each test puts
 * back what it replaced.
 */
#include "instrumentmanager/actions/action_sounds.h"

#include "instrumentmanager/actions/sndfile_library.h"
#include "instrumentmanager/actions/tests/warning_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sinks/output/wave_output.h"

TEST(ActionSounds, OffersTheWaveFilesOfTheSoundFolders) {
  QTemporaryDir root;
  const QDir dir(root.path());
  // The files left out mark the limits of the search: "deep.wav" lies one folder too deep,
  // "skip.wav" is not under "sounds", and "nosounds.wav" lies directly in its root. The files are
  // empty, so they are chosen by name and place, not by content.
  for (const char* file :
       {"a/sounds/bell.wav", "a/sounds/freedesktop/stereo/deep.wav", "a/sounds/freedesktop/alarm.wav",
        "a/sounds/readme.txt", "b/sounds/Alert.wav", "b/other/skip.wav", "c/nosounds.wav"}) {
    QDir().mkpath(QFileInfo(dir.filePath(file)).path());
    QFile(dir.filePath(file)).open(QIODevice::WriteOnly);
  }
  struct Case {
    QStringList folders;
    QStringList sounds;
  };
  const Case cases[] = {
      {{dir.filePath("a"), dir.filePath("b"), dir.filePath("c")},
       {dir.filePath("a/sounds/bell.wav"), dir.filePath("a/sounds/freedesktop/alarm.wav"),
        dir.filePath("b/sounds/Alert.wav")}},
      {{dir.filePath("c"), dir.filePath("missing")}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundFilenames(c.folders), c.sounds) << c.folders.join(';').toStdString();
}

namespace {

// An audio output that keeps what it was asked to play.
struct TRecordedSoundOutput : TWaveOutput {
  // The device writes into its owner through a plain pointer, so the output must outlive each
  // device it opens.
  struct TDevice : TWaveOutDevice {
    TRecordedSoundOutput* owner;
    explicit TDevice(TRecordedSoundOutput* o) : owner(o) {}
    // Appending keeps the sound whole if it arrives in several blocks.
    bool Write(int32_t, const void* data, size_t bytes) override {
      owner->played.append(static_cast<const char*>(data), qsizetype(bytes));
      return true;
    }
    // A block counts as finished at once, so nothing has to wait for playback.
    bool IsQueued(int32_t) override { return false; }
    void Reset() override {}
  };
  int32_t DeviceCount() override { return 0; }
  QString ProductName(int32_t) override { return {}; }
  int32_t MaxChannels(int32_t) override { return 2; }
  bool Supports(int32_t, const TWaveFormat&) override { return true; }
  std::unique_ptr<TWaveOutDevice> Open(int32_t id, const TWaveFormat& format, const TWindowHandle&) override {
    openedDevice = id;
    opened = format;
    return std::make_unique<TDevice>(this);
  }
  // 99 means that nothing was opened; the default output is opened as -1, so zero or -1 could not
  // serve as the mark.
  int32_t openedDevice = 99;
  TWaveFormat opened{0, 0, 0};
  QByteArray played;
};

// Writes the lowest byte first whatever the machine's byte order: Le(0x1234, 2) gives the bytes 34
// 12.
QByteArray Le(uint32_t v, int bytes) {
  QByteArray b;
  for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xFF);
  return b;
}

// A 16-bit stereo WAVE file at 22050 Hz of the samples.
QByteArray WaveFile(const QByteArray& samples) {
  // The 36 counts what follows the size field before the samples: 4 for "WAVE", 24 for the format
  // chunk and 8 for the data chunk's head. With 8 bytes of samples the field holds 44. A frame is
  // two channels of two bytes, hence the factor 4 in the byte rate.
  return "RIFF" + Le(36 + samples.size(), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(2, 2) + Le(22050, 4) +
         Le(22050 * 4, 4) + Le(4, 2) + Le(16, 2) + "data" + Le(samples.size(), 4) + samples;
}

}  // namespace

TEST(ActionSounds, AFileIsQueuedOnTheDefaultOutputAndBadFilesAreIgnored) {
  QTemporaryDir dir;
  // Two stereo frames; 0xFEDC and 0x8000 are negative as 16-bit samples, so a lost sign or a
  // rescaling would show.
  const QByteArray samples = Le(0x1234, 2) + Le(0xFEDC, 2) + Le(7, 2) + Le(0x8000, 2);
  const QByteArray wav = WaveFile(samples);
  const QString sound = dir.filePath("ring.wav"), bad = dir.filePath("bad.wav");
  QFile f(sound);
  f.open(QIODevice::WriteOnly);
  f.write(wav);
  // Closing writes the buffered bytes out before the player opens the file by its name.
  f.close();
  QFile b(bad);
  b.open(QIODevice::WriteOnly);
  b.write("no sound at all");
  b.close();

  auto output = std::make_shared<TRecordedSoundOutput>();
  const std::shared_ptr<TWaveOutput> previous = InstallWaveOutput(output);
  // The bad files go first, while the device number still has its starting value.
  ActionSound().PlayFile(bad);
  ActionSound().PlayFile(dir.filePath("missing.wav"));
  EXPECT_EQ(output->openedDevice, 99) << "nothing opened for files that are no sound";
  ActionSound().PlayFile(sound);
  InstallWaveOutput(previous);
  EXPECT_EQ(output->openedDevice, -1);
  EXPECT_EQ(output->opened.channels, 2);
  EXPECT_EQ(output->opened.rate, 22050);
  EXPECT_EQ(output->opened.bits, 16);
  // Hexadecimal text makes a failed comparison readable.
  EXPECT_EQ(output->played.toHex(), samples.toHex());
}

TEST(ActionSounds, ASoundLibraryThatCannotBeLoadedIsAWarningAndNothingPlays) {
  QTemporaryDir dir;
  const QString sound = dir.filePath("ring.wav");
  QFile f(sound);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(WaveFile(Le(0x1234, 2) + Le(0xFEDC, 2)));
  f.close();
  auto output = std::make_shared<TRecordedSoundOutput>();
  const std::shared_ptr<TWaveOutput> previous = InstallWaveOutput(output);
  // The replaced name is kept, because later tests in this process need the real library again.
  const std::string installed = ReplaceSndfileLibraryFileName("libsndfile-absent.so.1");
  TWarningCapture warnings;
  ActionSound().PlayFile(sound);
  ReplaceSndfileLibraryFileName(installed);
  InstallWaveOutput(previous);
  EXPECT_EQ(output->openedDevice, 99);
  const QString expected = QStringLiteral("The sound \"%1\" could not be played: %2")
                               .arg(sound, QStringLiteral("\"libsndfile-absent.so.1\" could not be loaded"));
  // Comparing the whole list also rules out a second warning.
  EXPECT_EQ(TWarningCapture::lines(), QStringList{expected});
}
