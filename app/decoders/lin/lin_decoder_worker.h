#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The LIN decoder chain: the UART chain set up for LIN (8N1, break of 11 bit times, idle after
// 20, levels and baud rate found from the data), then the LIN frame assembly.

#include "decoders/lin/uart_bus_decoder_worker.h"

class TWorkerLINDecoder : public TWorkerUARTBusDecoder {
 public:
  TWorkerLINDecoder();
  const TPublishedClass* PublishedClass() const override;

  double Baudrate() const;
  bool AutoDetectBaudrate() const;
  void SetBaudrate(double value);
  void SetAutoDetectBaudrate(bool value);
};
