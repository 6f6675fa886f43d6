#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Coefficient suppliers of recursive digital filters: design settings (sample duration, order,
// cut-off frequency) from which numerator and denominator arrays are computed on first demand
// after any change. The same array objects are handed out until the next computation, so a
// filter notices new coefficients by their identity.

#include "arrays/array_interfaces.h"
#include "core/objects/hide_object.h"

#include <functional>

class IFilterCoefficients : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{67FE1212-AA33-4F5A-ADD7-99B62FAC9D32}");
  // b[0..nb-1] and a[0..na-1] (a[0] = 1) of H(z), Float64 with Low 0; null when the settings
  // give no filter.
  virtual ComPtr<IArrayNew> GetNumerators() = 0;
  virtual ComPtr<IArrayNew> GetDenominators() = 0;
  // Interface of this area; no caller in the program yet.
  virtual double GetSampleDuration() = 0;
  virtual void SetSampleDuration(double AValue) = 0;

 protected:
  ~IFilterCoefficients() = default;
};

class TCustomFC : public TInterfacedObject, public virtual IFilterCoefficients {
 public:
  ComPtr<IArrayNew> GetNumerators() override;
  ComPtr<IArrayNew> GetDenominators() override;
  double GetSampleDuration() override { return FSampleDuration; }
  // Ignored unless positive and new.
  void SetSampleDuration(double AValue) override;
  virtual void Invalidate() { FValid = false; }
  virtual QUuid ClassGUID() const = 0;
  virtual bool SettingsValid() const { return true; }

 protected:
  TCustomFC() = default;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Computes FNumerators and FDenominators; false for settings that give no filter.
  virtual bool Calculate() = 0;

  bool FValid = false;
  double FSampleDuration = 1.0;
  ComPtr<IArrayNew> FNumerators;
  ComPtr<IArrayNew> FDenominators;
};

using TFCNotify = std::function<void(TCustomFC* Sender)>;

class TCustomFCOrder : public TCustomFC {
 public:
  int Order() const { return FOrder; }
  int OrderMin() const { return FOrderMin; }
  int OrderMax() const { return FOrderMax; }
  // Ignored outside OrderMin..OrderMax and when unchanged.
  virtual void SetOrder(int AValue);
  bool SettingsValid() const override;
  TFCNotify OnOrderChanged;

 protected:
  TCustomFCOrder() = default;
  int FOrderMin = 1;
  int FOrderMax = 1;
  int FOrder = 1;
};

class TCustomFCCutoff : public TCustomFCOrder {
 public:
  double CutoffFrequency() const { return FCutoffFrequency; }
  // Ignored unless positive and new; not clamped (an out-of-range value makes the settings invalid).
  void SetCutoffFrequency(double AValue);
  // The cut-off lies within the normalized range of half the sample rate, both ends included.
  bool SettingsValid() const override;
  TFCNotify OnCutoffFrequencyChanged;

 protected:
  TCustomFCCutoff() = default;
  double FNormalizedCutoffFrequencyMin = 0;
  double FNormalizedCutoffFrequencyMax = 1;
  double FCutoffFrequency = 1000;
};

// Designs of cascaded RC sections: orders 1 to 10.
class TCustomFCCutoffRC : public TCustomFCCutoff {
 protected:
  TCustomFCCutoffRC() { FOrderMax = 10; }
};

// An n-fold cascade of identical first-order RC low-pass sections, made digital with the
// bilinear transform and frequency prewarping.
class TFCLowPassRC : public TCustomFCCutoffRC {
 public:
  TFCLowPassRC() = default;
  static constexpr QUuid kClassGUID = KxGuid("{CC5E496D-77F3-4011-84E6-EA3F932228B4}");
  QUuid ClassGUID() const override { return kClassGUID; }

 protected:
  bool Calculate() override;
};
