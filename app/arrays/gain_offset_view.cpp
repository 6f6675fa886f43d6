/*
 * Chooses the precision of a scaled view and merges stacked scalings into one before handing over
 * to the typed builders.
 */
#include "arrays/gain_offset_view.h"

#include "arrays/data_exceptions.h"

namespace {

// 32-bit floats hold every value of these exactly.
bool FitsFloat32(TKXVarType t) {
  return t == vtFloat32 || t == vtInt8 || t == vtUInt8 || t == vtInt16 || t == vtUInt16;
}

}  // namespace

ComPtr<IArrayNew> ApplyGainOffset(IArrayNew* AArray, double AGain, double AOffset, bool AFold) {
  // This test comes before the null check, so a null array with gain 1 and offset 0 returns null
  // instead of raising.
  if (AGain == 1 && AOffset == 0) return AArray;
  if (!AArray) throw EKXDInvalidData();
  if (AFold) {
    if (const auto view = QueryAs<IArrayNewGainOffset>(AArray)) {
      const ComPtr<IArrayNew> raw = view->GetSource();
      if (IsPlainNumber(raw->GetElementType())) {
        // Raw * 2 + 3 scaled by 4 and 5 becomes raw * 8 + 17.
        const double gain = view->GetGain() * AGain;
        const double scaledOffset = view->GetOffset() * AGain;
        return ApplyGainOffset(raw.get(), gain, scaledOffset + AOffset, true);
      }
    }
  }
  if (FitsFloat32(AArray->GetElementType())) return GainOffsetToFloat32(AArray, float(AGain), float(AOffset));
  return GainOffsetToFloat64(AArray, AGain, AOffset);
}
