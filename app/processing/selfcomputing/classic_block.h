#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the classic single-output blocks share: an output buffer of their own that answers the
// output's storage questions, the samples of their source, and the save rule for recomputable
// output.

#include "signals/custom_mimo.h"

#include <vector>

class TOutputBuffer {
 public:
  int64_t Size() const { return int64_t(FData.size()); }
  // A different size resizes the buffer and announces the new size on the output and the block.
  bool Resize(TCustomMIMO* block, TCustomOutput* output, int64_t size);
  void* Pointer() { return FData.empty() ? nullptr : FData.data(); }
  std::vector<double>& Data() { return FData; }
  const std::vector<double>& Data() const { return FData; }

 private:
  std::vector<double> FData;
};

// A block whose one Float64 output is held in its own buffer.
class TBufferedMIMO : public TCustomMIMO {
 public:
  using TCustomMIMO::TCustomMIMO;

  int64_t GetOutputDataSize(TCustomOutput*) override { return FData.Size(); }
  bool SetOutputDataSize(TCustomOutput* output, int64_t size) override { return FData.Resize(this, output, size); }
  void* GetOutputDataPointer(TCustomOutput*) override { return FData.Pointer(); }
  const std::vector<double>& Data() const { return FData.Data(); }

 protected:
  // How a classic block takes a new source: the output takes the source's domain unless the
  // block keeps its own, the source's changes but the continuation are replayed so that the
  // block computes at once from a fresh start, then the base connects.
  void ConnectClassicSource(bool copyDomain = true);

  TOutputBuffer FData;
};

// The raw samples of a source with a buffer; null for one without.
const void* SourceDataPointer(ISource* source);

// The output can be recomputed from a connected source: containers that ask for it ($2000) get
// the block without sample data ($1000).
uint32_t RecomputableSaveOptions(uint32_t options, bool hasSource);
