#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small pieces every loader of the main window shares: the application status held at loading
// for one scope, and the test for a container chunk of a type.

#include "core/iff/chunk_item.h"
#include "coregui/uibase/app_status.h"

// While it lives, objects skip their automatic reactions to the load.
struct TLoadingStatus {
  TLoadingStatus() { AppStatusStack().Push(asLoading); }
  ~TLoadingStatus() { AppStatusStack().Pop(); }
  TLoadingStatus(const TLoadingStatus&) = delete;
  TLoadingStatus& operator=(const TLoadingStatus&) = delete;
};

// A "RIFF" container of that type.
inline bool IsContainer(const TChunkItem* chunk, const TFourChars& type) {
  return chunk && chunk->sID == iffid::RIFF && chunk->sTypeID == type;
}
