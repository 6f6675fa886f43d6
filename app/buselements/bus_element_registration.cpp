/*
 * Enters this area's classes into the catalogues in one pass: general translators, translators per
 * bus, proxies, then signal classes and value extractors. The function keeps no state of its own
 * and hands over class descriptions, not finished objects.
 */
#include "buselements/bus_element_registration.h"

#include "buselements/datagrid/sink_data_grid.h"
#include "buselements/element_classes.h"
#include "buselements/extractors/element_value_extractor.h"
#include "buselements/extractors/value_extractor_classes.h"
#include "buselements/extractors/value_extractor_objects.h"
#include "buselements/j1939/io_j1939.h"
#include "buselements/j1939/io_j1939_value_extractor.h"
#include "buselements/j1939/worker_j1939_value_extractor.h"
#include "buselements/lua/bus_element_proxies.h"
#include "buselements/translators/element_translators_can.h"
#include "buselements/translators/element_translators_dmx512.h"
#include "buselements/translators/element_translators_flexray.h"
#include "buselements/translators/element_translators_i2c.h"
#include "buselements/translators/element_translators_lin.h"
#include "buselements/translators/element_translators_sent.h"
#include "buselements/translators/element_translators_spi.h"
#include "buselements/translators/element_translators_uart.h"
#include "buselements/translators/enum_element_translator.h"
#include "buselements/translators/standard_element_translators.h"
#include "signals/signal_registry.h"

void RegisterBusElementClasses() {
  // These three are entered one by one; the translators tied to a bus come from a function per bus
  // below, so a new translator for a listed bus belongs in that bus's function.
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorNumeric>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorBool16>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorEnum>());
  CatalogueCANElementTranslators();
  CatalogueI2CElementTranslators();
  CatalogueUARTElementTranslators();
  CatalogueSPIElementTranslators();
  CatalogueLINElementTranslators();
  CatalogueDMX512ElementTranslators();
  CatalogueFlexRayElementTranslators();
  CatalogueSENTElementTranslators();
  CatalogueElementProxyClasses();
  // The grid and the extractor object are signal classes, so they go to another catalogue than the
  // translators.
  CatalogueSignalClass(SignalClassOf<TSinkDataGrid>());
  CatalogueSignalClass(SignalClassOf<TIOElementValueExtractor>());
  CatalogueBusValueExtractorClasses();
  CatalogueSignalClass(SignalClassOf<TIOJ1939>());
  // The last argument is the function itself, not its result: it is kept beside the class to
  // decide about input types.
  CatalogueValueExtractorClass(SignalClassOf<TIOJ1939ValueExtractor>(), IsJ1939ValueExtractorInputType);
}
