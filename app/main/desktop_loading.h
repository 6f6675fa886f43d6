#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Restoring a desktop: the "DESK" container of a chunk file with the side panel, instruments,
// generators, the graph view's layout and graphs, signal objects, their connections and the
// per-object extras (companions, settings windows, attachments, the object scheme's order).

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <cstdint>

class TIFFStream;
class TLMSMainForm;

// Always 0; exceptions pass to the caller after the loading state is reset.
int32_t LoadDesktop(TLMSMainForm& form, TIFFStream* stream, PChunkItem desk, uint32_t flags);
// Closes the generator's control window and switches its output off.
void ReleaseGenerator(IInterface* generator);
