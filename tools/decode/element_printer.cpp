#include "element_printer.h"

#include "chain_options.h"
#include "record_fields.h"

#include "arrays/array_interfaces.h"
#include "arrays/record_info.h"
#include "data/array_services.h"
#include "data/data_flags.h"

#include <algorithm>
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

// The text of lines as they are formatted: most pieces are a few bytes long, copied here, not
// through a library call.
class TElementPrinter::TLines {
 public:
  TLines(const TElementPrinter& APrinter, TPrintedLines& ALines) : P(APrinter), L(ALines) {}

  void Line(int64_t AFirst, int64_t ALast, const TElementFields& AFields);

 private:
  char* Room(size_t ALength) {
    if (L.Used + ALength > L.Size) Grow(ALength);
    return L.Text.get() + L.Used;
  }
  void Grow(size_t ALength) {
    const size_t size = std::max({L.Size * 2, L.Used + ALength, kFirstSize});
    std::unique_ptr<char[]> text(new char[size]);
    if (L.Used) std::memcpy(text.get(), L.Text.get(), L.Used);
    L.Text = std::move(text);
    L.Size = size;
  }
  void Put(const char* AText, size_t ALength) {
    char* to = Room(ALength);
    if (ALength > 16) {
      std::memcpy(to, AText, ALength);
    } else {
      for (size_t k = 0; k < ALength; ++k) to[k] = AText[k];
    }
    L.Used += ALength;
  }
  void Put(std::string_view AText) { Put(AText.data(), AText.size()); }
  void Put(char c) {
    *Room(1) = c;
    ++L.Used;
  }
  void PutInteger(int64_t v) {
    constexpr size_t kLongest = 20;
    char* to = Room(kLongest);
    // Sample numbers mostly fit 32 bits, whose digits take cheaper arithmetic.
    const auto written = v >= 0 && v <= int64_t(UINT32_MAX) ? std::to_chars(to, to + kLongest, uint32_t(v))
                                                            : std::to_chars(to, to + kLongest, v);
    L.Used += size_t(written.ptr - to);
  }
  void PutTime(int64_t ASample) { Put(NumberText(double(ASample) / P.FRate, std::chars_format::general, 9)); }
  void PutJsonText(std::string_view AText);

  static constexpr size_t kFirstSize = 1 << 16;
  const TElementPrinter& P;
  TPrintedLines& L;
};

TElementPrinter::TElementPrinter(const TDecoderChain& AChain, double ASampleRate, bool AJson, bool ATime)
    : FChain(AChain),
      FName(AChain.Name),
      FRate(ASampleRate),
      FJson(AJson),
      FTime(ATime),
      FInteractive(isatty(STDOUT_FILENO)) {}

TElementPrinter::~TElementPrinter() { Flush(); }

template <class TEachLine>
void TElementPrinter::FormatLines(const TKXDataPtr& AResult, TPrintedLines& ALines, TEachLine AEachLine) const {
  const ComPtr<IArrayNew> elements = AResult ? AResult->GetArray() : nullptr;
  if (!elements) return;
  const TKXDataPtr base = AResult->GetBase();
  const ComPtr<IArrayNew> ranges = base ? base->GetArray() : nullptr;
  const int64_t low = elements->GetLow(), high = elements->GetHigh();
  const int64_t rangeLow = ranges ? ranges->GetLow() : 0, rangeHigh = ranges ? ranges->GetHigh() : -1;
  const TRangeReader read(ranges.get());
  // Records are read in place where the array holds them in its memory.
  const TPlainFields plain = FChain.Plain;
  const TKxRecordInfo* record = plain.Fields ? elements->GetRecordInfo() : nullptr;
  const data_arrays::TArrayData held(record && size_t(record->GetSize()) == plain.Size ? elements.get() : nullptr);
  const char* const records = static_cast<const char*>(held.Pointer());
  TLines lines(*this, ALines);
  TElementFields fields;
  for (int64_t i = low; i <= high; ++i) {
    TSection64 range{-1, -1};
    if (i >= rangeLow && i <= rangeHigh) range = read(i - rangeLow, i);
    fields.clear();
    if (records)
      plain.Fields(records + size_t(i - low) * plain.Size, fields);
    else if (FChain.Fields)
      FChain.Fields(elements.get(), i, fields);
    else
      RecordFields(elements.get(), i, fields);
    if (FRate == 0) fields.erase_named(FChain.FieldsInHertz);
    lines.Line(range.nBegin, range.nEnd, fields);
    ++ALines.Elements;
    AEachLine(ALines);
  }
}

void TElementPrinter::Print(const TKXDataPtr& AResult) {
  // Written in blocks of the buffer's first size, as they fill.
  constexpr size_t kWriteAt = 1 << 16;
  FormatLines(AResult, FLines, [this](TPrintedLines& lines) {
    if (lines.Used >= kWriteAt) WriteOut(lines);
  });
  // Someone watching sees each part's lines as they come.
  if (FInteractive) {
    Flush();
    std::fflush(stdout);
  }
}

void TElementPrinter::Format(const TKXDataPtr& AResult, TPrintedLines& ALines) const {
  FormatLines(AResult, ALines, [](TPrintedLines&) {});
}

void TElementPrinter::Write(TPrintedLines& ALines) {
  Flush();
  WriteOut(ALines);
  if (FInteractive) std::fflush(stdout);
}

void TElementPrinter::WriteOut(TPrintedLines& ALines) {
  if (ALines.Used) std::fwrite(ALines.Text.get(), 1, ALines.Used, stdout);
  FElements += ALines.Elements;
  ALines.Used = 0;
  ALines.Elements = 0;
}

void TElementPrinter::Flush() { WriteOut(FLines); }

void TElementPrinter::TLines::PutJsonText(std::string_view AText) {
  Put('"');
  for (char c : AText) {
    if (c == '"' || c == '\\') Put('\\');
    Put(c);
  }
  Put('"');
}

void TElementPrinter::TLines::Line(int64_t AFirst, int64_t ALast, const TElementFields& AFields) {
  if (P.FJson) {
    Put("{\"first\": ", 10);
    PutInteger(AFirst);
    Put(", \"last\": ", 10);
    PutInteger(ALast);
    if (P.FTime) {
      Put(", \"time_first\": ", 16);
      PutTime(AFirst);
      Put(", \"time_last\": ", 15);
      PutTime(ALast);
    }
    Put(", \"decoder\": ", 13);
    PutJsonText(P.FName);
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
  if (P.FTime) {
    PutTime(AFirst);
    Put(' ');
    PutTime(ALast);
    Put(' ');
  }
  Put(P.FName);
  Put(AFields.LineText());
  Put('\n');
}
