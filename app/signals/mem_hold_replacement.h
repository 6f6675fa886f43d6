#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether stored single-port memory holds are recreated as the user's memory hold block when a
// document loads. The graph view switches it off while it loads its own references, which must
// stay as they are, and on again afterwards.

bool MemHoldReplacerEnabled();
void SetMemHoldReplacerEnabled(bool enabled);
