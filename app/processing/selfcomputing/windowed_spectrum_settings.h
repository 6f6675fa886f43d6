#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a windowed spectrum block shares with the others of its kind: window type, Gaussian
// alpha, data range and the limit to powers of two, published and shown alike.

#include "graph/values/std_measurements.h"
#include "objectmodel/items/published_class.h"
#include "processing/processing_registration.h"
#include "signals/signal_enums.h"

#include <cstdint>

class TKxInterfaceItemListObjectForward;
class TPublishedObject;

// The plain name used in usage traces.
const char* MeasurementDataRangeTraceName(TMeasurementDataRange value);

struct TWindowedSpectrumTexts {
  uint32_t windowType, gaussianAlpha, dataRange, limitTo2Powers;
};
// The alpha item starts hidden: it shows only with the Gaussian window.
void RegisterWindowedSpectrumItems(TKxInterfaceItemListObjectForward* items, TPublishedObject* block,
                                   const TWindowedSpectrumTexts& texts);

template <class T>
void PublishWindowedSpectrumProperties(TPublisher<T>&& publisher) {
  publisher
      .Property(
          "WindowType", TypeInfoWindowType(), [](const T& s) { return int32_t(s.WindowType()); },
          [](T& s, int32_t v) { s.SetWindowType(TWindowType(v)); })
      .Property(
          "WindowGaussianParamAlpha", [](const T& s) { return s.WindowGaussianParamAlpha(); },
          [](T& s, double v) { s.SetWindowGaussianParamAlpha(v); })
      .Property(
          "MeasurementDataRange", TypeInfoMeasurementDataRange(),
          [](const T& s) { return int32_t(s.MeasurementDataRange()); },
          [](T& s, int32_t v) { s.SetMeasurementDataRange(TMeasurementDataRange(v)); })
      .Property(
          "LimitTo2Powers", [](const T& s) { return s.LimitTo2Powers(); },
          [](T& s, bool v) { s.SetLimitTo2Powers(v); });
}
