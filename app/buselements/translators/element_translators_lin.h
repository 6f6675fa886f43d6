#pragma once
// The data-grid columns of decoded LIN frames: identifiers, data, checksums and validity marks.

void CatalogueLINElementTranslators();
