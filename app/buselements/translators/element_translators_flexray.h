#pragma once
// The data-grid columns of decoded FlexRay frames: identifiers, cycle, CRCs, data and flags.

void CatalogueFlexRayElementTranslators();
