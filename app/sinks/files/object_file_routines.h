#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Object files: one object's settings as one container chunk of a chunk file. Objects are saved
// into a file (as the whole file, or replacing their chunk inside a larger one), loaded from a
// file or from a chunk of an open chunk file, and remember the place (TObjectFileInfo). Function
// generators are stopped while their settings change and started again as "Start after load"
// says; they also take legacy ".DAT" data and WAV files as their waveform.

#include "core/iff/chunk_item.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class IIFFLoadSave;
class IInterface;
class TIFFStream;

// The result of a load that loaded nothing.
inline constexpr uint32_t kNothingLoaded = 4096;
// In a generator's load result: the generator was running when it was saved.
inline constexpr uint32_t kGeneratorWasRunning = 1u << 25;

// The object's own load result; the place is remembered when the chunk file is a file on disk.
uint32_t LoadObjectFromIFF(IIFFLoadSave* AObject, TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
// From the chunk whose header lies at dwChunkPos; a generator also takes a legacy ".DAT" file.
// kNothingLoaded when no chunk lies there or the object cannot take the file. Raises
// EFCreateError with the file's full name when it cannot be opened, and for a generator an
// Exception naming the kind of a WAVE file of 64-bit sizes (RF64, Wave64), which it cannot read.
uint32_t LoadObjectFromFile(IInterface* AObject, const QString& wsFileName, uint32_t dwChunkPos, uint32_t dwOptions);
// "RF64", "BW64" or "Wave64" for a file of WAVE samples in one of those; empty for any other.
QString LargeWaveContainerOf(const QString& wsFileName);
// The first name with an object-file, ".wav" or ".DAT" extension, loaded into a generator.
uint32_t LoadGeneratorFromFiles(IInterface* AObject, const QStringList& AFiles);
// Replaces the object's chunk at dwChunkPos when it still exists, else writes the whole file with
// the object alone. The file is replaced atomically. Raises EFCreateError with the file's full name.
uint32_t SaveObjectToFile(IIFFLoadSave* AObject, const QString& wsFileName, uint32_t dwChunkPos, uint32_t dwSaveOptions,
                          const QString& wsDescription);
