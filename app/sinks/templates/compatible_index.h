#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Per-instrument compatible indexes: the quick setup index narrowed to the templates an
// instrument can run unchanged, built once per instrument on a clone of it and dropped when the
// instrument closes.

#include "sinks/templates/file_index_item.h"

class IInstrument;

// ARoot is cleared first. True when the instrument's index is cached (ARoot may stay empty:
// nothing compatible), and with no instrument.
bool GetCachedCompatibleIndex(IInstrument* AInstrument, IKXFileIndexItem& ARoot);
// The cached index, else a new one from the quick setup index. Errors of a template's stored
// settings pass out and cache nothing.
void GetCompatibleIndex(IKXFileIndexItem& ARoot, IInstrument* AInstrument);

// Follow closing instruments of the device list; the finalisation also empties both caches.
// The start-up calls the initialisation; the first cached compatible index makes sure of it, so
// an entry never outlives its instrument. Calling it again changes nothing.
void InitializeTemplateCaches();
void FinalizeTemplateCaches();
