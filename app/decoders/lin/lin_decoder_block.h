/*
 * Ties a LIN worker to the shared UART bus block, whose overrides here add the baud rate settings
 * to the inherited level settings.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The LIN decoder block: one LIN bus line in, the decoded frames out.

#include "decoders/lin/uart_bus_decoder_block.h"

#include "signals/processing_class_guids.h"

class TWorkerLINDecoder;

class TIOLINDecoder : public TCustomUARTBusDecoderBlock {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOLINDecoder;
  static constexpr const char* kClassName = "TIOLINDecoder";

  explicit TIOLINDecoder(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOLINDecoder>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerLINDecoder* LINWorker() const { return FWorkerLINDecoder; }

 protected:
  void CreateObjects() override;
  void WriteSERD(TBusSERDRecord& ARecord) const override;
  void ReadSERD(const TBusSERDRecord& ARecord) override;

 private:
  // The same object as the base's FBusWorker, typed for LIN; a plain pointer that relies on the
  // base to keep the worker alive.
  TWorkerLINDecoder* FWorkerLINDecoder;
};
