#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A recursive digital filter run over one data set per call, with the coefficients of an
// IFilterCoefficients object. Samples of any integer or float type are filtered as physical
// values in double precision into a float result. Between the parts of a stream the last input
// and output values are kept, so a stream is filtered as one signal.

#include "analysis/filters/filter_coefficients.h"
#include "arrays/data_exceptions.h"
#include "workers/worker_base.h"

#include <vector>

class EKXDInvalidFilterCoefficients : public EKXDInvalidSettings {
 public:
  EKXDInvalidFilterCoefficients() : EKXDInvalidSettings(QStringLiteral("Invalid coefficients!")) {}
};

class TWorkerFilter : public TKXDataWorkerSISO {
 public:
  TWorkerFilter() = default;
  const ComPtr<IFilterCoefficients>& FilterCoefficients() const { return FFilterCoefficients; }
  // New coefficients end the current stream.
  void SetFilterCoefficients(const ComPtr<IFilterCoefficients>& AValue);
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  struct TCacheFilter {
    std::vector<double> InputMemory;   // the last nb - 1 scaled inputs, oldest first
    std::vector<double> OutputMemory;  // the last na - 1 outputs, oldest first
    TKXVarType Type = vtUndefined;     // the values are rounded to this output type
  };
  struct TFilterCoefficientsCache {
    ComPtr<IArrayNew> Numerators;
    ComPtr<IArrayNew> Denominators;
  };

  ComPtr<IFilterCoefficients> FFilterCoefficients;
  TCacheFilter FCache;
  TFilterCoefficientsCache FFilterCoefficientsCache;
};
