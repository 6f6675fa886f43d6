/*
 * Sets up a UART decoding chain for LIN by giving the base a UART-to-LIN stage and configuring its
 * serial decoder. The baud rate accessors forward to that same decoder, so no second copy can
 * drift from it.
 */
#include "decoders/lin/lin_decoder_worker.h"

#include "decoders/lin/uart_to_lin_worker.h"
#include "decoders/uart/serial_decoder_worker.h"

TWorkerLINDecoder::TWorkerLINDecoder() : TWorkerUARTBusDecoder(NewData<TWorkerUARTToLIN>()) {
  TWorkerSerialDecoder* s = FWorkerSerialDecoder.get();
  s->SetDataBitCount(8);
  s->SetParityKind(spNone);
  s->SetStopBitKind(sbOne);
  // A zero byte holds the line at the start bit's level for 9 bit times, the start bit and 8 data
  // bits; a minimum of 11 keeps it from passing as a break.
  s->SetBreakWidthMin(11);
  s->SetIdleWidthMin(20);
  s->SetMarkAfterBreakWidthMin(1);
  s->SetBitOrder(boLSBFirst);
  s->SetMultidrop(false);
  s->SetLevels(6.0, 1.0, false);
  s->SetAutoDetectLevels(true);
  s->SetAutoDetectBaudrate(true);
  // Kept after SetLevels, whose last argument is the invert flag and is false above, so that
  // inversion ends up on.
  s->SetInvert(true);
}

const TPublishedClass* TWorkerLINDecoder::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerLINDecoder;
    TPublishedClass c(QStringLiteral("TWorkerLINDecoder"), TWorkerUARTBusDecoder::PublishedClass());
    c.Publish<T>()
        .Property("Baudrate", &T::Baudrate, &T::SetBaudrate)
        .Property("AutoDetectBaudrate", &T::AutoDetectBaudrate, &T::SetAutoDetectBaudrate);
    return c;
  }();
  return &cls;
}

double TWorkerLINDecoder::Baudrate() const { return FWorkerSerialDecoder->Baudrate(); }
bool TWorkerLINDecoder::AutoDetectBaudrate() const { return FWorkerSerialDecoder->AutoDetectBaudrate(); }
void TWorkerLINDecoder::SetBaudrate(double value) { FWorkerSerialDecoder->SetBaudrate(value); }
void TWorkerLINDecoder::SetAutoDetectBaudrate(bool value) { FWorkerSerialDecoder->SetAutoDetectBaudrate(value); }
