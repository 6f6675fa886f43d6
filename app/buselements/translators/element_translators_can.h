#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded CAN frames, with the J1939 view of extended identifiers and
// the CANopen view of standard ones.

void CatalogueCANElementTranslators();
