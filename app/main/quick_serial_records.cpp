#include "main/quick_serial_records.h"

#include "decoders/serial/serial_types.h"
#include "decoders/uart/serial_analyzer_block.h"
#include "decoders/uart/serial_decoder_worker.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Start bit, data bits, parity, address bit and stop bits, in seconds.
double WordDuration(const TWorkerSerialDecoder& w) {
  const double bits = 1 + w.DataBitCount() + (w.ParityKind() != spNone ? 1 : 0) + (w.Multidrop() ? 1 : 0) +
                      kSerialStopBitLengths[w.StopBitKind()];
  return bits / w.Baudrate();
}

}  // namespace

void LengthenRecordsForSerialWords(IInstrument* instrument, const std::vector<ComPtr<ISink>>& analyzers) {
  const ComPtr<IInstrumentSettings> next = instrument ? instrument->GetNextInstrumentSettings() : nullptr;
  if (!next || next->GetMode() != mmBlock) return;
  double longest = 0;
  for (const ComPtr<ISink>& sink : analyzers)
    if (const auto* analyzer = dynamic_cast<TIOSerialAnalyzer*>(sink.get()))
      longest = std::max(longest, WordDuration(*analyzer->SerialWorker()));
  const double samples = std::ceil(kQuickSerialRecordWords * longest * next->GetSampleFrequency());
  if (!(samples > double(next->GetDataSize()))) return;
  next->SetDataSize(TDataSize(std::min(samples, double(next->GetDataSizeMax()))));
}
