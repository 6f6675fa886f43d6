#include "buselements/extractors/stream_value_extractor_types.h"

#include "objectmodel/items/enum_texts.h"

namespace {

struct TStreamValueExtractorTypes {
  TKxTypeInfo UARTFilter = TKxTypeInfo::Enumeration(
      "TUARTFilter", {"uartfAfterBreak", "uartfMatchAfterBreak", "uartfMatch", "uartfAddress", "uartfAddressPlusMatch"});
  TKxTypeInfo SPIFilter = TKxTypeInfo::Enumeration("TSPIFilter", {"spifNone", "spifCS", "spifMatch", "spifCSMatch"});
  TKxTypeInfo SPIFilters = TKxTypeInfo::Set("TSPIFilters", &SPIFilter);

  TStreamValueExtractorTypes() {
    AddEnumItemStringIDs(&UARTFilter, {1050322, 1050323, 1050324, 1048875, 1050327});
    AddEnumItemStringIDs(&SPIFilter, {1049072, 1050329, 1050324, 1050330});
  }
};

const TStreamValueExtractorTypes& StreamValueExtractorTypes() {
  static const TStreamValueExtractorTypes types;
  return types;
}

}  // namespace

PTypeInfo TypeInfoUARTFilter() { return &StreamValueExtractorTypes().UARTFilter; }
PTypeInfo TypeInfoSPIFilter() { return &StreamValueExtractorTypes().SPIFilter; }
PTypeInfo TypeInfoSPIFilters() { return &StreamValueExtractorTypes().SPIFilters; }
