// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the saved object of one of the analysis blocks: the block is loaded from
// them and fed one block of samples, as a settings file and a source would.

#include "analysis/fuzz/block_load_fuzz.h"

#include "analysis/analysis_registration.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "fuzz_tolerate.h"
#include "signals/custom_mimo.h"
#include "signals/signal_registry.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

ComPtr<TCustomMIMO> NewFuzzedBlock(uint8_t selector) {
  // Every block class the area registers, so a class added later is fuzzed too.
  static const std::vector<const TSignalClass*> classes = [] {
    RegisterAnalysisClasses();
    return CataloguedSignalClasses();
  }();
  const ComPtr<ISignal> signal = classes.at(selector % classes.size())->Create();
  return ComPtr<TCustomMIMO>(dynamic_cast<TCustomMIMO*>(signal.get()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kFuzzHeaderSize) return 0;
  const ComPtr<TCustomMIMO> block = NewFuzzedBlock(data[0]);
  if (!block) __builtin_trap();  // every analysis class is a block with inputs and outputs
  TMemoryStream memory(QByteArray(reinterpret_cast<const char*>(data + kFuzzHeaderSize),
                                  static_cast<qsizetype>(size - kFuzzHeaderSize)));
  Tolerate([&] {
    const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, false);
    block->LoadFromIFFStream(iff.get(), iff->Root(), 0);
  });
  // A periodic record with a little of everything: a mean, harmonics and a sharp edge.
  const size_t count = size_t(data[1]) * 37;
  std::vector<double> x(count);
  for (size_t i = 0; i < count; ++i)
    x[i] = 0.2 + std::sin(0.21 * double(i)) + 0.3 * std::sin(0.63 * double(i)) + (i % 97 < 3 ? 1 : 0);
  const auto source = Float64Source(x, -2, 2);
  const double rates[] = {0, 1, 1000, 48000, 1e9, -5, NAN, INFINITY};
  source->SetSampleFrequency(rates[data[2] % 8]);
  source->SetPreSamples(int64_t(data[2] / 8) * 13 - 500);
  Tolerate([&] { block->ConnectSource(source.get()); });
  block->DisconnectSources();
  block->HideNotify();
  return 0;
}
