#pragma once
// The data-grid columns of decoded DMX512 packets: start code, slots, flags and validity.

void CatalogueDMX512ElementTranslators();
