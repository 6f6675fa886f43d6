#include "element_printer.h"

#include "chain_options.h"
#include "line_text_memo.h"
#include "record_fields.h"

#include "arrays/array_interfaces.h"
#include "arrays/record_info.h"
#include "data/array_services.h"
#include "data/data_flags.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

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

  // A JSON object's line, of the fields filled.
  void JsonLine(int64_t AFirst, int64_t ALast, const TElementFields& AFields);
  // A text line in steps: its sample range, the decoder's name, after which the fields are
  // written in place (TElementFields::Into), and its end.
  void TextLineRange(int64_t AFirst, int64_t ALast);
  void TextLineName() { Put(P.FName); }
  void TextLineEnd() { Put('\n'); }

 private:
  char* Room(size_t ALength) { return L.Room(ALength); }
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
    char* const to = Room(kLongestInteger);
    L.Used += size_t(IntegerAt(to, v) - to);
  }
  // Writes v at ATo, which has room for kLongestInteger bytes, and returns the end of its digits.
  static char* IntegerAt(char* ATo, int64_t v) {
    if (v < kEightDigits || v >= kTenDigits) return std::to_chars(ATo, ATo + kLongestInteger, v).ptr;
    // Sample numbers of a long capture take eight to ten digits: written as pairs of digits,
    // from the last, that do not wait for one another.
    const uint64_t u = uint64_t(v);
    const uint32_t high = uint32_t(u / 100'000'000), low = uint32_t(u % 100'000'000);
    const uint32_t lowHigh = low / 10'000, lowLow = low % 10'000;
    const size_t length = high >= 10 ? 10 : high > 0 ? 9 : 8;
    char* const end = ATo + length;
    PutPair(end - 2, lowLow % 100);
    PutPair(end - 4, lowLow / 100);
    PutPair(end - 6, lowHigh % 100);
    PutPair(end - 8, lowHigh / 100);
    if (length == 10)
      PutPair(ATo, high);
    else if (length == 9)
      ATo[0] = char('0' + high);
    return end;
  }
  static void PutPair(char* ATo, uint32_t ATwoDigits) { std::memcpy(ATo, kDigitPairs.data() + 2 * ATwoDigits, 2); }
  void PutTime(int64_t ASample) { Put(NumberText(double(ASample) / P.FRate, std::chars_format::general, 9)); }
  void PutJsonText(std::string_view AText);

  static constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int k = 0; k < 100; ++k)
      pairs[size_t(2 * k)] = char('0' + k / 10), pairs[size_t(2 * k + 1)] = char('0' + k % 10);
    return pairs;
  }();
  static constexpr int64_t kEightDigits = 10'000'000, kTenDigits = 10'000'000'000;
  static constexpr size_t kLongestInteger = 20;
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
  // A memo of the lines' texts is worth its table from a few hundred lines on.
  constexpr int64_t kLinesWorthAMemo = 256;
  std::optional<TLineTextMemo> memo;
  if (!FJson && records && plain.Size <= TLineTextMemo::kLongestRecord && record->InterfaceOffsets().empty() &&
      high - low + 1 >= kLinesWorthAMemo)
    memo.emplace(plain.Size);
  TLines lines(*this, ALines);
  TElementFields fields;
  const auto fill = [&](int64_t i) {
    if (records)
      plain.Fields(records + size_t(i - low) * plain.Size, fields);
    else if (FChain.Fields)
      FChain.Fields(elements.get(), i, fields);
    else
      RecordFields(elements.get(), i, fields);
    if (FRate == 0) fields.erase_named(FChain.FieldsInHertz);
  };
  for (int64_t i = low; i <= high; ++i) {
    TSection64 range{-1, -1};
    if (i >= rangeLow && i <= rangeHigh) range = read(i - rangeLow, i);
    if (FJson) {
      fields.clear();
      fill(i);
      lines.JsonLine(range.nBegin, range.nEnd, fields);
    } else {
      // A line cut off by a failure to read its fields is no line.
      const size_t lineStart = ALines.Used;
      try {
        lines.TextLineRange(range.nBegin, range.nEnd);
        const char* const memoRecord = memo ? records + size_t(i - low) * plain.Size : nullptr;
        if (!memoRecord || !memo->Put(memoRecord, ALines)) {
          const size_t afterRange = ALines.Used;
          lines.TextLineName();
          fields.Into(ALines);
          fill(i);
          lines.TextLineEnd();
          if (memoRecord) memo->Keep(memoRecord, {ALines.Text.get() + afterRange, ALines.Used - afterRange});
        }
      } catch (...) {
        ALines.Used = lineStart;
        throw;
      }
    }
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

void TElementPrinter::TLines::JsonLine(int64_t AFirst, int64_t ALast, const TElementFields& AFields) {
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
}

void TElementPrinter::TLines::TextLineRange(int64_t AFirst, int64_t ALast) {
  // The sample range written through a pointer of its own: a byte stored through the lines' text
  // might be their count, which each step would otherwise store and load again.
  char* const start = Room(2 * (kLongestInteger + 1));
  char* to = IntegerAt(start, AFirst);
  *to++ = ' ';
  to = IntegerAt(to, ALast);
  *to++ = ' ';
  L.Used += size_t(to - start);
  if (P.FTime) {
    PutTime(AFirst);
    Put(' ');
    PutTime(ALast);
    Put(' ');
  }
}
