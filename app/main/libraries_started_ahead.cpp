#include "main/libraries_started_ahead.h"

#include "arrays/lib_korvex_m.h"
#include "services/library_versions.h"

TLibrariesStartedAhead::TLibrariesStartedAhead()
    : FStarted(std::async(std::launch::async, [] {
        StartLibKorvexUses();
        PreferFftwTransforms();
      })) {}

TLibrariesStartedAhead::~TLibrariesStartedAhead() {
  if (FHandedOver) return;
  FStarted.wait();
  StopLibKorvexUses();
}

void TLibrariesStartedAhead::HandOver() {
  FHandedOver = true;
  FStarted.get();
}
