// SPDX-License-Identifier: GPL-3.0-or-later
// The system's sound output through ALSA: the playback devices the library lists plus its default
// device. Each open device plays its queue on a thread of its own, as the sound system's driver
// would, and posts the completions to the owner's message window on the main thread.

#include "sinks/output/wave_output.h"

namespace {
// Without a sound library there are no outputs; even the default one cannot be opened.
class TNoWaveOutput : public TWaveOutput {
 public:
  int32_t DeviceCount() override { return 0; }
  QString ProductName(int32_t) override { return QString(); }
  int32_t MaxChannels(int32_t) override { return 0; }
  bool Supports(int32_t, const TWaveFormat&) override { return false; }
  // The same null that a failed open of a real device gives, so callers need one check for both.
  std::unique_ptr<TWaveOutDevice> Open(int32_t, const TWaveFormat&, const TWindowHandle&) override { return nullptr; }
};
}  // namespace

#ifdef LUMETRA_HAVE_ALSA

#include "sinks/output/alsa_library.h"

#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kMaxProductName = 32;
constexpr snd_pcm_uframes_t kWriteFrames = 1024;  // bounds how long Reset waits for the player

// The close function is known only after the library is loaded, so each handle carries its pointer
// along. unique_ptr does not call it for a null handle.
struct TPcmCloser {
  decltype(&::snd_pcm_close) close;
  void operator()(snd_pcm_t* pcm) const { close(pcm); }
};
using TPcm = std::unique_ptr<snd_pcm_t, TPcmCloser>;

// Opened without blocking, so a device in use fails at once instead of holding up the caller. Play
// switches the handle to blocking writes later.
TPcm OpenPcm(const TAlsaLibrary& alsa, const QByteArray& name) {
  snd_pcm_t* pcm = nullptr;
  if (alsa.pcm_open(&pcm, name.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return TPcm(nullptr, {alsa.pcm_close});
  return TPcm(pcm, {alsa.pcm_close});
}

// Room for one set of hardware parameters, whose size only the library knows.
class THwParams {
 public:
  explicit THwParams(const TAlsaLibrary& alsa) : FBytes(std::make_unique<char[]>(alsa.pcm_hw_params_sizeof())) {}
  snd_pcm_hw_params_t* get() const { return reinterpret_cast<snd_pcm_hw_params_t*>(FBytes.get()); }

 private:
  std::unique_ptr<char[]> FBytes;
};

// 8-bit samples are unsigned; every other width is treated as signed 16-bit little endian.
snd_pcm_format_t PcmFormat(int32_t bits) { return bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE; }

// Fills params with the device's full space; false when the device cannot be asked.
bool AnyParams(const TAlsaLibrary& alsa, snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  return alsa.pcm_hw_params_any(pcm, params) >= 0 &&
         alsa.pcm_hw_params_test_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0;
}

// Narrows the full parameter space one property at a time and fails at the first the device cannot
// meet. Nothing is applied to the device yet, so Supports can use this as a plain question. The
// final 0 asks for the exact rate: 44100 fails where only 48000 is offered.
bool Restrict(const TAlsaLibrary& alsa, snd_pcm_t* pcm, snd_pcm_hw_params_t* params, const TWaveFormat& f) {
  return AnyParams(alsa, pcm, params) &&
         alsa.pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
         alsa.pcm_hw_params_set_format(pcm, params, PcmFormat(f.bits)) >= 0 &&
         alsa.pcm_hw_params_set_channels(pcm, params, unsigned(f.channels)) >= 0 &&
         alsa.pcm_hw_params_set_rate(pcm, params, unsigned(f.rate), 0) >= 0;
}

// FMutex guards the queue and both flags. The player thread alone touches the sound handle once it
// runs, and it releases the mutex while it writes.
class TAlsaDevice : public TWaveOutDevice {
 public:
  TAlsaDevice(const TAlsaLibrary& alsa, TPcm pcm, const TWaveFormat& format, TWindowHandle notify)
      : FAlsa(alsa),
        FPcm(std::move(pcm)),
        FFrameBytes(size_t(format.channels) * size_t(format.bits / 8)),
        FNotify(std::move(notify)) {
    // Started in the body, when all members are initialised, because Play uses them at once.
    FPlayer = std::thread([this] { Play(); });
  }
  // Buffers still queued are dropped without a completion message. The lock must be released
  // before the join, since the player needs it to see FStop. The handle is closed after the join,
  // when the members are destroyed.
  ~TAlsaDevice() override {
    {
      std::lock_guard lock(FMutex);
      FStop = true;
      FQueue.clear();
    }
    FWake.notify_all();
    FPlayer.join();
  }

  // Only the pointer is queued, so the caller's memory must stay valid until the completion for
  // the tag is posted, or until Reset or the destructor has returned.
  bool Write(int32_t tag, const void* data, size_t bytes) override {
    {
      std::lock_guard lock(FMutex);
      FQueue.push_back({tag, static_cast<const char*>(data), bytes});
    }
    FWake.notify_all();
    return true;
  }
  // The buffer being played counts as queued too, as it leaves the queue only after its last
  // frames are written.
  bool IsQueued(int32_t tag) override {
    std::lock_guard lock(FMutex);
    return std::any_of(FQueue.begin(), FQueue.end(), [tag](const TBuffer& b) { return b.tag == tag; });
  }
  // Blocks until the player has dropped the sound and posted a completion for every queued buffer.
  // A write under way finishes first; 1024 frames last about 23 ms at 44100 Hz. The player thread
  // must not call this, as it would wait for itself.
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
    // From here on a write waits for room in the device, which paces the loop.
    FAlsa.pcm_nonblock(FPcm.get(), 0);
    while (!FStop) {
      if (FAbort) {
        FAlsa.pcm_drop(FPcm.get());
        // A dropped stream accepts no writes until it is prepared again.
        FAlsa.pcm_prepare(FPcm.get());
        for (const TBuffer& b : FQueue) PostMessage(FNotify, kWaveOutDone, uint64_t(b.tag));
        FQueue.clear();
        FAbort = false;
        FIdle.notify_all();
        continue;
      }
      if (FQueue.empty()) {
        // The wait can end without cause, so the loop starts over and checks all conditions again.
        FWake.wait(lock);
        continue;
      }
      TBuffer& b = FQueue.front();
      // With 4-byte frames a buffer of 10000 bytes holds 2500 frames and goes out as 1024, 1024
      // and 452.
      const size_t frames = std::min<size_t>(b.bytes / FFrameBytes, kWriteFrames);
      const char* data = b.data;
      // Write, IsQueued and Reset can take the lock during the blocking write. The pointer and the
      // count were copied before, since the queue may be cleared meanwhile.
      lock.unlock();
      snd_pcm_sframes_t written = frames ? FAlsa.pcm_writei(FPcm.get(), data, frames) : 0;
      // After an underrun or a suspend that could be recovered, 0 frames count as written and the
      // same data are tried again. If recovery fails the frames count as played, so the queue
      // still runs out and its completions arrive.
      if (written < 0) written = FAlsa.pcm_recover(FPcm.get(), int(written), 1) < 0 ? snd_pcm_sframes_t(frames) : 0;
      lock.lock();
      // The queue may have changed while unlocked. On an abort the buffer is still there and gets
      // its completion at the top of the loop.
      if (FAbort || FStop || FQueue.empty()) continue;
      TBuffer& front = FQueue.front();
      const size_t done = std::min(front.bytes, size_t(written) * FFrameBytes);
      front.data += done;
      front.bytes -= done;
      // A rest smaller than one frame cannot be played and ends the buffer: of 4099 bytes, 4096
      // are written and 3 dropped. An empty buffer completes at once in the same way.
      if (front.bytes < FFrameBytes) {
        PostMessage(FNotify, kWaveOutDone, uint64_t(front.tag));
        FQueue.pop_front();
      }
    }
  }

  const TAlsaLibrary& FAlsa;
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
  // The list is read once, so devices that appear later are missing from it. If the query fails it
  // stays empty, and the default device can still be opened.
  explicit TAlsaOutput(const TAlsaLibrary& alsa) : FAlsa(alsa) {
    void** hints = nullptr;
    if (FAlsa.device_name_hint(-1, "pcm", &hints) < 0) return;
    for (void** h = hints; *h; ++h) {
      char* name = FAlsa.device_name_get_hint(*h, "NAME");
      char* desc = FAlsa.device_name_get_hint(*h, "DESC");
      char* io = FAlsa.device_name_get_hint(*h, "IOID");
      // ALSA gives no IOID for a device that both plays and records.
      const bool playback = !io || QByteArray(io) == "Output";
      // "default" is not listed because NameOf yields it for any id outside the list. Names and
      // titles are appended together and share their index.
      if (name && playback && QByteArray(name) != "default") {
        FNames.append(QByteArray(name));
        // The description may span several lines; the first serves as the title.
        const QString title = QString::fromLocal8Bit(desc ? desc : name).section(QLatin1Char('\n'), 0, 0);
        FProducts.append(title.left(int(kMaxProductName)));
      }
      // The library allocates these strings for the caller to free; a null is fine here.
      free(name);
      free(desc);
      free(io);
    }
    FAlsa.device_name_free_hint(hints);
  }

  int32_t DeviceCount() override { return int32_t(FNames.size()); }
  QString ProductName(int32_t id) override { return Valid(id) ? FProducts[id] : QString(); }
  // Opens the device for the duration of the call, so one in use by another program may report 0.
  // More than two channels are reported as 2.
  int32_t MaxChannels(int32_t id) override {
    TPcm pcm = OpenPcm(FAlsa, NameOf(id));
    const THwParams params(FAlsa);
    unsigned channels = 0;
    if (!pcm || !AnyParams(FAlsa, pcm.get(), params.get()) ||
        FAlsa.pcm_hw_params_get_channels_max(params.get(), &channels) < 0)
      return 0;
    return int32_t(std::min(channels, 2u));
  }
  bool Supports(int32_t id, const TWaveFormat& format) override {
    TPcm pcm = OpenPcm(FAlsa, NameOf(id));
    const THwParams params(FAlsa);
    return pcm && Restrict(FAlsa, pcm.get(), params.get(), format);
  }
  std::unique_ptr<TWaveOutDevice> Open(int32_t id, const TWaveFormat& format, const TWindowHandle& notify) override {
    TPcm pcm = OpenPcm(FAlsa, NameOf(id));
    const THwParams params(FAlsa);
    // pcm_hw_params is the step that applies the chosen parameters to the device, so it has to
    // precede the prepare.
    if (!pcm || !Restrict(FAlsa, pcm.get(), params.get(), format) || FAlsa.pcm_hw_params(pcm.get(), params.get()) < 0 ||
        FAlsa.pcm_prepare(pcm.get()) < 0)
      return nullptr;
    return std::make_unique<TAlsaDevice>(FAlsa, std::move(pcm), format, notify);
  }

 private:
  bool Valid(int32_t id) const { return id >= 0 && id < FNames.size(); }
  // An id such as -1 selects the default device.
  QByteArray NameOf(int32_t id) const { return Valid(id) ? FNames[id] : QByteArrayLiteral("default"); }

  const TAlsaLibrary& FAlsa;
  QList<QByteArray> FNames;
  QStringList FProducts;
};

}  // namespace

std::shared_ptr<TWaveOutput> SystemWaveOutput() {
  QString error;
  const TAlsaLibrary* alsa = LoadAlsaLibrary(error);
  // This result is not kept, so a later call asks for the library again. The static below is
  // reached only after a successful load.
  if (!alsa) return std::make_shared<TNoWaveOutput>();
  static const std::shared_ptr<TWaveOutput> output = std::make_shared<TAlsaOutput>(*alsa);
  return output;
}

std::string ReplaceSoundLibraryFileName(std::string fileName) {
  return ReplaceAlsaLibraryFileName(std::move(fileName));
}

#else

std::shared_ptr<TWaveOutput> SystemWaveOutput() {
  static const std::shared_ptr<TWaveOutput> output = std::make_shared<TNoWaveOutput>();
  return output;
}

// There is no library to rename, so the given name comes straight back.
std::string ReplaceSoundLibraryFileName(std::string fileName) { return fileName; }

#endif
