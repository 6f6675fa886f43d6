/*
 * Turns a text such as "1[3..0] 2" into a compiled object that gathers the named bits of numbered
 * data elements into one 64-bit number, first-named bits most significant. TUnpackParser reads the
 * text into snippets, each an element number with a bit range. TCompiledUnpackExpression merges
 * them and works out for each field a rotation and a mask, so that running needs no parsing.
 * RunFrames then checks that the data covers the elements used and picks a byte table or a loader
 * for the element type. Faults in the text are raised while compiling, too little data while
 * running.
 */
#include "processing/extractors/unpack_expression.h"

#include "arrays/host_types.h"
#include "core/objects/hide_object.h"
#include "core/objects/interfaced_object.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/values/text_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// Far above any useful group, which a selection cuts to at most 64 bits; keeps runs such as
// "1..1000000000" from building a snippet per element.
constexpr int64_t kMaxSequenceBits = 4096;
constexpr int32_t kMaxResultBits = 64;

// Both ends count and the direction doesn't matter: 7..0 and 0..7 are each 8 bits wide.
int64_t Width(const TDataSnippet& s) { return std::abs(int64_t(s.BitRange.FromIx) - s.BitRange.ToIx) + 1; }

int64_t Width(const TDataSnippets& snippets) {
  int64_t sum = 0;
  for (const TDataSnippet& s : snippets) sum += Width(s);
  return sum;
}

[[noreturn]] void RaiseTooWide() {
  throw EExpressionError(
      FormatText(TextOrDefault(KXID_MORE_THAN_BITS, QStringLiteral("More than %d bits")), {kMaxResultBits}));
}

// Ascending snippets become single-bit snippets in the order their bits are taken.
TDataSnippets ExpandAscending(const TDataSnippets& snippets) {
  TDataSnippets out;
  for (const TDataSnippet& s : snippets) {
    if (s.BitRange.FromIx >= s.BitRange.ToIx) {
      out.push_back(s);
      continue;
    }
    // The range 0..2 becomes the bits 0, 1 and 2, so bit 0 of the element ends up as the most
    // significant of the three.
    for (int32_t bit = s.BitRange.FromIx; bit <= s.BitRange.ToIx; ++bit)
      out.push_back({s.Ix, {int16_t(bit), int16_t(bit)}});
  }
  return out;
}

// Bits h..l of a group, numbered from 0 at its least significant end; h < l reverses them.
TDataSnippets SelectBits(const TDataSnippets& group, int64_t h, int64_t l) {
  // The list runs from the most to the least significant snippet. With 8-bit elements, (1
  // 2)[11..4] starts in element 1, whose lowest bit is group bit 8, and yields 1[3..0] followed by
  // 2[7..4]. The caller has checked h and l against the group's width.
  const TDataSnippets bits = ExpandAscending(group);
  const bool reversed = h < l;
  if (reversed) std::swap(h, l);
  int64_t base = 0;
  size_t k = bits.size();
  // Searches from the least significant end for the snippet that holds bit h; base is the group
  // number of that snippet's lowest bit.
  while (k > 0) {
    --k;
    if (h < base + Width(bits[k])) break;
    base += Width(bits[k]);
  }
  TDataSnippets out;
  for (int64_t top = h; top >= l && k < bits.size(); ++k) {
    const TDataSnippet& s = bits[k];
    // The part taken from this snippet ends at l or at the snippet's own lowest bit, whichever is
    // higher; the rest continues in the next snippet.
    const int64_t lowBit = std::max(l, base);
    out.push_back({s.Ix, {int16_t(s.BitRange.ToIx + (top - base)), int16_t(s.BitRange.ToIx + (lowBit - base))}});
    top = lowBit - 1;
    if (k + 1 < bits.size()) base -= Width(bits[k + 1]);
  }
  if (reversed) {
    // Reversing the bit order takes both steps: the snippets change places and each one's range is
    // turned round. So (1 2)[4..11] gives 2[4..7] followed by 1[0..3].
    std::reverse(out.begin(), out.end());
    for (TDataSnippet& s : out) std::swap(s.BitRange.FromIx, s.BitRange.ToIx);
  }
  return out;
}

// A recursive descent parser: Sequence reads groups and ranges, a group holds another sequence,
// and a range is made of items with optional bit selections. FPos is the only reading position and
// moves forward only.
class TUnpackParser {
 public:
  TUnpackParser(const QString& text, int32_t bitsPerElement, int32_t bitLimit)
      : FText(text), FBitsPerElement(bitsPerElement), FBitLimit(std::min(bitLimit, kMaxResultBits)) {}

  TDataSnippets Expression() {
    // Sequence stops without an error at the first character that can't start a part, so a stray
    // one, such as an unmatched ")", is reported here. An empty text gives an empty list.
    TDataSnippets result = Sequence();
    SkipBlanks();
    if (FPos < FText.size())
      Fail(KXID_TEXT_REMAINS_AFTER_THE_EXPRESSION, QStringLiteral("Text remains after the expression"), {}, Position());
    return result;
  }

 private:
  // Counted from 1, for error messages.
  int32_t Position() const { return int32_t(FPos) + 1; }
  // Returns a null character at the end of the text, which matches none of the characters the
  // parser compares with.
  QChar Current() const { return FPos < FText.size() ? FText[FPos] : QChar(); }
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos].unicode() <= ' ') ++FPos;
  }
  bool TryLiteral(QLatin1StringView literal) {
    // Blanks stay consumed even when the literal is not found; a following read would skip them
    // anyway.
    SkipBlanks();
    if (!QStringView(FText).mid(FPos).startsWith(literal)) return false;
    FPos += literal.size();
    return true;
  }

  [[noreturn]] void Fail(uint32_t id, const QString& fallback, const QVariantList& args, int32_t pos) const {
    throw EExpressionErrorPos::CreatePos(TextOrDefault(id, fallback), args, pos);
  }
  [[noreturn]] void FailExpected(const char* what) const {
    Fail(KXID_EXPECTED, QStringLiteral("\"%s\" expected"), {QString::fromLatin1(what)}, Position());
  }

  static bool IsHexDigit(QChar c) { return IsDecDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
  static bool IsDecDigit(QChar c) { return c >= '0' && c <= '9'; }

  // Decimal, or hexadecimal after "$" or "0x"; false (nothing consumed) when no number stands here.
  bool TryNumber(int64_t& value, int32_t& start) {
    SkipBlanks();
    start = Position();
    qsizetype p = FPos;
    int base = 10;
    // "0x" counts as a prefix only when a hexadecimal digit follows; otherwise the 0 is read as a
    // decimal number and the x remains. So "0x1F" and "$1F" both give 31.
    if (Current() == '$') {
      p += 1;
      base = 16;
    } else if (Current() == '0' && p + 2 < FText.size() && FText[p + 1] == 'x' && IsHexDigit(FText[p + 2])) {
      p += 2;
      base = 16;
    }
    const qsizetype digitsStart = p;
    while (p < FText.size() && (base == 16 ? IsHexDigit(FText[p]) : IsDecDigit(FText[p]))) ++p;
    if (p == digitsStart) return false;
    bool ok = false;
    value = FText.mid(digitsStart, p - digitsStart).toLongLong(&ok, base);
    // Reached when the digits don't fit in 64 signed bits.
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(FText.mid(FPos, p - FPos)));
    FPos = p;
    return true;
  }

  int64_t RequiredNumber(int32_t& start) {
    int64_t value = 0;
    if (!TryNumber(value, start)) Fail(KXID_NUMBER_EXPECTED, QStringLiteral("Number expected"), {}, start);
    return value;
  }

  // The limit itself is excluded: with 8 the numbers 0 to 7 pass, and the message names 7.
  int64_t BitNumber(int64_t limit) {
    int32_t start = 0;
    const int64_t n = RequiredNumber(start);
    if (n >= limit)
      Fail(KXID_THE_BIT_NUMBER_MUST_BE, QStringLiteral("The bit number must be at most %d"), {qlonglong(limit - 1)},
           start);
    return n;
  }

  // "[" from [".." to] "]", the "[" already seen.
  std::pair<int64_t, int64_t> Bits(int64_t limit) {
    ++FPos;
    const int64_t from = BitNumber(limit);
    // A single number selects one bit, so [3] is the same as [3..3].
    const int64_t to = TryLiteral(QLatin1StringView("..")) ? BitNumber(limit) : from;
    if (!TryLiteral(QLatin1StringView("]"))) FailExpected("]");
    return {from, to};
  }

  TDataSnippet Item() {
    int32_t start = 0;
    const int64_t element = RequiredNumber(start);
    if (element == 0)
      Fail(KXID_AN_ELEMENT_NUMBER_MUST_NOT, QStringLiteral("An element number must not be 0"), {}, start);
    SkipBlanks();
    // Without a selection the whole element is taken, most significant bit first: 7..0 for 8-bit
    // elements.
    if (Current() != '[') return {element, {int16_t(FBitsPerElement - 1), 0}};
    // Checked against the caller's bit limit, not the element width. A bit above the width of the
    // elements reads as 0, because elements are zero-extended when loaded.
    const auto [from, to] = Bits(FBitLimit);
    return {element, {int16_t(from), int16_t(to)}};
  }

  void Range(TDataSnippets& out) {
    const TDataSnippet first = Item();
    if (!TryLiteral(QLatin1StringView(".."))) {
      out.push_back(first);
      return;
    }
    const TDataSnippet last = Item();
    // Equal ends would make the loop below step past its end, so they are handled here and yield
    // one snippet.
    if (first.Ix == last.Ix) {
      out.push_back(last);
      return;
    }
    // Ranges run in either direction: 5..3 takes the elements 5, 4 and 3. Only the two ends can
    // carry a bit selection; the elements between them are taken whole.
    const int64_t step = last.Ix > first.Ix ? 1 : -1;
    // Tested before the loop, so an enormous range is refused without building it. Element numbers
    // are positive, so the difference can't overflow.
    if ((last.Ix - first.Ix) * step >= kMaxSequenceBits) RaiseTooWide();
    out.push_back(first);
    for (int64_t ix = first.Ix + step; ix != last.Ix; ix += step)
      out.push_back({ix, {int16_t(FBitsPerElement - 1), 0}});
    out.push_back(last);
  }

  void Group(TDataSnippets& out) {
    // Each group recurses, so a limit keeps any text within the stack.
    constexpr int32_t kMaxNesting = 200;
    if (FNesting >= kMaxNesting)
      Fail(KXID_EXPR_NESTED_TOO_DEEPLY, QStringLiteral("Expression nested too deeply"), {}, Position());
    ++FPos;
    ++FNesting;
    TDataSnippets inner = Sequence();
    --FNesting;
    if (!TryLiteral(QLatin1StringView(")"))) FailExpected(")");
    SkipBlanks();
    if (Current() == '[') {
      // The bit numbers here run over the whole group, so its width is the limit. An empty group
      // has width 0 and refuses every selection, which keeps SelectBits from seeing one.
      const auto [h, l] = Bits(Width(inner));
      inner = SelectBits(inner, h, l);
    }
    out.insert(out.end(), inner.begin(), inner.end());
  }

  TDataSnippets Sequence() {
    TDataSnippets out;
    int64_t width = 0;
    for (;;) {
      SkipBlanks();
      const QChar c = Current();
      const size_t before = out.size();
      if (c == '(')
        Group(out);
      else if (c == '$' || IsDecDigit(c))
        Range(out);
      else
        return out;
      // Only the snippets just added are counted. The sum may exceed 64 here, because a selection
      // behind an enclosing group can still cut it down.
      for (size_t i = before; i < out.size(); ++i) width += Width(out[i]);
      if (width > kMaxSequenceBits) RaiseTooWide();
    }
  }

  // A reference, so the text must outlive the parser.
  const QString& FText;
  const int32_t FBitsPerElement;
  const int64_t FBitLimit;
  qsizetype FPos = 0;
  int32_t FNesting = 0;
};

[[noreturn]] void RaiseNotEnoughUnpackData(int64_t needed) {
  throw ERunUnpackExpression(FormatText(
      TextOrDefault(KXID_NOT_ENOUGH_DATA_BYTES_NEEDED, QStringLiteral("Not enough data: %d elements needed")),
      {qlonglong(needed)}));
}

// A field as it is run: rotated into its place in the result, where the bits of the element that
// rotate in with it all fall outside the placed mask. The fields never overlap in the result, so
// each is placed on its own and no load waits for the one before.
struct TUnpackPlacedField {
  int64_t DataIx;
  uint64_t PlacedMask;
  int Rotation;
};

// A placed field of one run: its element as a byte offset in the frame.
struct TUnpackRunField {
  int64_t ByteOffset;
  uint64_t PlacedMask;
  int Rotation;
};

// Frames lie at any byte stride, so elements are loaded without assuming their alignment. With
// the field count N known at compile time (0: count) the fields of a frame are unrolled.
template <class T, size_t N>
void UnpackFramesOf(const TUnpackRunField* run, size_t count, const uint8_t* frames, int64_t stride, int64_t frameCount,
                    uint64_t* results) {
  const size_t fieldCount = N > 0 ? N : count;
  for (int64_t f = 0; f < frameCount; ++f, frames += stride) {
    uint64_t result = 0;
    for (size_t k = 0; k < fieldCount; ++k) {
      T element;
      // Copying the bytes avoids an unaligned access; the element is then widened with zeros, so
      // bits above its width are 0.
      std::memcpy(&element, frames + run[k].ByteOffset, sizeof(T));
      result |= std::rotl(uint64_t(element), run[k].Rotation) & run[k].PlacedMask;
    }
    results[f] = result;
  }
}

// Byte elements of at most kMaxTableFields fields are placed through a table per field: the
// placed bits of each of the 256 byte values, as the rotation and mask give them.
constexpr size_t kMaxTableFields = 4;
using TPlacedByteTable = std::array<uint64_t, 256>;

// The offsets are in bytes from the start of a frame, and the byte found there is the index into
// that field's table.
template <size_t N>
void UnpackByteFramesOf(const TPlacedByteTable* tables, const int64_t* offsets, const uint8_t* frames, int64_t stride,
                        int64_t frameCount, uint64_t* results) {
  for (int64_t f = 0; f < frameCount; ++f, frames += stride) {
    uint64_t result = 0;
    for (size_t k = 0; k < N; ++k) result |= tables[k][frames[offsets[k]]];
    results[f] = result;
  }
}

template <class T>
void UnpackFrames(const TUnpackPlacedField* fields, size_t count, const uint8_t* frames, int64_t stride,
                  int64_t frameCount, int64_t low, uint64_t* results) {
  // Large enough for any expression: each field has at least one bit and the result has at most
  // 64.
  TUnpackRunField run[kMaxResultBits];
  // Elements are numbered from low, so with low 1 and 16-bit elements, element 3 lies at byte (3 -
  // 1) * 2 = 4.
  for (size_t k = 0; k < count; ++k)
    run[k] = {(fields[k].DataIx - low) * int64_t(sizeof(T)), fields[k].PlacedMask, fields[k].Rotation};
  switch (count) {
    case 1: return UnpackFramesOf<T, 1>(run, count, frames, stride, frameCount, results);
    case 2: return UnpackFramesOf<T, 2>(run, count, frames, stride, frameCount, results);
    case 3: return UnpackFramesOf<T, 3>(run, count, frames, stride, frameCount, results);
    case 4: return UnpackFramesOf<T, 4>(run, count, frames, stride, frameCount, results);
    default: return UnpackFramesOf<T, 0>(run, count, frames, stride, frameCount, results);
  }
}

// Everything a run needs is worked out in the constructor and left unchanged by the run methods.
// FPlacedFields holds the fields for all element types, FByteTables a faster form for bytes.
class TCompiledUnpackExpression final : public TInterfacedObject, public virtual ICompiledUnpackExpression {
 public:
  TCompiledUnpackExpression() = default;
  explicit TCompiledUnpackExpression(const TDataSnippets& snippets);

  int64_t MinDataLow() override { return FMinDataLow; }
  int64_t MinDataHigh() override { return FMinDataHigh; }
  int32_t BitCountResult() override { return FBitCountResult; }
  uint64_t Run(const TKxElementTypeInfo* ADataTypeInfo, const void* AData, int64_t ADataCount,
               int64_t ADataLow) override;
  void RunFrames(const TKxElementTypeInfo* ADataTypeInfo, const void* AFrames, int64_t AFrameStride,
                 int64_t AFrameCount, int64_t ADataCount, int64_t ADataLow, uint64_t* AResults) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != ICompiledUnpackExpression::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
    *obj = static_cast<ICompiledUnpackExpression*>(this);
    // The caller receives a reference of its own and has to release it.
    _AddRef();
    return true;
  }

 private:
  // The data holds the elements ADataLow to ADataLow + ADataCount - 1. If an expression uses 2 to
  // 5 and the data holds 1 to 4, element 5 is absent and the error names the span used, 4
  // elements.
  void RequireCovered(int64_t ADataCount, int64_t ADataLow) const {
    // In 128 bits: a huge count or low must not wrap into a covering range.
    if (ADataLow > FMinDataLow || __int128(ADataLow) + ADataCount - 1 < FMinDataHigh)
      RaiseNotEnoughUnpackData(FMinDataHigh - FMinDataLow + 1);
  }

  TInstructions FInstructions;
  std::vector<TUnpackPlacedField> FPlacedFields;  // FInstructions as they are run
  std::vector<TPlacedByteTable> FByteTables;      // one per placed field, when there are few
  // An empty expression keeps 1 and 0, an empty range that data numbered from 1 covers even when
  // it has no elements.
  int64_t FMinDataLow = 1;
  int64_t FMinDataHigh = 0;
  int32_t FBitCountResult = 0;
  // The element types read, looked up once rather than on every run.
  const TKxElementTypeInfo* const FElementTypes[4] = {TypeInfoOf<uint8_t>(), TypeInfoOf<uint16_t>(),
                                                      TypeInfoOf<uint32_t>(), TypeInfoOf<uint64_t>()};
};

TCompiledUnpackExpression::TCompiledUnpackExpression(const TDataSnippets& parsed) {
  TDataSnippets merged;
  for (const TDataSnippet& s : ExpandAscending(parsed)) {
    // Joins neighbours that continue downwards in the same element: 1[7..4] 1[3..0] becomes
    // 1[7..0]. Fewer fields mean fewer loads and leave more expressions within the table limit.
    if (!merged.empty() && merged.back().Ix == s.Ix && s.BitRange.FromIx == merged.back().BitRange.ToIx - 1)
      merged.back().BitRange.ToIx = s.BitRange.ToIx;
    else
      merged.push_back(s);
  }
  const int64_t bits = Width(merged);
  if (bits > kMaxResultBits) RaiseTooWide();
  FBitCountResult = int32_t(bits);
  if (merged.empty()) return;
  FMinDataLow = std::numeric_limits<int64_t>::max();
  FMinDataHigh = std::numeric_limits<int64_t>::min();
  int64_t after = bits;  // the bits of the fields after the one at hand
  // Fields are placed from the top down. In "1[3..0] 2" with 8-bit elements there are 12 bits: the
  // first field has 8 bits after it and gets mask 0xF00 and rotation 8, the second gets 0xFF and
  // 0.
  for (const TDataSnippet& s : merged) {
    FMinDataLow = std::min(FMinDataLow, s.Ix);
    FMinDataHigh = std::max(FMinDataHigh, s.Ix);
    const int64_t width = Width(s);
    after -= width;
    // A 64-bit field gets its mask directly, because shifting a 64-bit value by 64 is undefined.
    const TInstruction& i = FInstructions.emplace_back(TInstruction{
        s.Ix, uint8_t(s.BitRange.ToIx), uint8_t(width), width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1});
    // A negative distance wraps into a rotation to the right: 1[7..4] alone gives -4 & 63 = 60, so
    // the byte 0xA5 lands as 0xA under the mask 0xF.
    FPlacedFields.push_back({i.DataIx, i.DataMask << after, int(after - i.DataShift) & 63});
  }
  // With more fields no tables are made, and an empty FByteTables sends RunFrames to the general
  // loader.
  if (FPlacedFields.size() > kMaxTableFields) return;
  for (const TUnpackPlacedField& f : FPlacedFields) {
    TPlacedByteTable& table = FByteTables.emplace_back();
    for (uint64_t b = 0; b < 256; ++b) table[b] = std::rotl(b, f.Rotation) & f.PlacedMask;
  }
}

uint64_t TCompiledUnpackExpression::Run(const TKxElementTypeInfo* ADataTypeInfo, const void* AData, int64_t ADataCount,
                                        int64_t ADataLow) {
  uint64_t result = 0;
  // A single frame needs no stride, so 0 is passed.
  RunFrames(ADataTypeInfo, AData, 0, 1, ADataCount, ADataLow, &result);
  return result;
}

void TCompiledUnpackExpression::RunFrames(const TKxElementTypeInfo* ADataTypeInfo, const void* AFrames,
                                          int64_t AFrameStride, int64_t AFrameCount, int64_t ADataCount,
                                          int64_t ADataLow, uint64_t* AResults) {
  // Comes before the test for no frames, so data that doesn't cover the expression is reported
  // even then.
  RequireCovered(ADataCount, ADataLow);
  if (AFrameCount <= 0) return;
  const TUnpackPlacedField* fields = FPlacedFields.data();
  const size_t count = FPlacedFields.size();
  const auto* frames = static_cast<const uint8_t*>(AFrames);
  // Types are told apart by the address of their type information.
  if (ADataTypeInfo == FElementTypes[0] && !FByteTables.empty()) {
    int64_t offsets[kMaxTableFields];
    for (size_t k = 0; k < count; ++k) offsets[k] = fields[k].DataIx - ADataLow;
    const TPlacedByteTable* tables = FByteTables.data();
    switch (count) {
      case 1: return UnpackByteFramesOf<1>(tables, offsets, frames, AFrameStride, AFrameCount, AResults);
      case 2: return UnpackByteFramesOf<2>(tables, offsets, frames, AFrameStride, AFrameCount, AResults);
      case 3: return UnpackByteFramesOf<3>(tables, offsets, frames, AFrameStride, AFrameCount, AResults);
      // Only a count of 4 is left here, since tables exist for one to four fields.
      default: return UnpackByteFramesOf<4>(tables, offsets, frames, AFrameStride, AFrameCount, AResults);
    }
  }
  if (ADataTypeInfo == FElementTypes[0])
    return UnpackFrames<uint8_t>(fields, count, frames, AFrameStride, AFrameCount, ADataLow, AResults);
  if (ADataTypeInfo == FElementTypes[1])
    return UnpackFrames<uint16_t>(fields, count, frames, AFrameStride, AFrameCount, ADataLow, AResults);
  if (ADataTypeInfo == FElementTypes[2])
    return UnpackFrames<uint32_t>(fields, count, frames, AFrameStride, AFrameCount, ADataLow, AResults);
  if (ADataTypeInfo == FElementTypes[3])
    return UnpackFrames<uint64_t>(fields, count, frames, AFrameStride, AFrameCount, ADataLow, AResults);
  // Any other element type gives 0 for each frame instead of an error.
  std::fill_n(AResults, AFrameCount, uint64_t(0));
}

}  // namespace

ComPtr<ICompiledUnpackExpression> CompileUnpackExpression(const QString& AText, int32_t ABitsPerElement,
                                                          int32_t ABitLimit) {
  // Checked before parsing, because the parser derives the top bit of a whole element from this
  // width.
  if (ABitsPerElement < 1 || ABitsPerElement > kMaxResultBits)
    throw EExpressionError(QStringLiteral("Unsupported element width: %1 bits.").arg(ABitsPerElement));
  TDataSnippets snippets = TUnpackParser(AText, ABitsPerElement, ABitLimit).Expression();
  return ComPtr<ICompiledUnpackExpression>(NewObject<TCompiledUnpackExpression>(snippets));
}
