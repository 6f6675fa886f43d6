#include "element_printer.h"

#include "chain_options.h"
#include "record_fields.h"

#include "arrays/array_interfaces.h"
#include "data/array_services.h"
#include "data/data_flags.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// The sample range of element i: read from the array's memory where it holds sections or
// positions in plain memory, through the array otherwise.
class TRangeReader {
 public:
  explicit TRangeReader(IArrayNew* ARanges) : FRanges(ARanges), FHeld(ARanges) {
    if (ARanges && FHeld.Pointer()) FType = ARanges->GetElementType();
  }
  TSection64 operator()(int64_t AOffset, int64_t AIndex) const {
    switch (FType) {
      case vtSection32: {
        const TSection32& s = FHeld.As<TSection32>()[AOffset];
        return {s.nBegin, s.nEnd};
      }
      case vtSection64: return FHeld.As<TSection64>()[AOffset];
      case vtIndex32: return {FHeld.As<int32_t>()[AOffset], FHeld.As<int32_t>()[AOffset]};
      case vtIndex64: return {FHeld.As<int64_t>()[AOffset], FHeld.As<int64_t>()[AOffset]};
      default: return ReadSectionItem(FRanges, AIndex);
    }
  }

 private:
  IArrayNew* FRanges;
  const data_arrays::TArrayData FHeld;
  TKXVarType FType = vtUndefined;
};

}  // namespace

TElementPrinter::TElementPrinter(const TDecoderChain& AChain, double ASampleRate, bool AJson, bool ATime)
    : FChain(AChain), FRate(ASampleRate), FJson(AJson), FTime(ATime), FInteractive(isatty(STDOUT_FILENO)) {}

TElementPrinter::~TElementPrinter() { Flush(); }

void TElementPrinter::Print(const TKXDataPtr& AResult) {
  const ComPtr<IArrayNew> elements = AResult ? AResult->GetArray() : nullptr;
  if (!elements) return;
  const TKXDataPtr base = AResult->GetBase();
  const ComPtr<IArrayNew> ranges = base ? base->GetArray() : nullptr;
  const int64_t low = elements->GetLow(), high = elements->GetHigh();
  const int64_t rangeLow = ranges ? ranges->GetLow() : 0, rangeHigh = ranges ? ranges->GetHigh() : -1;
  const TRangeReader read(ranges.get());
  for (int64_t i = low; i <= high; ++i) {
    TSection64 range{-1, -1};
    if (i >= rangeLow && i <= rangeHigh) range = read(i - rangeLow, i);
    FFields.clear();
    if (FChain.Fields)
      FChain.Fields(elements.get(), i, FFields);
    else
      RecordFields(elements.get(), i, FFields);
    if (FRate == 0) FFields.erase_named(FChain.FieldsInHertz);
    Line(range.nBegin, range.nEnd, FFields);
    ++FElements;
  }
  // Someone watching sees each part's lines as they come.
  if (FInteractive) {
    Flush();
    std::fflush(stdout);
  }
}

void TElementPrinter::Flush() {
  if (FUsed) std::fwrite(FBuffer, 1, FUsed, stdout);
  FUsed = 0;
}

void TElementPrinter::PutLong(const char* AText, size_t ALength) {
  if (FUsed + ALength > sizeof FBuffer) {
    Flush();
    if (ALength > sizeof FBuffer) {
      std::fwrite(AText, 1, ALength, stdout);
      return;
    }
  }
  std::memcpy(FBuffer + FUsed, AText, ALength);
  FUsed += ALength;
}

void TElementPrinter::PutInteger(int64_t v) {
  constexpr size_t kLongest = 20;
  if (FUsed + kLongest > sizeof FBuffer) Flush();
  FUsed = size_t(std::to_chars(FBuffer + FUsed, FBuffer + FUsed + kLongest, v).ptr - FBuffer);
}

void TElementPrinter::PutTime(int64_t ASample) {
  Put(NumberText(double(ASample) / FRate, std::chars_format::general, 9));
}

void TElementPrinter::PutJsonText(std::string_view AText) {
  Put('"');
  for (char c : AText) {
    if (c == '"' || c == '\\') Put('\\');
    Put(c);
  }
  Put('"');
}

void TElementPrinter::Line(int64_t AFirst, int64_t ALast, const TElementFields& AFields) {
  if (FJson) {
    Put("{\"first\": ", 10);
    PutInteger(AFirst);
    Put(", \"last\": ", 10);
    PutInteger(ALast);
    if (FTime) {
      Put(", \"time_first\": ", 16);
      PutTime(AFirst);
      Put(", \"time_last\": ", 15);
      PutTime(ALast);
    }
    Put(", \"decoder\": ", 13);
    PutJsonText(FChain.Name);
    for (const auto& [name, value] : AFields)
      if (!value.empty()) {
        Put(", ", 2);
        PutJsonText(name);
        Put(": ", 2);
        PutJsonText(value);
      }
    Put(", \"flags\": [", 12);
    bool first = true;
    for (const auto& [name, value] : AFields)
      if (value.empty()) {
        if (!first) Put(", ", 2);
        first = false;
        PutJsonText(name);
      }
    Put("]}\n", 3);
    return;
  }
  PutInteger(AFirst);
  Put(' ');
  PutInteger(ALast);
  Put(' ');
  if (FTime) {
    PutTime(AFirst);
    Put(' ');
    PutTime(ALast);
    Put(' ');
  }
  Put(FChain.Name, std::strlen(FChain.Name));
  for (const auto& [name, value] : AFields) {
    Put(' ');
    Put(name);
    if (!value.empty()) {
      Put('=');
      Put(value);
    }
  }
  Put('\n');
}
