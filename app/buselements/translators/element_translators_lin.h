#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded LIN frames: identifiers, data, checksums and validity marks.

void CatalogueLINElementTranslators();
