#include "buselements/extractors/stream_value_extractor_types.h"

#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {

struct TStreamValueExtractorTypes {
  TKxTypeInfo UARTFilter = TKxTypeInfo::Enumeration(
      "TUARTFilter",
      {"uartfAfterBreak", "uartfMatchAfterBreak", "uartfMatch", "uartfAddress", "uartfAddressPlusMatch"});
  TKxTypeInfo SPIFilter = TKxTypeInfo::Enumeration("TSPIFilter", {"spifNone", "spifCS", "spifMatch", "spifCSMatch"});
  TKxTypeInfo SPIFilters = TKxTypeInfo::Set("TSPIFilters", &SPIFilter);

  TStreamValueExtractorTypes() {
    AddEnumItemStringIDs(&UARTFilter,
                         {KXID_UART_FILTER_AFTER_BREAK, KXID_UART_FILTER_MATCH_AFTER_BREAK, KXID_STREAM_FILTER_MATCH,
                          KXID_ELEMENT_ADDRESS, KXID_UART_FILTER_ADDRESS_PLUS_MATCH});
    AddEnumItemStringIDs(&SPIFilter,
                         {KXID_NONE, KXID_SPI_FILTER_CS, KXID_STREAM_FILTER_MATCH, KXID_SPI_FILTER_CS_MATCH});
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
