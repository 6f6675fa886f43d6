// SPDX-License-Identifier: GPL-3.0-or-later
// The value extractors beside plain loops over the same frames: the CAN extractor (two bytes at
// byte offset 3, big-endian, with gain and offset) against reading the two bytes into doubles,
// the field extractor (a 12-bit field) against a shift and mask, and the UART match machine
// against std::search of the same pattern over the word values.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "arrays/uart_message.h"
#include "buselements/extractors/field_info_extractor.h"
#include "buselements/extractors/frame_value_extractors.h"
#include "buselements/extractors/stream_value_extractors.h"
#include "data/data_factory.h"

namespace {

// Measures three extractor workers, each next to a hand-written loop that computes the same values
// from the same records. The record vectors are built once from fixed seeds and shared by a worker
// benchmark and its peer, so both see identical bytes. ExtractorBenchFrames wraps such a vector as
// the data object that Process takes, outside the timed loops. The settings of a worker and the
// indices, shifts or pattern in its peer describe one field twice, so a change to one needs the
// same change in the other.
constexpr int32_t kExtractorFrames = 1000000;

// Builds three layers: a time axis with a step of 1e-6, an array of sections on that axis, and the
// records with the sections as their base. Record and section share an index, so both arrays hold
// count elements. TRecord must be trivially copyable and match its registered record type, because
// the bytes go in by memcpy.
template <class TRecord>
TKXDataPtr ExtractorBenchFrames(const std::vector<TRecord>& records) {
  const int32_t count = int32_t(records.size());
  std::vector<TSection64> sections(records.size());
  // Each record gets ten ticks and neighbours do not overlap: record 3 covers ticks 30 to 39,
  // record 4 starts at 40.
  for (int32_t i = 0; i < count; ++i) sections[size_t(i)] = {int64_t(i) * 10, int64_t(i) * 10 + 9};
  const auto time = CreateDataFactory(nullptr);
  time->SetDelta(1e-6);
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), count, 0));
  base->SetBase(time->Build());
  const ComPtr<IArrayNew> array = TKXArray::CreateEx(vtRecord, TypeInfoOf<TRecord>()->record, count, 0);
  std::memcpy(array->GetDataPointer(), records.data(), records.size() * sizeof(TRecord));
  array->ReleaseDataPointer();
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  data->SetFlags(kDataFinal);
  return data;
}

const std::vector<TCANMessage>& ExtractorBenchCANRecords() {
  // The static is filled on the first call, which the benchmarks make before their loops, so
  // generation is not timed.
  static const std::vector<TCANMessage> records = [] {
    std::mt19937 random(5);
    std::vector<TCANMessage> r(kExtractorFrames);
    for (TCANMessage& m : r) {
      // Every frame carries the ID that the CAN worker is set to, so no frame drops out and the
      // item count equals the number of values.
      m.dwID = 0x123;
      m.wDLC = 8;
      for (uint8_t& b : m.byarData) b = uint8_t(random());
    }
    return r;
  }();
  return records;
}

void BM_CANValueExtractor(benchmark::State& state) {
  const TKXDataPtr frames = ExtractorBenchFrames(ExtractorBenchCANRecords());
  const auto worker = NewData<TWorkerCANValueExtractor>();
  worker->SetID(0x123);
  worker->SetBitsToExtract(bte16Bits);
  // The peer reads byarData[2] and byarData[3] for this offset of 3, so the offset counts bytes
  // from one.
  worker->SetByteOffset(3);
  worker->SetEndianness(enMSB);
  worker->SetConverter(cvcGainOffset);
  worker->SetGain(0.5);
  worker->SetOffset(-40);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(frames));
  state.SetItemsProcessed(state.iterations() * kExtractorFrames);
}
// Rates use wall clock time, since the CPU time of the main thread would leave out work done on
// other threads.
BENCHMARK(BM_CANValueExtractor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CANValueExtractorPeer(benchmark::State& state) {
  const std::vector<TCANMessage>& records = ExtractorBenchCANRecords();
  std::vector<double> values(records.size());
  for (auto _ : state) {
    // The byte at index 2 is the high one: 0x01 and 0x02 give 258, and 258 * 0.5 - 40 = 89.
    for (size_t i = 0; i < records.size(); ++i)
      values[i] = (records[i].byarData[2] << 8 | records[i].byarData[3]) * 0.5 - 40;
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kExtractorFrames);
}
BENCHMARK(BM_CANValueExtractorPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FieldValueExtractor(benchmark::State& state) {
  const TKXDataPtr frames = ExtractorBenchFrames(ExtractorBenchCANRecords());
  const auto worker = NewData<TWorkerValueExtractor>();
  TFieldInfo f;
  // The offset is in bits from the start of the record, not of the payload. The peer takes the
  // same field from byarData[0] with its low four bits skipped, which is the + 4 here.
  f.wOffset = 112 + 4;
  f.wSize = 12;
  f.DataType = vtUInt16;
  f.dGain = 1;
  worker->SetFieldInfo(f);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(frames));
  state.SetItemsProcessed(state.iterations() * kExtractorFrames);
}
BENCHMARK(BM_FieldValueExtractor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FieldValueExtractorPeer(benchmark::State& state) {
  const std::vector<TCANMessage>& records = ExtractorBenchCANRecords();
  std::vector<uint16_t> values(records.size());
  for (auto _ : state) {
    // The low byte comes first: 0x34 and 0x12 make 0x1234, and the shift by 4 leaves 0x123.
    for (size_t i = 0; i < records.size(); ++i)
      values[i] = uint16_t((records[i].byarData[0] | records[i].byarData[1] << 8) >> 4 & 0xFFF);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kExtractorFrames);
}
BENCHMARK(BM_FieldValueExtractorPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<TUARTMessage>& ExtractorBenchUARTWords() {
  static const std::vector<TUARTMessage> words = [] {
    std::mt19937 random(9);
    std::vector<TUARTMessage> w(kExtractorFrames);
    // Values stay within 0 to 15, so the three-word pattern turns up about once in 4096 positions,
    // some 244 times in the million words.
    for (TUARTMessage& m : w) UARTMessageSetData(m, uint16_t(random() % 16), 8);
    return w;
  }();
  return words;
}

void BM_UARTMatchValueExtractor(benchmark::State& state) {
  const TKXDataPtr words = ExtractorBenchFrames(ExtractorBenchUARTWords());
  for (auto _ : state) {
    // A new worker per pass means no half-finished match carries over, and its setup is part of
    // the measured time.
    const auto worker = NewData<TWorkerUARTValueExtractor>();
    worker->SetFilter(uartfMatch);
    worker->SetMatchExpression(QStringLiteral("1 2 3"));
    benchmark::DoNotOptimize(worker->Process(words));
  }
  state.SetItemsProcessed(state.iterations() * kExtractorFrames);
}
BENCHMARK(BM_UARTMatchValueExtractor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UARTMatchValueExtractorPeer(benchmark::State& state) {
  const std::vector<TUARTMessage>& words = ExtractorBenchUARTWords();
  const uint16_t pattern[] = {1, 2, 3};
  std::vector<uint16_t> values(words.size());
  for (auto _ : state) {
    // Unpacking the words is timed too, as the worker also starts from the packed messages.
    for (size_t i = 0; i < words.size(); ++i) values[i] = UARTMessageData(words[i]);
    std::vector<int64_t> found;
    // The search resumes behind each match, so matches never overlap: 1 2 3 1 2 3 yields positions
    // 0 and 3. Adding 3 cannot pass the end, because a match has three words left.
    for (auto at = values.begin();
         (at = std::search(at, values.end(), std::begin(pattern), std::end(pattern))) != values.end(); at += 3)
      found.push_back(at - values.begin());
    benchmark::DoNotOptimize(found.data());
  }
  state.SetItemsProcessed(state.iterations() * kExtractorFrames);
}
BENCHMARK(BM_UARTMatchValueExtractorPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
