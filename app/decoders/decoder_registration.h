#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of the decoders: catalogues their blocks and registers their enumeration texts.

void RegisterDecoderClasses();
