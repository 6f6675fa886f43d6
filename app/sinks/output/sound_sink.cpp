/*
 * Plays measurements of one or two sources through a wave output device, using a ring of buffers.
 * SourcesChanged waits for new data, and with two sources for a common time span, and
 * FillNextBuffer converts it into the next buffer of the ring. That buffer goes to the device
 * directly or stays prepared until BufferDone, called through the message window, hands it over.
 * FLastWriteBufNum and FLastPlayedBufNum track the newest buffer filled and the last one counted
 * as played. The device is closed and opened again when the sources or the chosen device change,
 * since the format depends on both.
 */
#include "sinks/output/sound_sink.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/published_class.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/custom_source.h"
#include "sinks/output/output_sample_types.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kSoundImageIndex = 370;
constexpr int32_t kSoundHelpContext = 681;
// Every change except the continuation and end-of-record flags, so present data plays at once.
constexpr uint32_t kPretendedChanges = 0x9FFFFFFF;

// In the order of preference; the channel count follows the sources.
constexpr TWaveFormat kFormats[] = {{0, 44100, 16}, {0, 44100, 8},  {0, 22050, 16},
                                    {0, 22050, 8},  {0, 11025, 16}, {0, 11025, 8}};

const void* DataOf(ISource* source) {
  auto* buffered = dynamic_cast<TCustomSource*>(source);
  return buffered ? buffered->GetDataPointer() : nullptr;
}

// The source's time window: its first sample to one period past the last; false without a rate.
bool TimeWindow(ISource* source, double& start, double& end) {
  // With a start value of 0, 100 pre-samples, 900 post-samples and 1000 Hz the window runs from
  // -0.1 to 0.9 s.
  const double fs = source->GetSampleFrequency();
  if (!(fs > 0) || !std::isfinite(fs)) return false;
  start = source->GetStartVal() - double(source->GetPreSamples()) / fs;
  end = source->GetStartVal() + double(source->GetPostSamples()) / fs;
  return std::isfinite(start) && std::isfinite(end);
}

// Rounds a sample or frame count, refusing what no buffer could hold.
bool RoundCount(double value, int64_t& count) {
  if (!std::isfinite(value) || value < 0 || value > 1e12) return false;
  count = std::llround(value);
  return true;
}
}  // namespace

TSinkWavSnd::TSinkWavSnd(IInterface* controller) : TCustomSink(controller) {
  SetNameID(KXID_SOUND_OUTPUT);
  SetDescriptionID(KXID_PLAYS_ITS_SOURCE_THROUGH_THE);
  SetHelpContext(kSoundHelpContext);
  FImageIndex = kSoundImageIndex;
  SetSupportedDataTypesSI(kAllSampleTypes);
  EventSink().SetWaitOnAll(true);
  FWindowHandle = std::make_unique<TMessageWindow>([this](const TMessage& m) -> intptr_t {
    if (m.Msg == kWaveOutDone) BufferDone(int32_t(m.WParam));
    return 0;
  });
  // The default device, id -1, is counted too, so real ids run from 0 to FWaveOutCount - 2.
  FWaveOutCount = WaveOutput().DeviceCount() + 1;
  // A device with fewer than two channels takes a single source; otherwise each of two sources
  // gets its own channel.
  SetMaxSourceCount(WaveOutput().MaxChannels(FWaveOutID) < 2 ? 1 : 2);
}

TSinkWavSnd::~TSinkWavSnd() = default;

const TPublishedClass* TSinkWavSnd::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TSinkWavSnd;
    TPublishedClass c(QString::fromLatin1(kClassName), TCustomSink::PublishedClass());
    c.Publish<T>()
        .Property(
            "WaveOutID", [](const T& s) { return s.FWaveOutID; }, [](T& s, int32_t v) { s.SetWaveOutID(v); })
        .Method("Play", &T::Play);
    return c;
  }();
  return &cls;
}

void TSinkWavSnd::CreateObjects() {
  TCustomSink::CreateObjects();
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "Play", KXID_PLAY, kUICategorySettings);
  items->SetEnabled("Play", false);
  auto* device = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "WaveOutID", KXID_OUTPUT_DEVICE, kUICategorySettings));
  if (!device) return;
  QList<int32_t> ids{-1};
  QStringList names{UIString(KXID_DEFAULT_DEVICE)};
  for (int32_t id = 0; id < FWaveOutCount - 1; ++id) {
    ids.append(id);
    names.append(WaveOutput().ProductName(id));
  }
  device->AddAttributeAllowedSet(ids);
  device->AddAttributeValueAliases(ids, names);
}

void TSinkWavSnd::BeforeDestruction() {
  // The message window goes first, so a completion message caused by closing the device no longer
  // reaches BufferDone.
  FWindowHandle.reset();
  CloseDevice();
  TCustomSink::BeforeDestruction();
}

bool TSinkWavSnd::Compatible(ISource* source) {
  return source && source->GetDomain() == dmTime && TCustomSink::Compatible(source);
}

void TSinkWavSnd::SetWaveOutID(int32_t value) {
  // An id that does not exist here, such as 2 with two devices, falls back to the default device.
  if (value < 0 || value >= FWaveOutCount - 1) value = -1;
  if (value == FWaveOutID) return;
  CloseDevice();
  FWaveOutID = value;
  SetMaxSourceCount(WaveOutput().MaxChannels(FWaveOutID) < 2 ? 1 : 2);
  if (GetSourceCount() > 0) OpenDevice();
  InterfaceItems()->Changed("WaveOutID");
}

void TSinkWavSnd::OpenDevice() {
  const int32_t n = std::min(GetSourceCount(), 2);
  if (n < 1 || !FWindowHandle) return;
  const TWaveFormat* chosen = nullptr;
  for (const TWaveFormat& f : kFormats) {
    TWaveFormat format = f;
    format.channels = n;
    if (WaveOutput().Supports(FWaveOutID, format)) {
      FWaveFormat = format;
      chosen = &f;
      break;
    }
  }
  // Without a supported format the sink stays connected but silent; a device that fails to open
  // drops the sources instead.
  if (!chosen) return;
  // PCM wave data is unsigned at 8 bits and signed at 16.
  FWaveDataType = FWaveFormat.bits == 8 ? dtUInt8 : dtInt16;
  FWaveOutHandle = WaveOutput().Open(FWaveOutID, FWaveFormat, FWindowHandle->Handle());
  if (!FWaveOutHandle) DisconnectSources();
}

void TSinkWavSnd::CloseDevice() {
  if (!FWaveOutHandle) return;
  // Unprepare refuses a queued buffer, so the queue is emptied before the flags are cleared.
  FWaveOutHandle->Reset();
  for (int32_t i = 0; i < kBufferCount; ++i) Unprepare(i);
  FWaveOutHandle.reset();
}

bool TSinkWavSnd::Unprepare(int32_t index) {
  if (!FWaveHeaderPrepared[size_t(index)]) return true;
  if (FWaveOutHandle && FWaveOutHandle->IsQueued(index)) return false;  // still playing
  FWaveHeaderPrepared[size_t(index)] = false;
  return true;
}

bool TSinkWavSnd::HandOver(int32_t index) {
  const std::vector<char>& buffer = FWaveBuffers[size_t(index)];
  return FWaveOutHandle && FWaveHeaderPrepared[size_t(index)] &&
         FWaveOutHandle->Write(index, buffer.data(), buffer.size());
}

void TSinkWavSnd::PretendLastSourceChanged() {
  const ComPtr<ISource> last = GetSource(GetSourceCount() - 1);
  if (!last) return;
  // While this is set, FillNextBuffer prepares the buffer and counts it as played without handing
  // it over, so connecting makes no sound by itself and Play can start it.
  FConnecting = true;
  EventSink().PretendChanges(QueryAs<IInterface>(last.get()).get(), kPretendedChanges);
  FConnecting = false;
}

void TSinkWavSnd::SourceConnected() {
  // The number of sources decides the channel count, so the device is closed before and reopened
  // after the change.
  CloseDevice();
  TCustomSink::SourceConnected();
  OpenDevice();
  if (GetSourceCount() > 0) PretendLastSourceChanged();
}

void TSinkWavSnd::SourceDisconnected() {
  CloseDevice();
  TCustomSink::SourceDisconnected();
  if (GetSourceCount() == 0) return;
  OpenDevice();
  PretendLastSourceChanged();
}

void TSinkWavSnd::SourcesChanged(void* sender) {
  const int32_t n = std::min(GetSourceCount(), 2);
  bool newData = false;
  // New data from one source is enough; the other then contributes the data it holds.
  for (int32_t i = 0; i < n; ++i) newData = newData || (EventSink().SourceChanges(i) & change::NewData);
  double windowStart = 0, windowEnd = 0;
  bool ready = newData && n > 0;
  // Windows of 0 to 1 s and 0.2 to 1.2 s leave 0.2 to 1 s to be played.
  if (ready && n == 2) {
    double start0 = 0, end0 = 0, start1 = 0, end1 = 0;
    ready = TimeWindow(GetSource(0).get(), start0, end0) && TimeWindow(GetSource(1).get(), start1, end1);
    windowStart = std::max(start0, start1);
    windowEnd = std::min(end0, end1);
    ready = ready && windowStart < windowEnd;  // no common time: the changes wait for the next measurement
  }
  if (ready) {
    // Cleared before filling, so a measurement that is dropped or fails is not tried again.
    EventSink().ClearChanges();
    try {
      FillNextBuffer(n, windowStart, windowEnd);
    } catch (...) {
      // A measurement that cannot be converted is not played.
    }
  }
  TCustomSink::SourcesChanged(sender);
}

bool TSinkWavSnd::FillNextBuffer(int32_t n, double windowStart, double windowEnd) {
  if (!FWaveOutHandle) return false;
  const int32_t next = (FLastWriteBufNum + 1) % kBufferCount;
  // A buffer still playing keeps its place; the dropped measurement takes none, so the next one
  // fills this buffer once it has played.
  if (!Unprepare(next)) return false;
  const double rate = FWaveFormat.rate;
  int64_t frames = 0;
  if (n == 1) {
    ISource* source = GetSource(0).get();
    const double fs = source->GetSampleFrequency();
    // 1000 samples at 10000 Hz last 0.1 s and become 4410 frames at 44100 Hz.
    if (!(fs > 0) || !RoundCount(double(source->GetDataSize()) * rate / fs, frames)) return false;
  } else if (!RoundCount((windowEnd - windowStart) * rate, frames)) {
    return false;
  }
  if (frames < 1) return false;
  const size_t sampleBytes = size_t(FWaveFormat.bits / 8);
  std::vector<char>& buffer = FWaveBuffers[size_t(next)];
  // From here a failure leaves the buffer unprepared and FLastWriteBufNum unchanged, so the next
  // measurement uses the same buffer.
  buffer.resize(size_t(frames) * size_t(n) * sampleBytes);
  std::vector<char> channel(n == 1 ? 0 : size_t(frames) * sampleBytes);
  for (int32_t i = 0; i < n; ++i) {
    ISource* source = GetSource(i).get();
    const uint32_t type = source->GetDataTypeSI();
    const char* data = static_cast<const char*>(DataOf(source));
    int64_t first = 0, count = source->GetDataSize();
    if (n == 2) {
      const double fs = source->GetSampleFrequency();
      // Time turns into an index counted from the first pre-sample: 100 pre-samples and a window
      // starting at the start value give index 100.
      if (!RoundCount(std::max(0.0, (windowStart - source->GetStartVal()) * fs + double(source->GetPreSamples())),
                      first) ||
          !RoundCount((windowEnd - windowStart) * fs, count))
        return false;
      // Rounding can point just past the data, so start and length are limited to it.
      first = std::min(first, source->GetDataSize());
      count = std::min(count, source->GetDataSize() - first);
    }
    if (!data || count < 1) return false;
    char* dest = n == 1 ? buffer.data() : channel.data();
    // Each channel is stretched or shrunk to the same number of frames, which lets sources with
    // different sample rates be interleaved in one buffer.
    if (!ConvertAndResample(data + first * DataTypeSize(type), dest, type, FWaveDataType, count, frames,
                            source->GetMinVal(), source->GetMaxVal(), kResampleAverage))
      return false;
    // Samples of both sources alternate: frame 3 of the second source lands in slot 7.
    if (n == 2)
      for (int64_t f = 0; f < frames; ++f)
        std::memcpy(&buffer[size_t(f * 2 + i) * sampleBytes], &channel[size_t(f) * sampleBytes], sampleBytes);
  }
  FLastWriteBufNum = next;
  FWaveHeaderPrepared[size_t(next)] = true;
  InterfaceItems()->SetEnabled("Play", true);
  // A buffer that follows the last played one is queued at once, behind what still plays;
  // otherwise, unless the device is idle, it waits for BufferDone.
  bool idle = true;
  for (int32_t i = 0; i < kBufferCount; ++i) idle = idle && !FWaveOutHandle->IsQueued(i);
  // Nothing playing (after a dropped or refused buffer) resumes with this one.
  if ((FLastPlayedBufNum + 1) % kBufferCount == next || idle) {
    if (FConnecting)
      FLastPlayedBufNum = next;
    else if (HandOver(next))
      FLastPlayedBufNum = next;
  }
  return true;
}

void TSinkWavSnd::BufferDone(int32_t index) {
  if (index < 0 || index >= kBufferCount) return;
  // The newest buffer stays prepared for Play.
  const int32_t finished = index == FLastWriteBufNum ? (FLastWriteBufNum + 2) % kBufferCount : index;
  // Swapping with an empty vector frees the memory, which clear() would not have to do.
  if (FWaveHeaderPrepared[size_t(finished)] && Unprepare(finished))
    std::vector<char>().swap(FWaveBuffers[size_t(finished)]);
  // Behind the newest buffer: go on with it, never with an older one that has played already.
  if (FLastPlayedBufNum != FLastWriteBufNum && FWaveOutHandle && !FWaveOutHandle->IsQueued(FLastWriteBufNum) &&
      HandOver(FLastWriteBufNum))
    FLastPlayedBufNum = FLastWriteBufNum;
}

void TSinkWavSnd::Play() {
  if (!FWaveOutHandle || !FWaveHeaderPrepared[size_t(FLastWriteBufNum)]) return;
  // Stops what is playing and empties the queue, so the newest buffer starts at once, even when it
  // was itself still queued.
  FWaveOutHandle->Reset();
  if (HandOver(FLastWriteBufNum)) FLastPlayedBufNum = FLastWriteBufNum;
}

uint32_t TSinkWavSnd::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // SetWaveOutID checks the stored id against the devices present, so a file from another computer
  // falls back to the default device if needed.
  SetWaveOutID(TIFFHelper(AIFF, AChunk).ReadLongInt("SSND", -1));
  return result;
}

uint32_t TSinkWavSnd::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper(AIFF, AChunk).WriteLongInt("SSND", FWaveOutID);
  return result;
}
