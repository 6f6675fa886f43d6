#include "decoders/dmx512/dmx512_decoder_block.h"

#include "decoders/dmx512/dmx512_decoder_worker.h"

namespace {

constexpr uint32_t kTextDMX512DecoderName = 0x100666, kTextDMX512DecoderDescription = 0x100667;
constexpr int32_t kDMX512DecoderHelpContext = 1599, kDMX512DecoderImageIndex = 270;

}  // namespace

TIODMX512Decoder::TIODMX512Decoder(IInterface* controller)
    : TCustomUARTBusDecoderBlock(controller,
                                 [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerDMX512Decoder>()); }) {
  SetNameID(kTextDMX512DecoderName);
  SetDescriptionID(kTextDMX512DecoderDescription);
  SetHelpContext(kDMX512DecoderHelpContext);
  FImageIndex = kDMX512DecoderImageIndex;
}
