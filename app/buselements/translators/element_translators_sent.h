#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-grid columns of decoded SENT frames and serial messages, with the fast-channel
// formats H.1 to H.7 and F1.1 to F3.5.

void CatalogueSENTElementTranslators();
