#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded UART words: addresses, data, breaks and validity marks.

void CatalogueUARTElementTranslators();
