#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The auto- and cross-correlation workers: Float64 correlations over a lag axis in the unit of
// the input's x axis (lag index k at k times the sample interval).

#include "analysis/correlation/correlation_kernels.h"
#include "analysis/correlation/correlation_types.h"
#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

#include <array>

// The algorithm and normalisation both workers publish.
class TCorrelationSettings {
 public:
  TCorrelationAlgorithm Algorithm() const { return FAlgorithm; }
  TCorrelationNormalization Normalization() const { return FNormalization; }

 protected:
  ~TCorrelationSettings() = default;
  // True when the value changed.
  bool StoreAlgorithm(TCorrelationAlgorithm AValue);
  bool StoreNormalization(TCorrelationNormalization AValue);

 private:
  TCorrelationAlgorithm FAlgorithm = caAuto;
  TCorrelationNormalization FNormalization = cnNone;
};

// The autocorrelation at the lags 0 .. N - 2 of an input of N samples.
class TWorkerAutoCorrelate : public TKXDataWorkerSISO, public TPublishedObject, public TCorrelationSettings {
 public:
  TWorkerAutoCorrelate() = default;
  const TPublishedClass* PublishedClass() const override;
  void SetAlgorithm(TCorrelationAlgorithm AValue);
  void SetNormalization(TCorrelationNormalization AValue);
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  TCorrelator FCorrelator;
};

// The cross-correlation of input 0 (A) with input 1 (B) at the lags 1 - NB .. NA - 1; a new set
// on one input is correlated with the last one of the other.
class TWorkerCrossCorrelate : public TKXDataWorkerMISO, public TPublishedObject, public TCorrelationSettings {
 public:
  TWorkerCrossCorrelate() = default;
  const TPublishedClass* PublishedClass() const override;
  void SetAlgorithm(TCorrelationAlgorithm AValue);
  void SetNormalization(TCorrelationNormalization AValue);
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  std::array<TKXDataPtr, 2> FInputData;
  TCorrelator FCorrelator;
};
