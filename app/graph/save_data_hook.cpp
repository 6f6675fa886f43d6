/*
 * Keeps the one shared hook in a function-local static, so it exists whenever start-up code first
 * asks for it.
 */
#include "graph/save_data_hook.h"

namespace {
TSaveDataHook& Hook() {
  static TSaveDataHook hook;
  return hook;
}
}  // namespace

void InstallSaveDataHook(TSaveDataHook hook) { Hook() = std::move(hook); }
const TSaveDataHook& SaveDataHook() { return Hook(); }

// Answers false while no CanSaveObjectData is installed, as calling an empty std::function throws.
bool CanSaveObjectDataThroughHook(const TInterfaceList& objects) {
  return Hook().CanSaveObjectData && Hook().CanSaveObjectData(objects);
}
