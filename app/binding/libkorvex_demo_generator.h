#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The function generator whose settings the first channel of a library demo instrument may
// follow: by default the generator of the same demo device, so that what the generator puts out
// can be measured.

#include "core/objects/interfaces.h"

#include <memory>

class IFGSettings;
class IFunctionGenerator;
class TLibKorvexHW;
class TObjectRef;

class TLibKorvexDemoGenerator {
 public:
  explicit TLibKorvexDemoGenerator(TLibKorvexHW& owner);
  ~TLibKorvexDemoGenerator();
  TLibKorvexDemoGenerator(const TLibKorvexDemoGenerator&) = delete;
  TLibKorvexDemoGenerator& operator=(const TLibKorvexDemoGenerator&) = delete;

  IFunctionGenerator* Generator() const { return FGenerator.get(); }
  // Follows the generator's settings from now on; null lets go. A generator that goes away is let go.
  void SetGenerator(IFunctionGenerator* generator);
  // Hands the generator's settings to the first channel.
  void Apply();

 private:
  static void SettingsChanged(void* data, IInterface* sender, uint64_t mask);

  TLibKorvexHW& FOwner;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FReference;
  ComPtr<IFunctionGenerator> FGenerator;
  ComPtr<IFGSettings> FSettings;  // where the change handler is attached
};

class TCustomDeviceListItem;
// Gives the demo instrument of the opened item's device the generator of the same device when
// both are open; an item of anything else changes nothing.
void PairLibKorvexDemoGenerator(TCustomDeviceListItem& opened);
