/*
 * Sets up the serial decoder of the base class for one fixed line format, with the detection of
 * levels and baud rate switched off, and passes the packet worker to the base.
 */
#include "decoders/dmx512/dmx512_decoder_worker.h"

#include "decoders/dmx512/uart_to_dmx512_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

#include <cmath>

namespace {

constexpr double kDMX512Baudrate = 250000;

}  // namespace

TWorkerDMX512Decoder::TWorkerDMX512Decoder() : TWorkerUARTBusDecoder(NewData<TWorkerUARTToDMX512>()) {
  TWorkerSerialDecoder* s = FWorkerSerialDecoder.get();
  s->SetAutoDetectLevels(false);
  s->SetLevel(0.0);
  s->SetHysteresis(0.1);
  s->SetInvert(true);
  s->SetAutoDetectBaudrate(false);
  s->SetAutoDetectBaudrateSnap(false);
  s->SetBaudrate(kDMX512Baudrate);
  s->SetDataBitCount(8);
  s->SetParityKind(spNone);
  s->SetStopBitKind(sbTwo);
  // At 250000 Bd a bit lasts 4 µs: 22 bits are 88 µs, 2 bits 8 µs.
  s->SetBreakWidthMin(22);
  s->SetIdleWidthMin(uint32_t(std::ceil(kDMX512Baudrate)));
  s->SetMarkAfterBreakWidthMin(2);
  s->SetBitOrder(boLSBFirst);
  s->SetMultidrop(false);
}
