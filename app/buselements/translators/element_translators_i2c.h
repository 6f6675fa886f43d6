#pragma once
// The data-grid columns of decoded I2C transfers: address, direction, data and acknowledges.

void CatalogueI2CElementTranslators();
