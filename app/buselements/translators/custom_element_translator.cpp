/*
 * Supplies the behaviour a column inherits when it overrides nothing, and the small comparisons
 * and marks that columns share. The defaults lean on each other: AppendString takes its text from
 * GetString, and Compare asks GetValue first and falls back on GetString, so a column that
 * overrides GetString alone can already be appended and sorted.
 */
#include "buselements/translators/custom_element_translator.h"

#include "buselements/element_translator_class.h"

#include <algorithm>
#include <cmath>
#include <limits>

QUuid TCustomElementTranslator::ClassGUID() const { return ClassType().ClassGUID; }

void TCustomElementTranslator::GetFont(const TElementInfo&, TElementFont&) const {}

QString TCustomElementTranslator::GetString(const TElementInfo&) const { return {}; }

// A class whose GetString calls AppendString must override this one, or the two would call each
// other without end; TAppendingTranslator makes it pure for that reason.
void TCustomElementTranslator::AppendString(const TElementInfo& info, QString& text) const { text += GetString(info); }

double TCustomElementTranslator::GetValue(const TElementInfo&) const {
  return -std::numeric_limits<double>::quiet_NaN();
}

int32_t TCustomElementTranslator::Compare(const TElementInfo& info1, const TElementInfo& info2) const {
  const double v1 = GetValue(info1), v2 = GetValue(info2);
  // NaN is neither above nor below a number, so without this test an element with no number would
  // compare equal to each other one.
  if (!std::isnan(v1) && !std::isnan(v2)) return (v1 > v2) - (v1 < v2);
  const int order = QString::localeAwareCompare(GetString(info1), GetString(info2));
  return (order > 0) - (order < 0);
}

int32_t CompareBooleans(bool a, bool b) {
  if (a == b) return 0;
  return a ? 1 : -1;
}

int32_t CompareOptionalBooleans(bool hasA, bool a, bool hasB, bool b) {
  if (hasA && hasB) return CompareBooleans(a, b);
  if (hasA) return 1;
  return hasB ? -1 : 0;
}

// None gives 0, False 1 and True 2.
uint64_t OptionalBooleanKey(bool has, bool value) { return has ? 1 + uint64_t(value) : 0; }

QString ValidMark(bool valid) { return valid ? QStringLiteral("\u2713") : QStringLiteral("\u2715"); }

QString TriStateMark(TTriState state) {
  switch (state) {
    case tsFalse: return ValidMark(false);
    case tsTrue: return ValidMark(true);
    default: return {};
  }
}

int32_t CompareByteBlocks(const uint8_t* p1, int64_t len1, const uint8_t* p2, int64_t len2) {
  const int64_t common = std::min(len1, len2);
  for (int64_t i = 0; i < common; ++i)
    if (p1[i] != p2[i]) return int32_t(p1[i]) - int32_t(p2[i]);
  // The common bytes are equal here, so the shorter block comes first: 01 02 against 01 02 03
  // gives -1. The clamp keeps the sign of a length difference beyond 32 bits.
  return int32_t(
      std::clamp<int64_t>(len1 - len2, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

QString BoolDigitText(uint16_t value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

void AppendBoolDigit(QString& text, uint16_t value) { text += value ? u'1' : u'0'; }
