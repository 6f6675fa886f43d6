#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of lumetra-decode: one per decoded element, its sample range (and times), the
// decoder's name and the element's fields, as text or as JSON objects, gathered in buffers that go
// to stdout in large writes: one as they are printed, or one for each part formatted side by side.

#include "decoder_chains.h"
#include "part_stream.h"

#include "data/kx_data.h"

#include <cstdint>
#include <string>
#include <string_view>

class TElementPrinter {
 public:
  // ASampleRate 0: the capture names none; the chain's fields in hertz are left out.
  TElementPrinter(const TDecoderChain& AChain, double ASampleRate, bool AJson, bool ATime);
  ~TElementPrinter();
  TElementPrinter(const TElementPrinter&) = delete;
  TElementPrinter& operator=(const TElementPrinter&) = delete;

  // The lines of every element of a chain's result.
  void Print(const TKXDataPtr& AResult);
  // The lines of AResult added to ALines, nothing written: several threads may format the results
  // of parts side by side; Write then writes them in the stream's order.
  void Format(const TKXDataPtr& AResult, TPrintedLines& ALines) const;
  void Write(TPrintedLines& ALines);
  void Flush();
  // Of the lines written and those waiting in Print's buffer.
  int64_t Elements() const { return FElements + FLines.Elements; }

 private:
  class TLines;
  // AEachLine(ALines) after each element's line.
  template <class TEachLine>
  void FormatLines(const TKXDataPtr& AResult, TPrintedLines& ALines, TEachLine AEachLine) const;
  void WriteOut(TPrintedLines& ALines);

  const TDecoderChain& FChain;
  const std::string_view FName;  // the chain's
  double FRate;
  bool FJson, FTime, FInteractive;
  int64_t FElements = 0;
  TPrintedLines FLines;  // of Print
};
