#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An extension of a data-fed generator: it drives the generator's waveform data.

#include "generator/generator_extension.h"

class TValidFGKXData;

class TCustomGeneratorExtensionData : public TCustomGeneratorExtension {
 public:
  explicit TCustomGeneratorExtensionData(TValidFGKXData* owner);

  TValidFGKXData* GeneratorKXData() const { return FGeneratorKXData; }

 private:
  TValidFGKXData* FGeneratorKXData;
};
