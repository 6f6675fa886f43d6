#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The resampling worker: it computes nothing itself but hands its input to one exchangeable
// resampling method, which keeps the settings and the stream state, and reports the method's
// setting changes as its own.

#include "processing/resampling/resampling_method.h"

class TCustomWorkerResamplingMethodList;

class IWorkerResample : public virtual IWorkerResamplingMethod {
 public:
  static constexpr QUuid IID = KxGuid("{1F75914E-2701-4BDF-A99D-6F79B3D865BF}");
  virtual TCustomWorkerResamplingMethod* GetMethodUp() = 0;
  virtual void SetMethodUp(const ComPtr<TCustomWorkerResamplingMethod>& AValue) = 0;

 protected:
  ~IWorkerResample() = default;
};

class TWorkerResample : public TKXDataWorkerSISO, public virtual IWorkerResample, public TPublishedObject {
 public:
  // The program's list, created empty on first use.
  static TCustomWorkerResamplingMethodList& AvailableMethods();

  // Starts with a new method of the list's first class, when the list has one.
  TWorkerResample();
  ~TWorkerResample() override;
  const TPublishedClass* PublishedClass() const override;

  TCustomWorkerResamplingMethod* GetMethodUp() override { return FWorkerResamplingMethod; }
  // The new method takes over Mode, Ratio and OutputSampleFrequency, not the stream; none is
  // ignored.
  void SetMethodUp(const ComPtr<TCustomWorkerResamplingMethod>& AValue) override;

  double GetRatio() override;
  double GetOutputSampleFrequency() override;
  TResampleMode GetMode() override;
  // Ratio and frequency switch the mode to theirs first.
  void SetRatio(double AValue) override;
  void SetOutputSampleFrequency(double AValue) override;
  void SetMode(TResampleMode AValue) override;

  // The method keeps the stream and checks the input: the input goes to it directly.
  TKXDataPtr Process(const TKXDataPtr& AInput) override;
  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void DoProcess() override;

 private:
  TCustomWorkerResamplingMethod* FWorkerResamplingMethod = nullptr;
  ComPtr<IKXDataWorkerSISO> FWorker;  // owns the method
};
