#include "instrumentmanager/actions/action_sounds.h"

#include "core/platform/message_queue.h"
#include "instrumentmanager/actions/sndfile_library.h"
#include "sinks/output/wave_output.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// One sound at a time: a new one cuts the one that plays.
class TSystemActionSound : public TActionSound {
 public:
  void PlayFile(const QString& fileName) override {
    Stop();
    QString loadError;
    const TSndfileLibrary* sndfile = LoadSndfileLibrary(loadError);
    if (!sndfile) {
      qWarning("The sound \"%s\" could not be played: %s", qUtf8Printable(fileName), qUtf8Printable(loadError));
      return;
    }
    SF_INFO info{};
    SNDFILE* file = sndfile->open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    if (!file) return;
    std::vector<int16_t> samples;
    if (info.frames > 0 && info.channels > 0 && info.frames < (int64_t(1) << 31) / info.channels) {
      samples.resize(size_t(info.frames * info.channels));
      samples.resize(size_t(sndfile->readf_short(file, samples.data(), info.frames) * info.channels));
    }
    sndfile->close(file);
    if (samples.empty()) return;
    FSamples = std::move(samples);
    FWindow = std::make_unique<TMessageWindow>([this](const TMessage& message) -> intptr_t {
      if (message.Msg == kWaveOutDone) QTimer::singleShot(0, qApp, [this] { Stop(); });
      return 0;
    });
    FDevice = WaveOutput().Open(-1, TWaveFormat{info.channels, info.samplerate, 16}, FWindow->Handle());
    if (!FDevice || !FDevice->Write(1, FSamples.data(), FSamples.size() * sizeof(int16_t))) Stop();
  }
  void PlaySystemSound() override { QApplication::beep(); }

 private:
  void Stop() {
    if (FDevice) FDevice->Reset();
    FDevice.reset();
    FWindow.reset();
    FSamples.clear();
  }

  std::vector<int16_t> FSamples;
  std::unique_ptr<TMessageWindow> FWindow;
  std::unique_ptr<TWaveOutDevice> FDevice;
};

}  // namespace

TActionSound& ActionSound() {
  static TSystemActionSound sound;
  return sound;
}

QStringList SoundFilenames(const QStringList& dataFolders) {
  QStringList files;
  const QStringList pattern{QStringLiteral("*.wav")};
  for (const QString& folder : dataFolders) {
    const QDir sounds(QDir(folder).filePath(QStringLiteral("sounds")));
    if (!sounds.exists()) continue;
    QStringList folders{sounds.path()};
    for (const QString& sub : sounds.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) folders << sounds.filePath(sub);
    for (const QString& f : folders) {
      const QDir dir(f);
      for (const QString& name : dir.entryList(pattern, QDir::Files)) files << dir.filePath(name);
    }
  }
  files.sort();
  files.removeDuplicates();
  return files;
}

QStringList SoundFilenames() {
  return SoundFilenames(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
}
