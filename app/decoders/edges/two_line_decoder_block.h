#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The part that the I2C and SPI decoder blocks share: two sources (a clock and a data line) in
// one output, a swap action for the two inputs, and unit attributes of each line's level and
// hysteresis items that follow the unit of that line's source.

#include "processing/workerblocks/custom_worker_miso.h"

#include <array>

class TTwoLineDecoderBlock : public TCustomWorkerMISO {
 public:
  const TPublishedClass* PublishedClass() const override;

  // With exactly two sources: exchanges them and decodes again.
  void SwapInputs();
  // The unit of the source of an input; empty while it is not connected.
  QString InputUnit(int32_t index);

 protected:
  // AItemNames: per input, the names of its level and hysteresis items.
  TTwoLineDecoderBlock(IInterface* controller, const TWorkerClass<TKXDataWorkerMISO>& workerClass,
                       std::array<std::array<const char*, 2>, 2> AItemNames);
  // The swap action, registered after the block's own items.
  void RegisterSwapInputsItem();
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;

 private:
  void InputUnitChanged(int32_t index);
  void UpdateSwapInputs();

  std::array<std::array<const char*, 2>, 2> FItemNames;
};
