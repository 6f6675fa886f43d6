#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The DMX512 decoder block: one DMX512 line in, the decoded packets out. The baud rate is fixed.

#include "decoders/lin/uart_bus_decoder_block.h"

#include "signals/processing_class_guids.h"

class TIODMX512Decoder : public TCustomUARTBusDecoderBlock {
 public:
  static constexpr QUuid kClassGUID = class_guids::IODMX512Decoder;
  static constexpr const char* kClassName = "TIODMX512Decoder";

  explicit TIODMX512Decoder(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIODMX512Decoder>(); }
};
