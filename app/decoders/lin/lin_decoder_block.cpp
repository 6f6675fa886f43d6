/*
 * Puts a LIN decoding worker behind a block's published properties, interface items and stored
 * settings. The worker holds the baud rate and its auto-detect flag; the block keeps no copy, so
 * property access, saving and loading all reach the same values. Levels are left to the base
 * class, which calls WriteSERD and ReadSERD for the two fields added here.
 */
#include "decoders/lin/lin_decoder_block.h"

#include "decoders/lin/lin_decoder_worker.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/property_object.h"

#include <cmath>

namespace {

constexpr int32_t kLINDecoderHelpContext = 1582;

}  // namespace

// The cast holds because the factory handed to the base makes exactly this worker type. Worker()
// is asked only after the base is constructed, which the initialiser order ensures.
TIOLINDecoder::TIOLINDecoder(IInterface* controller)
    : TCustomUARTBusDecoderBlock(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerLINDecoder>()); }),
      FWorkerLINDecoder(static_cast<TWorkerLINDecoder*>(Worker())) {
  SetNameID(KXID_LIN_DECODER);
  SetDescriptionID(KXID_LIN_DECODER_DESCRIPTION);
  SetHelpContext(kLINDecoderHelpContext);
}

const TPublishedClass* TIOLINDecoder::PublishedClass() const {
  // Built once, on the first call, and then shared by all blocks of this class. The qualified base
  // call below keeps virtual dispatch from re-entering this function while the static is still
  // being initialised.
  static const TPublishedClass cls = [this] {
    using T = TIOLINDecoder;
    TPublishedClass c(QStringLiteral("TIOLINDecoder"), TCustomUARTBusDecoderBlock::PublishedClass());
    c.Publish<T>()
        .Property(
            "Baudrate", [](const T& s) { return s.FWorkerLINDecoder->Baudrate(); },
            [](T& s, double v) { s.FWorkerLINDecoder->SetBaudrate(v); })
        .Property(
            "AutoDetectBaudrate", [](const T& s) { return s.FWorkerLINDecoder->AutoDetectBaudrate(); },
            [](T& s, bool v) { s.FWorkerLINDecoder->SetAutoDetectBaudrate(v); });
    return c;
  }();
  return &cls;
}

void TIOLINDecoder::CreateObjects() {
  TCustomUARTBusDecoderBlock::CreateObjects();
  TKxPropertyObject* baudrate = RegisterItem("Baudrate", KXID_BAUDRATE_1001F6);
  // The limits belong to the interface item. ReadSERD tests only for a finite rate of at least 1,
  // so a stored 500 still goes to the worker.
  baudrate->AddAttributeFloatMin(1000);
  baudrate->AddAttributeFloatMax(20000);
  baudrate->AddAttributeKxUnit(UIString(KXID_UNIT_BAUD));
  baudrate->AddAttributeAllowedSet(QList<double>{1000, 1200, 1800, 2400, 4800, 9600, 14400, 19200, 20000});
  baudrate->AddAttributeControlId(TControlID(4));
  RegisterItem("AutoDetectBaudrate", KXID_DETECT_BAUDRATE_100558)->AddAttributeControlIsSub(true);
}

void TIOLINDecoder::WriteSERD(TBusSERDRecord& ARecord) const {
  ARecord.Baudrate = FWorkerLINDecoder->Baudrate();
  ARecord.AutoDetectBaudrate = BusSERDBool(FWorkerLINDecoder->AutoDetectBaudrate());
}

void TIOLINDecoder::ReadSERD(const TBusSERDRecord& ARecord) {
  // A damaged rate is skipped; the rest of the chunk still applies.
  if (std::isfinite(ARecord.Baudrate) && ARecord.Baudrate >= 1)
    LoadBusSERDField([&] { FWorkerLINDecoder->SetBaudrate(ARecord.Baudrate); });
  FWorkerLINDecoder->SetAutoDetectBaudrate(ARecord.AutoDetectBaudrate != 0);
}
