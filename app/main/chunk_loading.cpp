/*
 * Routes one container to the loader that fits its four-character type, once the parameter string
 * has been accepted for that type. Desktops, object groups and device settings go through
 * callbacks held in one shared ChunkLoaders() object, so these must be set before a load. Single
 * signals are created here and added to the active signals. A refused parameter gives
 * kChunkNotLoadable, while an unknown type gives 0.
 */
#include "main/chunk_loading.h"

#include "core/iff/chunk_item.h"
#include "coregui/uibase/app_status.h"
#include "signals/active_signals.h"
#include "signals/signal_registry.h"

namespace {

bool Is(const QString& params, const char* value) { return params.compare(QLatin1String(value), Qt::CaseInsensitive) == 0; }

// "l" the user's choice (-1), letter + "a" every device (-2), letter + number that device.
bool DeviceIndex(const QString& params, QChar letter, int32_t& index) {
  if (Is(params, "l")) {
    index = -1;
    return true;
  }
  if (params.size() < 2 || params[0].toLower() != letter) return false;
  const QString rest = params.mid(1);
  if (rest.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) {
    index = -2;
    return true;
  }
  bool ok = false;
  index = rest.toInt(&ok);
  // toInt also accepts a sign, so the range test keeps "s-1" from passing as the user's choice;
  // "s3" gives 3.
  return ok && index >= 0;
}

}  // namespace

TChunkLoaders& ChunkLoaders() {
  static TChunkLoaders loaders;
  return loaders;
}

int32_t LoadFromChunk(TLMSMainForm& form, TIFFStream* iff, PChunkItem chunk, uint32_t flags, const QString& params) {
  if (!iff || !chunk) return kChunkNotLoadable;
  AppStatusStack().Push(asLoading);
  struct TPop {
    // The destructor pops the status on each return and when a loader throws, so Push and Pop stay
    // paired.
    ~TPop() { AppStatusStack().Pop(); }
  } pop;
  const TChunkLoaders& loaders = ChunkLoaders();
  const TFourChars type = chunk->sTypeID;
  if (type == TFourChars("DESK")) {
    if (!Is(params, "l") && !Is(params, "d")) return kChunkNotLoadable;
    return loaders.LoadDesktop ? loaders.LoadDesktop(form, iff, chunk, flags) : 0;
  }
  if (type == TFourChars("OBGP")) {
    if (!Is(params, "l")) return kChunkNotLoadable;
    return loaders.LoadObjects ? loaders.LoadObjects(form, iff, chunk, flags) : 0;
  }
  if (type == TFourChars("INST") || type == TFourChars("AWG ")) {
    const int32_t kind = type == TFourChars("INST") ? 0 : 1;
    int32_t index = 0;
    if (!DeviceIndex(params, kind == 0 ? u's' : u'g', index)) return kChunkNotLoadable;
    if (loaders.LoadDeviceSettings) loaders.LoadDeviceSettings(form, kind, index, iff, chunk, flags);
    return 0;
  }
  if (type == TFourChars("SRC ") || type == TFourChars("MIMO") || type == TFourChars("SINK") ||
      type == TFourChars("MSMO")) {
    if (!Is(params, "l")) return kChunkNotLoadable;
    // A null result adds nothing and still returns 0.
    if (const ComPtr<ISignal> signal = AvailableSignals().CreateSignalFromIFFStream(iff, chunk, flags))
      ActiveSignals().Add(signal.get());
    return 0;
  }
  return 0;
}
