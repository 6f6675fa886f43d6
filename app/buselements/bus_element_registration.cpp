#include "buselements/bus_element_registration.h"

#include "buselements/element_classes.h"
#include "buselements/translators/enum_element_translator.h"
#include "buselements/translators/standard_element_translators.h"

void RegisterBusElementClasses() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorNumeric>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorBool16>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorEnum>());
}
