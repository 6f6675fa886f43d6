#include "main/libraries_started_ahead.h"

#include "arrays/lib_korvex_m.h"
#include "services/library_versions.h"

TLibrariesStartedAhead::TLibrariesStartedAhead()
    : FStarted(std::async(std::launch::async, [] {
        StartLibKorvexUses();
        PreferFftwTransforms();
      })) {}

// A future that was handed over has been taken (and left invalid) by HandOver.
TLibrariesStartedAhead::~TLibrariesStartedAhead() {
  if (!FStarted.valid()) return;
  FStarted.wait();
  StopLibKorvexUses();
}

void TLibrariesStartedAhead::HandOver() { FStarted.get(); }
