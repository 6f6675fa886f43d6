/*
 * Chains two workers into one: FWorkerSerialDecoder turns the line signal into UART words, and
 * FAssembler turns those words into frames. DoProcess runs both in one go, while PrepareLines and
 * DecodePrepared split the same work into two stages, with the assembler run at the end of the
 * second. The level settings live in the serial decoder alone, so the accessors here forward to
 * it.
 */
#include "decoders/lin/uart_bus_decoder_worker.h"

#include "decoders/uart/serial_decoder_worker.h"

TWorkerUARTBusDecoder::TWorkerUARTBusDecoder(ComPtr<TKXDataWorkerSISO> AAssembler)
    : FWorkerSerialDecoder(NewData<TWorkerSerialDecoder>()), FAssembler(std::move(AAssembler)) {
  // Changes in the serial decoder are announced as changes of this object under the same name, so
  // the names published below have to match the serial decoder's.
  FWorkerSerialDecoder->SetOnPropertyChanged([this](TKXDataWorker*, const QString& name) { PropertyChanged(name); });
}

// The callback holds a plain this, so it is removed in case another reference keeps the serial
// decoder alive longer.
TWorkerUARTBusDecoder::~TWorkerUARTBusDecoder() { FWorkerSerialDecoder->SetOnPropertyChanged({}); }

const TPublishedClass* TWorkerUARTBusDecoder::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerUARTBusDecoder;
    TPublishedClass c(QStringLiteral("TWorkerUARTBusDecoder"));
    c.Publish<T>()
        .Property("Level", &T::Level, &T::SetLevel)
        .Property("Hysteresis", &T::Hysteresis, &T::SetHysteresis)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("Invert", &T::Invert, &T::SetInvert);
    return c;
  }();
  return &cls;
}

double TWorkerUARTBusDecoder::Level() const { return FWorkerSerialDecoder->Level(); }
double TWorkerUARTBusDecoder::Hysteresis() const { return FWorkerSerialDecoder->Hysteresis(); }
bool TWorkerUARTBusDecoder::AutoDetectLevels() const { return FWorkerSerialDecoder->AutoDetectLevels(); }
bool TWorkerUARTBusDecoder::Invert() const { return !FWorkerSerialDecoder->Invert(); }
void TWorkerUARTBusDecoder::SetLevel(double value) { FWorkerSerialDecoder->SetLevel(value); }
void TWorkerUARTBusDecoder::SetHysteresis(double value) { FWorkerSerialDecoder->SetHysteresis(value); }
void TWorkerUARTBusDecoder::SetAutoDetectLevels(bool value) { FWorkerSerialDecoder->SetAutoDetectLevels(value); }
// Invert() negates again on reading: SetInvert(false) stores true in the serial decoder and reads
// back as false.
void TWorkerUARTBusDecoder::SetInvert(bool value) { FWorkerSerialDecoder->SetInvert(!value); }

void TWorkerUARTBusDecoder::SetLevels(double ALevel, double AHysteresis, bool AInvert) {
  FWorkerSerialDecoder->SetLevels(ALevel, AHysteresis, !AInvert);
}

TKXDataPtr TWorkerUARTBusDecoder::GetEmptyResult() { return FAssembler->GetEmptyResult(); }

void TWorkerUARTBusDecoder::InvalidateCache() {
  // Both stages are reset together; a half-built frame left in the assembler would otherwise go on
  // with words of another signal.
  TKXDataWorkerSISO::InvalidateCache();
  FWorkerSerialDecoder->InvalidateCache();
  FAssembler->InvalidateCache();
}

void TWorkerUARTBusDecoder::DoProcess() {
  const TKXDataPtr words = FWorkerSerialDecoder->Process(GetInput(0));
  // Without words the output is null and the assembler is not run, so its state stays as it was.
  GetOutput(0) = words ? FAssembler->Process(words) : nullptr;
}

TKXDataList TWorkerUARTBusDecoder::PrepareLines(const TKXDataList& ALines) {
  return FWorkerSerialDecoder->PrepareLines(ALines);
}

TKXDataPtr TWorkerUARTBusDecoder::DecodePrepared(const TKXDataList& APrepared) {
  const TKXDataPtr words = FWorkerSerialDecoder->DecodePrepared(APrepared);
  return words ? FAssembler->Process(words) : nullptr;
}

bool TWorkerUARTBusDecoder::AwaitsLeadingSamples(int32_t ALine) const {
  return FWorkerSerialDecoder->AwaitsLeadingSamples(ALine);
}

void TWorkerUARTBusDecoder::TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) {
  FWorkerSerialDecoder->TakeLeadingSamples(ALine, ALeading, AWholeLine);
}
