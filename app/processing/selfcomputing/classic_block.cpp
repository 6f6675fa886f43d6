/*
 * Gives single-output blocks the steps they share: resizing their buffer with notice to output and
 * block, taking over a new source, and reaching its raw samples.
 */
#include "processing/selfcomputing/classic_block.h"

#include "processing/processing_block_constants.h"
#include "signals/outputs.h"
#include "signals/save_options.h"

#include <algorithm>

bool TOutputBuffer::Resize(TCustomMIMO* block, TCustomOutput* output, int64_t size) {
  size = std::max<int64_t>(size, 0);
  if (size != Size()) {
    // Resizing can move the samples, so a pointer taken from Pointer() before must be fetched
    // again.
    FData.resize(size_t(size));
    output->Changed(change::DataSize);
    block->Changed(change::DataSize);
  }
  return true;
}

void TBufferedMIMO::ConnectClassicSource(bool copyDomain) {
  const ComPtr<ISource> source = GetSource(0);
  if (copyDomain) GetOutputObj(0)->SetDomain(source->GetDomain());
  // The domain is set before the replay, because the replay already makes the block compute.
  EventSink().PretendChanges(source.get(), kAllButContinuation);
  TCustomMIMO::SourceConnected();
}

const void* SourceDataPointer(ISource* source) {
  auto* buffer = dynamic_cast<TCustomSource*>(source);
  return buffer ? buffer->GetDataPointer() : nullptr;
}

uint32_t RecomputableSaveOptions(uint32_t options, bool hasSource) {
  return OptionsForRecomputedOutputs(options, hasSource);
}
