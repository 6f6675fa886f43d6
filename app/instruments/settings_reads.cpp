/*
 * Answers reads from stored values, lists and measuring state without changing any of them; where
 * value is a reference, it carries the result and, in FrequencyListRead, first the question.
 */
#include "instruments/settings_reads.h"

#include "instruments/setting_mask_bits.h"
#include "instruments/setting_scales.h"
#include "objectmodel/values/math_errors.h"

#include <algorithm>

HRESULT ListEntry(const QList<int64_t>& list, int64_t index, int64_t& value) {
  if (index < 0 || index >= list.size()) {
    value = 0;
    return E_NOTIMPL;
  }
  value = list[index];
  return S_OK;
}

int64_t RangePosition(int64_t range, const QList<int64_t>& ascending) {
  const auto first = std::lower_bound(ascending.begin(), ascending.end(), range);
  const int64_t position = 2 * int64_t(first - ascending.begin());
  // With ranges 10, 20, 50 the range 20 gives 2, 30 gives 3, 5 gives -1 and 60 gives 5, so odd
  // results are never list entries.
  return first != ascending.end() && *first == range ? position : position - 1;
}

TSettingMask ReadWriteMask(TSettingMask stored, TSettingMask next, const TMeasuringState& state) {
  TSettingMask mask = state.initialization == 1 ? next : stored;
  // Running is tested first: a running stream leaves the count settings whatever the chosen mask
  // holds.
  if (state.running) return state.stream ? kCountSettings : mask & ~kMode;
  return state.stream ? mask & ~kAutoRanging : mask;
}

HRESULT FrequencyListRead(TSettingsGroupEx level, int64_t stored, const QList<double>& frequencies, int64_t& value) {
  if (value == 0) {
    value = stored;
    return S_OK;
  }
  if (level == sgNext && value == -1) {
    value = frequencies.size();
    return S_OK;
  }
  if (level == sgNext && value >= 1 && value <= frequencies.size()) {
    value = RoundToInt64(frequencies[value - 1] * kFrequencyScale);
    return S_OK;
  }
  value = 0;
  return E_NOTIMPL;
}
