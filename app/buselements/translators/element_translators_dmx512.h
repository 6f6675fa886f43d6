#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded DMX512 packets: start code, slots, flags and validity.

void CatalogueDMX512ElementTranslators();
