#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the resampling methods: a worker that puts a data set whose axis is, at its root,
// linear onto a new linear axis with another spacing. It settles ratio and output sample
// frequency, the output's index range, type, base, flags, scaling and value range, continues
// streams without gaps, and reads inputs whose samples lie at explicit positions; a method
// supplies the output element type and the kernel that fills the output array.
//
// The ratio is the number of output samples per input sample: input sample k lies at the same x
// value as output position k x ratio.

#include "objectmodel/items/published_class.h"
#include "processing/resampling/reused_outputs.h"
#include "workers/worker_base.h"

#include <cstdint>

enum TResampleMode : uint8_t { rmRatio, rmSampleFrequency, rmLinearBase };

PTypeInfo TypeInfoResampleMode();

class IWorkerResamplingMethod : public virtual IKXDataWorkerSISO {
 public:
  static constexpr QUuid IID = KxGuid("{DADD2C73-005A-4924-BC88-1EFA91D00308}");
  virtual double GetRatio() = 0;
  virtual double GetOutputSampleFrequency() = 0;
  virtual TResampleMode GetMode() = 0;
  virtual void SetRatio(double AValue) = 0;
  virtual void SetOutputSampleFrequency(double AValue) = 0;
  virtual void SetMode(TResampleMode AValue) = 0;

 protected:
  ~IWorkerResamplingMethod() = default;
};

class TCustomWorkerResamplingMethod : public TKXDataWorkerSISO,
                                      public virtual IWorkerResamplingMethod,
                                      public TPublishedObject {
 public:
  const TPublishedClass* PublishedClass() const override;
  virtual QUuid ClassGUID() const = 0;

  double GetRatio() override { return FRatio; }
  double GetOutputSampleFrequency() override { return FOutputSampleFrequency; }
  TResampleMode GetMode() override { return FMode; }
  // Values that are not greater than 0 are ignored.
  void SetRatio(double AValue) override;
  void SetOutputSampleFrequency(double AValue) override;
  void SetMode(TResampleMode AValue) override;
  const TKXDataPtr& GetLinearBase() const { return FLinearBase; }
  // The fixed output axis of rmLinearBase; must be linear.
  void SetLinearBase(const TKXDataPtr& AValue);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  TCustomWorkerResamplingMethod();
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void DoProcess() override;

  // The output element type for input of that type and scaling; vtUndefined: not supported.
  virtual TKXVarType GetOutputElementType(TKXVarType AInputType, double AGain, double AOffset) = 0;
  // Fills AOutput (whose Low and length the base chose) from AInput; APositions are the sample
  // positions of positioned input, else none. Returns the samples written from the output's Low;
  // a kernel that writes physical values sets the gain to 1 and the offset to 0.
  virtual int64_t ResampleArray(IArrayNew* AInput, const TKXDataPtr& APositions, IArrayNew* AOutput, double& AGain,
                                double& AOffset) = 0;
  // The length of the output array for ALength samples from ALow, the first output at AFirst:
  // ACapacity, unless the method knows that it writes fewer (an array cut afterwards copies).
  virtual int64_t OutputCapacity(int64_t ALow, int64_t ALength, int64_t AFirst, bool APositioned, int64_t ACapacity) {
    (void)ALow, (void)ALength, (void)AFirst, (void)APositioned;
    return ACapacity;
  }

  // Whether ResampleArray writes every element below the count it returns, so that the output
  // array needs no zero-filling.
  virtual bool WritesEveryOutput(bool APositioned) const {
    (void)APositioned;
    return false;
  }

  // Runs a method once on AInput; the input itself for a ratio of 1, none on any failure.
  static TKXDataPtr PerformWith(const ComPtr<TCustomWorkerResamplingMethod>& AMethod, const TKXDataPtr& AInput,
                                double ARatio);

  bool FIsAnyDataTypeSupported = false;
  TKXDataPtr FCacheLinBase;  // the output axis for the present ratio
  int64_t FLastOutputIndex = -1;
  TResampleMode FMode = rmRatio;
  double FRatio = 1;
  double FOutputSampleFrequency = 1000000;
  TKXDataPtr FLinearBase;
  // Outputs that a method writing every element fills again for later records of their size.
  TReusedOutputs FReusedOutputs;
};

// Trunc(x), saturated beyond 64 bits; NaN gives 0.
inline int64_t TruncToInt64(double x) {
  if (x > -0x1p63 && x < 0x1p63) return int64_t(x);
  return x != x ? 0 : x > 0 ? INT64_MAX : INT64_MIN;
}
// Trunc(x) - 1 for a negative fraction, Trunc(x) + 1 for a positive one. Inline: the hold
// kernels call them per sample.
inline int64_t FloorToInt64(double x) {
  const int64_t t = TruncToInt64(x);
  return x - double(t) < 0 ? t - 1 : t;
}
inline int64_t CeilToInt64(double x) {
  const int64_t t = TruncToInt64(x);
  return x - double(t) > 0 ? t + 1 : t;
}
