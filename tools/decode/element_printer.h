#pragma once
// The lines of lumetra-decode: one per decoded element, its sample range (and times), the
// decoder's name and the element's fields, as text or as JSON objects, gathered in one buffer that
// goes to stdout in large writes.

#include "decoder_chains.h"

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
  void Flush();
  int64_t Elements() const { return FElements; }

 private:
  void Line(int64_t AFirst, int64_t ALast, const TElementFields& AFields);
  // Most pieces are a few bytes long: copied here, not through a library call.
  void Put(const char* AText, size_t ALength) {
    if (ALength > 16 || FUsed + ALength > sizeof FBuffer) return PutLong(AText, ALength);
    for (size_t k = 0; k < ALength; ++k) FBuffer[FUsed + k] = AText[k];
    FUsed += ALength;
  }
  void PutLong(const char* AText, size_t ALength);
  void Put(std::string_view AText) { Put(AText.data(), AText.size()); }
  void Put(char c) {
    if (FUsed == sizeof FBuffer) Flush();
    FBuffer[FUsed++] = c;
  }
  void PutInteger(int64_t v);
  void PutTime(int64_t ASample);
  void PutJsonText(std::string_view AText);

  const TDecoderChain& FChain;
  double FRate;
  bool FJson, FTime, FInteractive;
  int64_t FElements = 0;
  TElementFields FFields;  // of the element being printed
  size_t FUsed = 0;
  char FBuffer[1 << 16];
};
