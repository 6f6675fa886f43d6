#pragma once
// The data-grid columns of decoded UART words: addresses, data, breaks and validity marks.

void CatalogueUARTElementTranslators();
