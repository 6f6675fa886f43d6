/*
 * Hands the base class a factory that makes a new TWorkerDMX512Decoder on each call, then sets the
 * block's name, description and help context.
 */
#include "decoders/dmx512/dmx512_decoder_block.h"

#include "core/resources/text_ids.h"
#include "decoders/dmx512/dmx512_decoder_worker.h"

namespace {

constexpr int32_t kDMX512DecoderHelpContext = 1599;

}  // namespace

TIODMX512Decoder::TIODMX512Decoder(IInterface* controller)
    : TCustomUARTBusDecoderBlock(controller,
                                 [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerDMX512Decoder>()); }) {
  SetNameID(KXID_DMX512_DECODER);
  SetDescriptionID(KXID_DMX512_DECODER_DESCRIPTION);
  SetHelpContext(kDMX512DecoderHelpContext);
}
