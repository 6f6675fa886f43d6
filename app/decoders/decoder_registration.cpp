/*
 * Makes the decoder blocks and analyzer sinks known to the signal registry and registers the
 * enumeration texts that go with them. Nothing happens until RegisterDecoderClasses is called; the
 * first call runs the whole list in order, and later calls do nothing.
 */
#include "decoders/decoder_registration.h"

#include "decoders/analyzers/i2c_analyzer_sink.h"
#include "decoders/analyzers/serial_analyzer_sink.h"
#include "decoders/can/can_decoder_block.h"
#include "decoders/dmx512/dmx512_decoder_block.h"
#include "decoders/flexray/flexray_decoder_block.h"
#include "decoders/flexray/section_to_flexray_worker.h"
#include "decoders/i2c/i2c_analyzer_block.h"
#include "decoders/lin/lin_decoder_block.h"
#include "decoders/pulse/edges_to_count_worker.h"
#include "decoders/pulse/pulse_decoder_block.h"
#include "decoders/pwm/ev_pilot_block.h"
#include "decoders/sections/base_section_to_index.h"
#include "decoders/sent/sent_decoder_block.h"
#include "decoders/serial/serial_types.h"
#include "decoders/spi/spi_block.h"
#include "decoders/synchronous/edges_to_boolean_worker.h"
#include "decoders/uart/serial_analyzer_block.h"

#include "signals/signal_registry.h"

void RegisterDecoderClasses() {
  // The list is the initialiser of a local static, which C++ runs once even when several threads
  // call together: the others wait until it is done. If a call in it throws, the static stays
  // uninitialised and the next call starts again from the first class, passing those already
  // catalogued a second time.
  static const bool registered = [] {
    CatalogueSignalClass(SignalClassOf<TIOCANDecoder>());
    RegisterSerialEnumTexts();
    CatalogueSignalClass(SignalClassOf<TIOSerialAnalyzer>());
    RegisterSerialAnalyzerPresetTexts();
    CatalogueSignalClass(SignalClassOf<TIOBaseSectionToIndex>());
    CatalogueSignalClass(SignalClassOf<TIOI2CAnalyzer>());
    CatalogueSignalClass(SignalClassOf<TIOSPI>());
    RegisterClockEdgeTexts();
    CatalogueSignalClass(SignalClassOf<TIOLINDecoder>());
    CatalogueSignalClass(SignalClassOf<TIODMX512Decoder>());
    CatalogueSignalClass(SignalClassOf<TIOFlexRayDecoder>());
    RegisterFlexRayChannelTexts();
    CatalogueSignalClass(SignalClassOf<TIOSENTDecoder>());
    CatalogueSignalClass(SignalClassOf<TIOEVChargerControlPilot>());
    RegisterEVStateTexts();
    CatalogueSignalClass(SignalClassOf<TIOPulseDecoder>());
    RegisterEdgesToCountTexts();
    CatalogueSignalClass(SignalClassOf<TSinkSerialAnalyzer>());
    CatalogueSignalClass(SignalClassOf<TSinkI2CAnalyzer>());
    return true;
  }();
  (void)registered;
}
