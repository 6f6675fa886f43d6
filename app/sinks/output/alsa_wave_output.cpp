// The system's sound output through ALSA: the playback devices the library lists plus its default
// device. Each open device plays its queue on a thread of its own, as the sound system's driver
// would, and posts the completions to the owner's message window on the main thread.

#include "sinks/output/wave_output.h"

#ifdef LUMETRA_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kMaxProductName = 32;
constexpr snd_pcm_uframes_t kWriteFrames = 1024;  // bounds how long Reset waits for the player

struct TPcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using TPcm = std::unique_ptr<snd_pcm_t, TPcmCloser>;

TPcm OpenPcm(const QByteArray& name) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, name.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return {};
  return TPcm(pcm);
}

snd_pcm_format_t PcmFormat(int32_t bits) { return bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE; }

// Fills params with the device's full space; false when the device cannot be asked.
bool AnyParams(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  return snd_pcm_hw_params_any(pcm, params) >= 0 &&
         snd_pcm_hw_params_test_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0;
}

bool Restrict(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, const TWaveFormat& f) {
  return AnyParams(pcm, params) && snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
         snd_pcm_hw_params_set_format(pcm, params, PcmFormat(f.bits)) >= 0 &&
         snd_pcm_hw_params_set_channels(pcm, params, unsigned(f.channels)) >= 0 &&
         snd_pcm_hw_params_set_rate(pcm, params, unsigned(f.rate), 0) >= 0;
}

class TAlsaDevice : public TWaveOutDevice {
 public:
  TAlsaDevice(TPcm pcm, const TWaveFormat& format, TWindowHandle notify)
      : FPcm(std::move(pcm)),
        FFrameBytes(size_t(format.channels) * size_t(format.bits / 8)),
        FNotify(std::move(notify)) {
    FPlayer = std::thread([this] { Play(); });
  }
  ~TAlsaDevice() override {
    {
      std::lock_guard lock(FMutex);
      FStop = true;
      FQueue.clear();
    }
    FWake.notify_all();
    FPlayer.join();
  }

  bool Write(int32_t tag, const void* data, size_t bytes) override {
    {
      std::lock_guard lock(FMutex);
      FQueue.push_back({tag, static_cast<const char*>(data), bytes});
    }
    FWake.notify_all();
    return true;
  }
  bool IsQueued(int32_t tag) override {
    std::lock_guard lock(FMutex);
    return std::any_of(FQueue.begin(), FQueue.end(), [tag](const TBuffer& b) { return b.tag == tag; });
  }
  void Reset() override {
    std::unique_lock lock(FMutex);
    FAbort = true;
    FWake.notify_all();
    FIdle.wait(lock, [this] { return !FAbort; });
  }

 private:
  struct TBuffer {
    int32_t tag;
    const char* data;
    size_t bytes;
  };

  void Play() {
    std::unique_lock lock(FMutex);
    snd_pcm_nonblock(FPcm.get(), 0);
    while (!FStop) {
      if (FAbort) {
        snd_pcm_drop(FPcm.get());
        snd_pcm_prepare(FPcm.get());
        for (const TBuffer& b : FQueue) PostMessage(FNotify, kWaveOutDone, uint64_t(b.tag));
        FQueue.clear();
        FAbort = false;
        FIdle.notify_all();
        continue;
      }
      if (FQueue.empty()) {
        FWake.wait(lock);
        continue;
      }
      TBuffer& b = FQueue.front();
      const size_t frames = std::min<size_t>(b.bytes / FFrameBytes, kWriteFrames);
      const char* data = b.data;
      lock.unlock();
      snd_pcm_sframes_t written = frames ? snd_pcm_writei(FPcm.get(), data, frames) : 0;
      if (written < 0) written = snd_pcm_recover(FPcm.get(), int(written), 1) < 0 ? snd_pcm_sframes_t(frames) : 0;
      lock.lock();
      if (FAbort || FStop || FQueue.empty()) continue;
      TBuffer& front = FQueue.front();
      const size_t done = std::min(front.bytes, size_t(written) * FFrameBytes);
      front.data += done;
      front.bytes -= done;
      if (front.bytes < FFrameBytes) {
        PostMessage(FNotify, kWaveOutDone, uint64_t(front.tag));
        FQueue.pop_front();
      }
    }
  }

  TPcm FPcm;
  const size_t FFrameBytes;
  const TWindowHandle FNotify;
  std::mutex FMutex;
  std::condition_variable FWake, FIdle;
  std::deque<TBuffer> FQueue;
  bool FAbort = false;
  bool FStop = false;
  std::thread FPlayer;
};

class TAlsaOutput : public TWaveOutput {
 public:
  TAlsaOutput() {
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) return;
    for (void** h = hints; *h; ++h) {
      char* name = snd_device_name_get_hint(*h, "NAME");
      char* desc = snd_device_name_get_hint(*h, "DESC");
      char* io = snd_device_name_get_hint(*h, "IOID");
      const bool playback = !io || QByteArray(io) == "Output";
      if (name && playback && QByteArray(name) != "default") {
        FNames.append(QByteArray(name));
        const QString title = QString::fromLocal8Bit(desc ? desc : name).section(QLatin1Char('\n'), 0, 0);
        FProducts.append(title.left(int(kMaxProductName)));
      }
      free(name);
      free(desc);
      free(io);
    }
    snd_device_name_free_hint(hints);
  }

  int32_t DeviceCount() override { return int32_t(FNames.size()); }
  QString ProductName(int32_t id) override { return Valid(id) ? FProducts[id] : QString(); }
  int32_t MaxChannels(int32_t id) override {
    TPcm pcm = OpenPcm(NameOf(id));
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    unsigned channels = 0;
    if (!pcm || !AnyParams(pcm.get(), params) || snd_pcm_hw_params_get_channels_max(params, &channels) < 0) return 0;
    return int32_t(std::min(channels, 2u));
  }
  bool Supports(int32_t id, const TWaveFormat& format) override {
    TPcm pcm = OpenPcm(NameOf(id));
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    return pcm && Restrict(pcm.get(), params, format);
  }
  std::unique_ptr<TWaveOutDevice> Open(int32_t id, const TWaveFormat& format, const TWindowHandle& notify) override {
    TPcm pcm = OpenPcm(NameOf(id));
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    if (!pcm || !Restrict(pcm.get(), params, format) || snd_pcm_hw_params(pcm.get(), params) < 0 ||
        snd_pcm_prepare(pcm.get()) < 0)
      return nullptr;
    return std::make_unique<TAlsaDevice>(std::move(pcm), format, notify);
  }

 private:
  bool Valid(int32_t id) const { return id >= 0 && id < FNames.size(); }
  QByteArray NameOf(int32_t id) const { return Valid(id) ? FNames[id] : QByteArrayLiteral("default"); }

  QList<QByteArray> FNames;
  QStringList FProducts;
};

}  // namespace

std::shared_ptr<TWaveOutput> SystemWaveOutput() {
  static const std::shared_ptr<TWaveOutput> output = std::make_shared<TAlsaOutput>();
  return output;
}

#else

namespace {
// A build without a sound library has no outputs; even the default one cannot be opened.
class TNoWaveOutput : public TWaveOutput {
 public:
  int32_t DeviceCount() override { return 0; }
  QString ProductName(int32_t) override { return QString(); }
  int32_t MaxChannels(int32_t) override { return 0; }
  bool Supports(int32_t, const TWaveFormat&) override { return false; }
  std::unique_ptr<TWaveOutDevice> Open(int32_t, const TWaveFormat&, const TWindowHandle&) override { return nullptr; }
};
}  // namespace

std::shared_ptr<TWaveOutput> SystemWaveOutput() {
  static const std::shared_ptr<TWaveOutput> output = std::make_shared<TNoWaveOutput>();
  return output;
}

#endif
