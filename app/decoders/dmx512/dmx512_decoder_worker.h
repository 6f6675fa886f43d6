#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The DMX512 decoder chain: the UART chain fixed to the DMX512 line (250000 Bd, 8N2, break of 22
// bit times, mark after break of 2, idle after one second), then the DMX512 packet assembly.

#include "decoders/lin/uart_bus_decoder_worker.h"

class TWorkerDMX512Decoder : public TWorkerUARTBusDecoder {
 public:
  TWorkerDMX512Decoder();
};
