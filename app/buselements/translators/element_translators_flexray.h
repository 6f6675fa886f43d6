#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded FlexRay frames: identifiers, cycle, CRCs, data and flags.

void CatalogueFlexRayElementTranslators();
