#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One output: the numbers inside (or, with Invert, outside) the value range that a ranged data
// set declares, compared on the raw values.

#include "buselements/filters/element_filter.h"

class TElementFilterInRange : public TCustomElementFilterSimple {
 public:
  bool Invert() const { return FInvert; }
  void SetInvert(bool value) { FInvert = value; }

  bool Filter(const TKXDataPtr& AInput, TElementSelections& ASelections) override;

 protected:
  void CheckInput() override;
  void FilterElements(const void* data, const void* base, int64_t count) override;

 private:
  template <class T>
  void FilterIntegers(const T* values, int64_t count);
  template <class T>
  void FilterFloats(const T* values, int64_t count);

  bool FInvert = false;
  double FRangeMin = 0;
  double FRangeMax = 0;
};
