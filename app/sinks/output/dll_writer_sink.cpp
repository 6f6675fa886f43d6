/*
 * Forwards what happens at the sink's inputs to functions exported by a plug-in. Connecting a
 * source reports the new count and its sample format, then pretends changes so that SourceChanged
 * sends the remaining settings and the data already there. SourceChanged passes settings before
 * samples: it asks the plug-in for a buffer, copies the block into it and reports it as ready.
 */
#include "sinks/output/dll_writer_sink.h"

#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "signals/custom_source.h"
#include "sinks/output/output_sample_types.h"
#include "sinks/output/writer_plugin.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr int32_t kWriterImageIndex = 362;
constexpr int32_t kMaxSources = 32;

namespace setting {
constexpr uint32_t SourceCount = 1, SampleFormat = 2, MinVal = 4, MaxVal = 8, SampleFrequency = 16, Resolution = 32,
                   NewRecord = 64;
}

// Bytes per sample, plus 0x300 for floating-point and 0x200 for signed integer samples.
uint32_t SampleFormat(uint32_t type) {
  // A 16-bit signed sample gives 0x202, a 32-bit float 0x304 and an unsigned byte 1.
  const uint32_t size = uint32_t(DataTypeSize(type));
  if (type & dtFloatMask) return size + 0x300;
  if ((type & dtIntegerMask) && !(type & dtUnsignedMask)) return size + 0x200;
  return size;
}
}  // namespace

TSinkDLLWriter::TSinkDLLWriter(IInterface* controller) : TCustomSink(controller) {
  SetNameID(KXID_DLL_WRITER);
  SetDescriptionID(KXID_PASSES_THE_DATA_OF_ITS);
  FImageIndex = kWriterImageIndex;
  SetSupportedDataTypesSI(kAllSampleTypes);
  SetMaxSourceCount(kMaxSources);
  EventSink().SetWaitOnAll(false);
  FPlugin = std::make_unique<TWriterPlugin>();
}

TSinkDLLWriter::~TSinkDLLWriter() = default;

void TSinkDLLWriter::NewSetting(int32_t nSource, uint32_t dwSetting, double rValue) {
  if (FPlugin) FPlugin->Exports().NewSetting(nSource, dwSetting, rValue);
}

void TSinkDLLWriter::SourceConnected() {
  NewSetting(-1, setting::SourceCount, GetSourceCount());
  TCustomSink::SourceConnected();
  const int32_t last = GetSourceCount() - 1;
  const ComPtr<ISource> source = GetSource(last);
  if (!source) return;
  NewSetting(last, setting::SampleFormat, SampleFormat(source->GetDataTypeSI()));
  // Leaving out ContinuationPart makes SourceChanged treat the present data as the start of a new
  // record.
  EventSink().PretendChanges(QueryAs<IInterface>(source.get()).get(), ~change::ContinuationPart);
}

void TSinkDLLWriter::DisconnectingSource(int32_t index) {
  // Count and index share one number: removing index 1 of three sources sends 2 + 256 = 258. With
  // at most 32 sources the count stays below 256, so the two can be told apart.
  NewSetting(-1, setting::SourceCount, (GetSourceCount() - 1) + 256.0 * index);
  TCustomSink::DisconnectingSource(index);
}

void TSinkDLLWriter::SourceChanged(ISource* source, uint32_t changes) {
  TCustomSink::SourceChanged(source, changes);
  constexpr uint32_t kWanted =
      change::OutputRange | change::SampleFrequency | change::Resolution | change::NewData | change::ContinuationPart;
  const int32_t i = IndexOfSource(source);
  if (!(changes & kWanted) || i < 0 || !FPlugin) return;
  if (changes & change::OutputRange) {
    NewSetting(i, setting::MinVal, source->GetMinVal());
    NewSetting(i, setting::MaxVal, source->GetMaxVal());
  }
  if (changes & change::SampleFrequency) NewSetting(i, setting::SampleFrequency, source->GetSampleFrequency());
  if (changes & change::Resolution) NewSetting(i, setting::Resolution, source->GetResolution());
  if (!(changes & change::NewData)) return;
  if (!(changes & change::ContinuationPart)) NewSetting(i, setting::NewRecord, 0);
  auto* buffered = dynamic_cast<TCustomSource*>(source);
  const char* samples = buffered ? static_cast<const char*>(buffered->GetDataPointer()) : nullptr;
  const uint64_t bytes =
      uint64_t(std::max<int64_t>(source->GetDataSize(), 0)) * uint64_t(DataTypeSize(source->GetDataTypeSI()));
  // The plug-in counts in 32 bits: a larger block is skipped as if the plug-in had declined it.
  if ((!samples && bytes > 0) || bytes > std::numeric_limits<uint32_t>::max()) return;
  uint32_t size = uint32_t(bytes);
  // The size goes in as the bytes on offer and may come back changed; null means the plug-in
  // declines the block.
  void* buffer = FPlugin->Exports().GetDataPointer(i, &size);
  if (!buffer) return;
  // A larger reply is cut to the bytes of the block, so the copy reads no further than that.
  size = std::min(size, uint32_t(bytes));
  if (size) std::memcpy(buffer, samples, size);
  FPlugin->Exports().DataReady(i, buffer, size);
}
