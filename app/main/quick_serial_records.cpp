#include "main/quick_serial_records.h"

#include "decoders/serial/serial_types.h"
#include "decoders/uart/serial_analyzer_block.h"
#include "decoders/uart/serial_decoder_worker.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/source_sink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeastSamplesPerBit = 16;

// Start bit, data bits, parity, address bit and stop bits, in seconds.
double WordDuration(const TWorkerSerialDecoder& w) {
  const double bits = 1 + w.DataBitCount() + (w.ParityKind() != spNone ? 1 : 0) + (w.Multidrop() ? 1 : 0) +
                      kSerialStopBitLengths[w.StopBitKind()];
  return bits / w.Baudrate();
}

// Whether the analyzer decodes a channel the instrument triggers on.
bool DecodesATriggerChannel(IInstrument* instrument, TIOSerialAnalyzer& analyzer) {
  const auto trigger = QueryAs<IInstrumentTrigger>(instrument);
  const ComPtr<IInstrumentTriggerSettings> settings = trigger ? trigger->GetNextSettings() : nullptr;
  if (!settings || analyzer.GetSourceCount() == 0) return false;
  const int64_t sources = settings->GetSourceOR() | settings->GetSourceAND();
  const ComPtr<ISource> line = analyzer.GetSource(0);
  for (int32_t i = 0; i < int32_t(instrument->GetChannelCount()) && i < 63; ++i)
    if ((sources >> i) & 1)
      if (const ComPtr<IChannel> channel = instrument->GetChannel(i); channel && SameObject(channel.get(), line.get()))
        return true;
  return false;
}

// The longest word and the fastest rate of the analyzers that count. The trigger's lines cut the
// records; the other channels may carry no serial line at all, and the rate their analyzers read
// says nothing. Without an analyzer on a trigger channel, every analyzer counts.
struct TCountedWords {
  double LongestWord = 0, FastestRate = 0;
  double SamplesAt(double frequency) const { return std::ceil(kQuickSerialRecordWords * LongestWord * frequency); }
};

TCountedWords CountedWords(IInstrument* instrument, const std::vector<ComPtr<ISink>>& analyzers) {
  std::vector<TIOSerialAnalyzer*> lines, triggering;
  for (const ComPtr<ISink>& sink : analyzers)
    if (auto* analyzer = dynamic_cast<TIOSerialAnalyzer*>(sink.get())) {
      lines.push_back(analyzer);
      if (DecodesATriggerChannel(instrument, *analyzer)) triggering.push_back(analyzer);
    }
  TCountedWords words;
  for (const TIOSerialAnalyzer* analyzer : triggering.empty() ? lines : triggering) {
    words.LongestWord = std::max(words.LongestWord, WordDuration(*analyzer->SerialWorker()));
    words.FastestRate = std::max(words.FastestRate, analyzer->SerialWorker()->Baudrate());
  }
  return words;
}

ComPtr<IInstrumentSettings> BlockSettings(IInstrument* instrument) {
  const ComPtr<IInstrumentSettings> next = instrument ? instrument->GetNextInstrumentSettings() : nullptr;
  return next && next->GetMode() == mmBlock ? next : nullptr;
}

}  // namespace

TSerialWordRecords SerialWordRecords(IInstrument* instrument, const std::vector<ComPtr<ISink>>& analyzers) {
  const ComPtr<IInstrumentSettings> next = BlockSettings(instrument);
  if (!next) return {};
  const TCountedWords words = CountedWords(instrument, analyzers);
  const double frequency = next->GetSampleFrequency();
  TSerialWordRecords records;
  records.TooShort = words.SamplesAt(frequency) > double(next->GetDataSize());
  records.RecordSeconds = frequency > 0 ? double(next->GetDataSize()) / frequency : 0;
  records.WordsSeconds = kQuickSerialRecordWords * words.LongestWord;
  records.LowerFrequency = words.SamplesAt(frequency) > double(next->GetDataSizeMax());
  return records;
}

void LengthenRecordsForSerialWords(IInstrument* instrument, const std::vector<ComPtr<ISink>>& analyzers) {
  const ComPtr<IInstrumentSettings> next = BlockSettings(instrument);
  if (!next) return;
  const TCountedWords words = CountedWords(instrument, analyzers);
  const double fastestRate = words.FastestRate;
  const auto samplesAt = [&](double f) { return words.SamplesAt(f); };
  const double frequency = next->GetSampleFrequency();
  if (!(samplesAt(frequency) > double(next->GetDataSize()))) return;
  // Where the longest record is too short, the highest lower frequency that still resolves the
  // fastest bit; the instrument's longest record may depend on it.
  if (samplesAt(frequency) > double(next->GetDataSizeMax()))
    for (int32_t i = 0; i < next->GetSampleFrequencyCount(); ++i) {
      const double f = next->GetSampleFrequencies(i);
      if (f >= frequency || f < kLeastSamplesPerBit * fastestRate) continue;
      next->SetSampleFrequency(f);
      if (samplesAt(next->GetSampleFrequency()) <= double(next->GetDataSizeMax())) break;
    }
  if (samplesAt(next->GetSampleFrequency()) > double(next->GetDataSizeMax()) && next->GetSampleFrequency() != frequency)
    next->SetSampleFrequency(frequency);  // no frequency holds them: the longest record at the frequency in force
  next->SetDataSize(TDataSize(std::min(samplesAt(next->GetSampleFrequency()), double(next->GetDataSizeMax()))));
}

void LengthenRecordsForChannelAnalyzers(IInstrument* instrument) {
  if (!instrument) return;
  std::vector<ComPtr<ISink>> sinks;
  for (int32_t i = 0; i < int32_t(instrument->GetChannelCount()); ++i)
    if (const ComPtr<ISource> channel = QueryAs<ISource>(instrument->GetChannel(i).get()))
      for (int32_t k = 0; k < channel->GetSinkCount(); ++k) sinks.push_back(channel->GetSink(k));
  LengthenRecordsForSerialWords(instrument, sinks);
}
