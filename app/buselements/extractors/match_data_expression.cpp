/*
 * Parses a text of decimal and hexadecimal numbers into 64-bit values and compares them with data
 * words of 1, 2, 4 or 8 bytes. Compile fills the value list once; afterwards the match methods
 * only read it. Progress lives in the caller's AMatched and AMatchPos, so one compiled expression
 * can serve several streams, as long as each stream keeps its own pair and passes it back
 * unchanged.
 */
#include "buselements/extractors/match_data_expression.h"

#include "arrays/array_interfaces.h"
#include "arrays/host_types.h"
#include "core/objects/hide_object.h"
#include "core/objects/interfaced_object.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/values/text_format.h"

#include <algorithm>
#include <vector>

namespace {

// Returns the word width in bytes; 0 marks an element type that cannot be compared, which the
// callers must sort out before they choose a pointer type.
int32_t MatchWordSize(const TKxElementTypeInfo* type) {
  switch (TypeInfoToVarType(type)) {
    case vtUInt8: return 1;
    case vtUInt16: return 2;
    case vtUInt32: return 4;
    case vtUInt64: return 8;
    default: return 0;
  }
}

// The words of absolute indexes AMatched.. (data from ALow) against the expression's values.
template <class W>
TTriState MatchWords(const std::vector<uint64_t>& expression, const W* data, int64_t count, int32_t& matched,
                     int64_t low) {
  const int64_t last = low + count - 1;
  // No word beyond those already matched has arrived, which also covers an empty piece, so the
  // answer stays open.
  if (last < matched) return tsUndefined;
  const int64_t length = int64_t(expression.size());
  const int64_t hi = std::min(last, length - 1);
  for (int64_t i = std::max<int64_t>(matched, low); i <= hi; ++i)
    if (uint64_t(data[i - low]) != expression[size_t(i)]) return tsFalse;
  // For the values 16 42 255, a first piece of two equal words gives hi = 1, matched = 2 and
  // undefined. A second piece with low = 2 and the word 255 compares only index 2, sets matched =
  // 3 and gives true. A mismatch returns earlier and leaves matched as it was.
  matched = int32_t(hi + 1);
  return hi + 1 == length ? tsTrue : tsUndefined;
}

// Tries one start position after another. pos is an absolute index, while matched counts from pos,
// which is why MatchWords gets a shifted pointer and a low of 0. To resume a partial match, the
// next call's data must still include the words from pos on.
template <class W>
bool SearchWords(const std::vector<uint64_t>& expression, const W* data, int64_t count, int64_t& pos, int32_t& matched,
                 int64_t low) {
  const int64_t end = low + count;
  while (true) {
    if (pos < low) {
      pos = low;  // the candidate's start has been dropped
      matched = 0;
    }
    switch (MatchWords(expression, data + (pos - low), end - pos, matched, 0)) {
      case tsUndefined: return false;
      case tsFalse:
        // Restart one word further, not behind the words that agreed, since an occurrence may
        // overlap them: for 1 2 in the words 1 1 2 the try at 0 fails on its second word and the
        // try at 1 succeeds. Once pos reaches the end, the count is 0 and the undefined result
        // ends the loop.
        ++pos;
        matched = 0;
        break;
      default: return true;
    }
  }
}

// Runs AMatch with the data as words of their element type.
template <class F>
auto WithMatchWords(int32_t size, const void* data, F&& AMatch) {
  switch (size) {
    case 1: return AMatch(static_cast<const uint8_t*>(data));
    case 2: return AMatch(static_cast<const uint16_t*>(data));
    case 4: return AMatch(static_cast<const uint32_t*>(data));
    // Stands for size 8; size 0 must not get here, and both callers return before that.
    default: return AMatch(static_cast<const uint64_t*>(data));
  }
}

bool IsLeadingBlank(QChar c) { return c.unicode() <= ' '; }

class TCompiledMatchDataExpression final : public TInterfacedObject, public ICompiledMatchDataExpression {
 public:
  void Compile(const QString& AText, uint64_t AMaximum, bool AEmptyResult);

  bool MatchData(const TKxElementTypeInfo* AType, const void* AData, int64_t ACount) override {
    int32_t matched = 0;
    // Undefined counts as no match here, so data shorter than the expression give false.
    return MatchDataProgressive(AType, AData, ACount, matched, 0) == tsTrue;
  }
  bool MatchData(IArrayNew* AArray) override;
  TTriState MatchDataProgressive(const TKxElementTypeInfo* AType, const void* AData, int64_t ACount, int32_t& AMatched,
                                 int64_t ADataLow) override;
  bool SearchDataProgressive(const TKxElementTypeInfo* AType, const void* AData, int64_t ACount, int64_t& AMatchPos,
                             int32_t& AMatched, int64_t ADataLow) override;

 private:
  std::vector<uint64_t> FCompiledExpression;
  bool FEmptyExpressionResult = false;
};

void TCompiledMatchDataExpression::Compile(const QString& AText, uint64_t AMaximum, bool AEmptyResult) {
  FCompiledExpression.clear();
  // Values are gathered locally and moved in at the end, so a throw halfway leaves the expression
  // empty and not partly filled.
  std::vector<uint64_t> values;
  const qsizetype n = AText.size();
  qsizetype pos = 0;
  while (true) {
    while (pos < n && IsLeadingBlank(AText[pos])) ++pos;
    if (pos == n) break;
    qsizetype digits = pos;
    int base = 10;
    if (AText[pos] == '$') {
      base = 16;
      ++digits;
    } else if (AText.mid(pos, 2) == QStringLiteral("0x")) {
      base = 16;
      digits += 2;
    }
    // Read unsigned, so that the whole 64-bit range can be written; an overflow is out of range.
    uint64_t value = 0;
    bool overflow = false;
    qsizetype end = digits;
    for (; end < n; ++end) {
      const char16_t c = AText[end].unicode();
      int digit = -1;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      if (digit < 0) break;
      // The test runs before the multiplication, which would wrap. For 18446744073709551616 the
      // last digit would turn the value into 0, an allowed number, so the flag has to remember the
      // overflow while the remaining digits are consumed.
      if (value > (UINT64_MAX - uint64_t(digit)) / uint64_t(base)) overflow = true;
      value = value * uint64_t(base) + uint64_t(digit);
    }
    // No digit was found at this place. The reported position counts from 1: in "16 zz" pos is 3
    // and the error names 4.
    if (end == digits)
      throw EExpressionErrorPos(
          TextOrDefault(KXID_TEXT_REMAINS_AFTER_THE_EXPRESSION, QStringLiteral("Text remains after the expression")),
          int32_t(pos) + 1);
    if (overflow || value > AMaximum)
      throw EExpressionError(FormatText(TextOrDefault(KXID_ALLOWED_RANGE, QStringLiteral("Allowed range: %s to %s.")),
                                        {QStringLiteral("0"), QString::number(AMaximum)}));
    values.push_back(value);
    pos = end;
  }
  FCompiledExpression = std::move(values);
  FEmptyExpressionResult = AEmptyResult;
}

bool TCompiledMatchDataExpression::MatchData(IArrayNew* AArray) {
  if (!AArray || AArray->GetLength() <= 0) return false;
  // The accessor is held in a local until the comparison is done, because the data pointer was
  // obtained from it.
  const ComPtr<IArrayNewAccessor> accessor = AArray->GetAccessor();
  return MatchData(AArray->GetElementTypeInfo(), accessor->GetDataPointer(), AArray->GetLength());
}

TTriState TCompiledMatchDataExpression::MatchDataProgressive(const TKxElementTypeInfo* AType, const void* AData,
                                                             int64_t ACount, int32_t& AMatched, int64_t ADataLow) {
  // An empty expression is answered before type and data are looked at, so it gives its fixed
  // result even for an unsupported type or null data.
  if (FCompiledExpression.empty()) return FEmptyExpressionResult ? tsTrue : tsFalse;
  const int32_t size = MatchWordSize(AType);
  if (size == 0) return tsFalse;
  if (!AData) return tsUndefined;
  return WithMatchWords(size, AData, [&](const auto* words) {
    return MatchWords(FCompiledExpression, words, ACount, AMatched, ADataLow);
  });
}

bool TCompiledMatchDataExpression::SearchDataProgressive(const TKxElementTypeInfo* AType, const void* AData,
                                                         int64_t ACount, int64_t& AMatchPos, int32_t& AMatched,
                                                         int64_t ADataLow) {
  const int32_t size = MatchWordSize(AType);
  if (size == 0) return false;
  if (FCompiledExpression.empty()) {
    // An empty expression is found nowhere, but the position still moves behind these words, so a
    // later search does not start over on them.
    AMatchPos = ADataLow + ACount;
    return false;
  }
  if (!AData) return false;
  return WithMatchWords(size, AData, [&](const auto* words) {
    return SearchWords(FCompiledExpression, words, ACount, AMatchPos, AMatched, ADataLow);
  });
}

}  // namespace

ComPtr<ICompiledMatchDataExpression> CompileMatchDataExpression(const QString& AText, uint64_t AMaximum,
                                                                bool AEmptyResult) {
  const ComPtr<TCompiledMatchDataExpression> expression(NewObject<TCompiledMatchDataExpression>());
  // If the text is refused, the exception leaves from here and the caller gets no object at all.
  expression->Compile(AText, AMaximum, AEmptyResult);
  return ComPtr<ICompiledMatchDataExpression>(expression.get());
}
