#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The version stamps of every new chunk file, and the warning about files that a newer version
// of the program wrote. Both are handlers of a chunk file's new-root and root-opened events.

#include <QString>

#include <cstdint>

class TIFFStream;

// Writes "SVER" (program version), "LVER" (hardware library version) and "LKXC" (the hardware
// library's configuration) into the file's new root chunk.
void NewIFFRoot(TIFFStream* sender);
// On the main thread: warns when the file's "SVER", builds ignored, is newer than the program.
// The file is opened all the same.
void IFFRootOpened(TIFFStream* sender);

// The packed version as four numbers joined by "." ("1.5.6.0").
QString PackedVersionText(uint64_t version);
