/*
 * Decides when an extension recomputes: a request during a hold is only noted, otherwise Update
 * runs at once or after the delay timer. Holds nest by count, and several requests in one hold
 * lead to one update.
 */
#include "generator/generator_extension.h"

#include "signals/routines/kx_timers.h"

TCustomGeneratorExtension::TCustomGeneratorExtension(TCustomFG* owner)
    : FGenerator(owner), FTimerDelay(std::make_unique<TKxTimerDelay>()) {
  FTimerDelay->SetEnabled(false);
  FTimerDelay->SetOnTimer([this] { Update(); });
}

TCustomGeneratorExtension::~TCustomGeneratorExtension() = default;

void TCustomGeneratorExtension::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0 && FUpdateNeeded) {
    // Cleared before the start, since Update may run at once and make requests of its own.
    FUpdateNeeded = false;
    StartUpdate();
  }
}

void TCustomGeneratorExtension::RequestUpdate() {
  if (FUpdateCount > 0)
    FUpdateNeeded = true;
  else
    StartUpdate();
}

void TCustomGeneratorExtension::StartUpdate() {
  if (FForceImmediateUpdate)
    Update();
  else
    FTimerDelay->Start();
}
