#pragma once
// Loading one container of a chunk file into the main window, chosen by its type and the
// parameters it was named with: desktops ("DESK" with "l" or "d"), object groups ("OBGP" with
// "l"), instrument and generator settings ("INST"/"AWG " with "l" for the choice of device,
// letter + "a" for every device, letter + number for one device; the letter is "s" for
// instruments, "g" for generators) and single signal objects ("SRC ", "MIMO", "SINK", "MSMO" with
// "l"). Other containers load nothing.

#include "core/iff/iff_stream.h"

#include <QString>

#include <cstdint>
#include <functional>

class TLMSMainForm;

// The result by which callers report that the chunk cannot be loaded with these parameters.
constexpr int32_t kChunkNotLoadable = 123;

// The loaders the window's file loading supplies; a missing one loads nothing.
struct TChunkLoaders {
  std::function<int32_t(TLMSMainForm& form, TIFFStream* iff, PChunkItem chunk, uint32_t flags)> LoadDesktop;
  std::function<int32_t(TLMSMainForm& form, TIFFStream* iff, PChunkItem chunk, uint32_t flags)> LoadObjects;
  // kind 0 instruments, 1 generators; index -1 the user's choice, -2 every device, else one.
  std::function<void(TLMSMainForm& form, int32_t kind, int32_t index, TIFFStream* iff, PChunkItem chunk,
                     uint32_t flags)>
      LoadDeviceSettings;
};
TChunkLoaders& ChunkLoaders();

// Runs with the application marked as loading; exceptions of the loaders reach the caller.
int32_t LoadFromChunk(TLMSMainForm& form, TIFFStream* iff, PChunkItem chunk, uint32_t flags, const QString& params);
