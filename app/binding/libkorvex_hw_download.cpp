// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement download of the library oscilloscope: the finished record is read, on the
// main thread or by a background read, straight into locked arrays, and each enabled channel
// gets a data set with its raw range, scaling and clipping flags.
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_channel.h"
#include "binding/libkorvex_download.h"
#include "binding/libkorvex_hw.h"

#include "arrays/array_min_max.h"
#include "arrays/kx_array.h"
#include "core/resources/detect_clipping.h"
#include "data/data_factory.h"
#include "data/data_queries.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace ss = scope_setting;

namespace {
// With the 5 ms pause below, a stop that gets no answer gives up after twenty sleeps, about 100
// ms.
constexpr int32_t kStopRounds = 20;
constexpr auto kStopRoundPause = std::chrono::milliseconds(5);
// Kept clear of bits 1, 2 and 4, which GetDataFlags may set, so the clipping bits can be ORed onto
// its result.
constexpr uint32_t kFlagClippedLow = 8, kFlagClippedHigh = 16;
constexpr int64_t kModeStream = 1;

// Relies on the integer types lying side by side in the enumeration, from vtInt8 to vtUInt64.
bool IsIntegerType(TKXVarType type) { return type >= vtInt8 && type <= vtUInt64; }
}  // namespace

// Allows one background read at a time. A record that finishes during a read is only counted;
// DownloadFinished takes one off the count and calls back here, so two records arriving meanwhile
// give two further reads, one after the other.
void TLibKorvexHW::GetChannelDataFromDeviceAsync() {
  if (FChannelDataRawDownloading) {
    ++FGetChannelDataFromDeviceAsyncPending;
    return;
  }
  // A block's time axis belongs to the settings it was measured with: built as its read starts.
  if (DeviceInBlockMode()) NewMeasurement();
  // The list is also the identity of the read: DownloadFinished and DoStop compare the job's list
  // with this member to tell the current read from an abandoned one.
  FChannelDataRawDownloading = std::make_shared<TDownloadList>(size_t(Table().ChannelCount()));
  if (auto job = PrepareDownload(FChannelDataRawDownloading))
    StartBackgroundRead(std::move(job), WindowHandle(), kMsgDownloadDone);
}

// Chooses the part of the record to read, one element type per channel and the first sample index,
// then makes the arrays. Shared by the background and the synchronous path; null when not
// connected.
std::shared_ptr<TLibKorvexDownload> TLibKorvexHW::PrepareDownload(const std::shared_ptr<TDownloadList>& list) {
  if (!GetIsConnected()) return nullptr;
  auto job = std::make_shared<TLibKorvexDownload>();
  job->Handle = FDeviceHandle;
  job->List = list;
  EnsureCommonBase();
  const ComPtr<IArrayNew> axis = CommonBase() ? CommonBase()->GetArray() : nullptr;
  // In block mode the record position is counted from the start of the time axis. With an axis
  // from -1000 to 799 and a low index of -200, reading starts at sample 800 and takes 799 + 200 +
  // 1 = 1000 samples.
  if (DeviceInBlockMode() && DataLowIndex() <= 0 && axis) {
    job->StartIndex = uint64_t(DataLowIndex() - axis->GetLow());
    job->SampleCount = uint64_t(std::max<int64_t>(axis->GetHigh() - DataLowIndex() + 1, 0));
  } else {
    job->StartIndex = 0;
    // Clamped before the cast, since a negative size would turn into a huge unsigned count.
    job->SampleCount = uint64_t(std::max<int64_t>(Value(htHW, sgDevice, ss::DataSize, -1), 0));
  }
  const int32_t channels = Table().ChannelCount();
  std::vector<TKXVarType> types(size_t(channels), vtFloat32);
  for (int32_t c = 0; c < channels; ++c) {
    types[size_t(c)] =
        RawDataTypeToVarType(LibKorvex().oscilloscope_channel_get_data_raw_type(FDeviceHandle, uint16_t(c)));
    if (types[size_t(c)] == vtUndefined) {
      // One unknown raw type and the whole record is read as converted floats.
      job->UseFloat32 = true;
      // Types already found for earlier channels are overwritten too, because UseFloat32 applies
      // to the whole job.
      std::fill(types.begin(), types.end(), vtFloat32);
      break;
    }
  }
  int64_t low = DataLowIndex();
  // Successive stream chunks continue one index line: with the counter at 0, chunks of 1000
  // samples start at 0, 1000 and 2000.
  if (FAsynchronousDataDownload && Value(htHW, sgDevice, ss::Mode, -1) == kModeStream) {
    low = FAsynchronousDataLowIndexStream;
    FAsynchronousDataLowIndexStream += int64_t(std::min<uint64_t>(job->SampleCount, uint64_t(INT64_MAX)));
  }
  // An array holds at most 2^31 - 1 samples: a longer record is not read rather than cut.
  job->Readable = job->SampleCount <= uint64_t(INT32_MAX);
  const int32_t length = job->Readable ? int32_t(job->SampleCount) : 0;
  // Disabled channels keep a null entry, which TakeChannelData skips.
  for (int32_t c = 0; c < channels && size_t(c) < list->size(); ++c)
    if (Value(htHW, sgDevice, ss::Enabled, c) != 0)
      (*list)[size_t(c)] = TKXArray::Create(types[size_t(c)], length, low);
  job->LockArrays();
  return job;
}

void TLibKorvexHW::DownloadFinished(const TMessage& message) {
  const auto job = std::static_pointer_cast<TLibKorvexDownload>(message.Payload);
  if (!job) return;
  // Done before the list is compared, so the arrays of an abandoned read are unlocked as well.
  job->ReleaseArrays();
  // A read given up earlier: its list goes with the message.
  if (!FChannelDataRawDownloading || job->List != FChannelDataRawDownloading) return;
  if (MeasurementsPending()) {
    // The move empties the downloading member. It must come before the call below, which would
    // otherwise just raise the pending count again instead of starting the next read.
    FChannelDataRawReady = std::move(FChannelDataRawDownloading);
    FChannelDataRawReadyCopied = job->Copied;
    if (FGetChannelDataFromDeviceAsyncPending > 0) {
      --FGetChannelDataFromDeviceAsyncPending;
      GetChannelDataFromDeviceAsync();
    }
    MeasurementCompleted();
  } else {
    FreeChannelDataDownloading();
    FStarted = false;
  }
}

void TLibKorvexHW::TakeData() {
  if (!GetIsConnected()) return;
  std::shared_ptr<TDownloadList> list;
  uint64_t copied = 0;
  if (FAsynchronousDataDownload) {
    // Taking the list out means a finished read is delivered once; a second call finds nothing and
    // returns.
    list = std::exchange(FChannelDataRawReady, nullptr);
    if (!list) return;
    copied = FChannelDataRawReadyCopied;
  } else {
    list = std::make_shared<TDownloadList>(size_t(Table().ChannelCount()));
    const std::shared_ptr<TLibKorvexDownload> job = PrepareDownload(list);
    if (!job) return;
    copied = job->Read();
    job->ReleaseArrays();
  }
  TakeChannelData(*list, copied);
}

// In stream mode the result depends on the pending changes: 3 with neither bit pending, 1 with
// only MeasurementCount, 7 with only CountChange, 5 with both.
uint32_t TLibKorvexHW::GetDataFlags(TSettingMask pendingChanges) const {
  if (Value(htHW, sgCur, ss::Mode, -1) != kModeStream) return 5;
  uint32_t flags = 1;
  if (!(pendingChanges & SettingBit(ss::MeasurementCount))) flags |= 2;
  if (pendingChanges & SettingBit(ss::CountChange)) flags |= 4;
  return flags;
}

void TLibKorvexHW::TakeChannelData(TDownloadList& list, uint64_t copied) {
  EnsureCommonBase();
  const uint32_t flags = GetDataFlags(CurrentSettings()->PendingChanges());
  for (size_t i = 0; i < list.size(); ++i) {
    ComPtr<IArrayNew> array = std::move(list[i]);
    TLibKorvexChannel* channel = LibKorvexChannel(int32_t(i));
    if (!array || !channel) continue;
    // A read that copied nothing is no measurement.
    if (copied == 0) {
      channel->SetNewData(nullptr, false);
      continue;
    }
    // A short read is cut to what arrived: 600 samples copied into an array starting at -200 leave
    // indexes -200 to 399.
    if (copied < uint64_t(array->GetLength()))
      array = array->SliceFromTo(array->GetLow(), array->GetLow() + int64_t(copied) - 1);
    const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr, true);
    factory->SetBase(CommonBase());
    if (CommonBase()) factory->SetTimeStamp(CommonBase()->GetTimeStamp());
    factory->SetFlags(flags);
    factory->SetArray(array);
    const TKXVarType type = array->GetElementType();
    const auto c = uint16_t(i);
    TKXDataPtr data;
    if (IsIntegerType(type)) {
      // Ranges are stored times 2^32, so 0.2 comes back as 0.19999999995; rounding to nine
      // decimals restores 0.2 before it enters the gain.
      const double range = std::round(double(Value(htHW, sgCur, ss::Range, int32_t(i))) / 4294967296.0 * 1e9) * 1e-9;
      int64_t min = 0;
      uint64_t zero = 0, max = 0;
      LibKorvex().oscilloscope_channel_get_data_raw_value_range(FDeviceHandle, c, &min, &zero, &max);
      // Without a valid raw range the samples can't be scaled, so the channel gets no data for
      // this measurement.
      if (LibKorvex().get_last_status() != 0) {
        channel->SetNewData(nullptr, false);
        continue;
      }
      if (DetectClippingEnabled()) {
        int64_t lowest = 0, highest = 0;
        RawSamplesMinMax(type, array->GetDataPointer(), array->GetLength(), lowest, highest);
        array->ReleaseDataPointer();
        factory->SetFlags(flags | (lowest == min ? kFlagClippedLow : 0) |
                          (highest == int64_t(max) ? kFlagClippedHigh : 0));
      }
      factory->SetNumeric(true);
      factory->SetRanged(true);
      factory->SetUnit(QStringLiteral("?"));
      factory->SetMin(double(min));
      factory->SetMax(double(max));
      double top = double(max);
      // When the largest code lies one step below full scale, the span is extended by that step.
      // With zero 128, maximum 255 and range 1, top is 256, gain 1/128 and offset -1, so raw 192
      // becomes 0.5.
      if (!LibKorvex().oscilloscope_channel_is_range_max_reachable(FDeviceHandle, c)) top += 1;
      const double span = top - double(zero);
      const double gain = span != 0 ? range / span : 1;
      data = ScaleData(factory->Build(), gain, -double(zero) * gain, channel->DownloadUnit());
    } else if (type == vtFloat32 || type == vtFloat64) {
      double min = 0, max = 0;
      // Float samples are already converted by the library, so they take its value range and the
      // channel's unit without ScaleData.
      LibKorvex().oscilloscope_channel_get_data_value_range(FDeviceHandle, c, &min, &max);
      factory->SetNumeric(true);
      factory->SetRanged(true);
      factory->SetUnit(channel->DownloadUnit());
      factory->SetMin(min);
      factory->SetMax(max);
      data = factory->Build();
    } else {
      factory->SetNumeric(false);
      factory->SetRanged(false);
      data = factory->Build();
    }
    // Follows after the data set is built, whose gain uses the range the measurement was made
    // with.
    FollowAutoRanging(channel, int32_t(i));
    channel->SetNewData(data, false);
  }
}

// The device ranged by itself: its range is taken when it lies within the channel's bounds;
// otherwise, or when ranging was switched off meanwhile, the range is sent again.
void TLibKorvexHW::FollowAutoRanging(TLibKorvexChannel* channel, int32_t index) {
  constexpr TSettingIndex kRange = 8, kAutoRanging = 11;
  // Judged by the settings of this measurement; the next settings, checked below, tell whether
  // ranging is still on.
  if (Value(htHW, sgCur, kAutoRanging, index) == 0) return;
  if (Value(htHW, sgNext, kAutoRanging, index) != 0) {
    const double range = LibKorvex().oscilloscope_channel_get_range(FDeviceHandle, uint16_t(index));
    if (std::isfinite(range) && range >= channel->AutoRangeMin() && range <= channel->AutoRangeMax()) {
      // The flag brackets the store so that this range change counts as made by auto ranging.
      SetRangeChangeByAutoRanging(true);
      PutNextValue(kRange, index, int64_t(std::llround(range * 4294967296.0)));
      SetRangeChangeByAutoRanging(false);
      return;
    }
  }
  // Also reached when the reported range is not a finite number.
  Table().ChangeSet(index, htHW, sgNext) |= SettingBit(kRange);
  Table().ChangeSet(index, htHW, sgDevice) |= SettingBit(kRange);
}

// Takes messages from the hidden window's queue itself, since it blocks the thread that would
// dispatch them. True once a data-ready event or the end of the current read is seen; on a timeout
// outside a disconnect it returns false and the read stays under way.
bool TLibKorvexHW::DoStop() {
  if (!FAsynchronousDataDownload) return TValidHWKXData::DoStop();
  if (!FChannelDataRawDownloading || !FWindow) return false;
  bool result = false;
  for (int32_t round = 0; round < kStopRounds && !result; ++round) {
    while (std::optional<TMessage> event = FWindow->TakeMessage(kMsgEvent)) {
      switch (event->WParam) {
        // Consumed without HandleEvent: here the event only ends the wait.
        case KORVEX_HW_EVENT_DATA_READY: result = true; break;
        case KORVEX_HW_EVENT_TRIGGERED:
        case KORVEX_HW_EVENT_RADIO_LINK_FAILURE: break;
        default: HandleEvent(uint32_t(event->WParam), uint32_t(event->LParam)); break;
      }
    }
    while (std::optional<TMessage> done = FWindow->TakeMessage(kMsgDownloadDone)) {
      const auto job = std::static_pointer_cast<TLibKorvexDownload>(done->Payload);
      if (!job) continue;
      job->ReleaseArrays();
      // The end of an abandoned read says nothing about the current one, so the wait goes on.
      if (job->List != FChannelDataRawDownloading) continue;
      FreeChannelDataDownloading();
      result = true;
    }
    if (!result) std::this_thread::sleep_for(kStopRoundPause);
  }
  if (!result && FInDisconnect) {
    // The read runs on; its message will find a foreign list and free it.
    FChannelDataRawDownloading.reset();
    result = true;
  }
  return result;
}
