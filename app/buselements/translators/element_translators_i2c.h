#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded I2C transfers: address, direction, data and acknowledges.

void CatalogueI2CElementTranslators();
