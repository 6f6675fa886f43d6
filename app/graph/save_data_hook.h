#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the graph's "save data" commands reach the save-data formats, which are built in a later
// area; that area's start-up installs them. Without them saving is not offered.

#include "signals/signal_list_routines.h"

#include <QString>

#include <cstdint>
#include <functional>

// A hook: the sinks area fills it in at start-up (RegisterDataFileFormats, sinks/datafiles). The
// graph's save-between-cursors command and its enabled state ask for the formats here, and the
// graph, built before the sinks, cannot include them: the formats are written with the sinks.
struct TSaveDataHook {
  std::function<bool(const TInterfaceList& objects)> CanSaveObjectData;
  // File type ID 0 asks the user for the file and format.
  std::function<bool(const TInterfaceList& objects, const QString& fileName, uint32_t fileTypeID,
                     const QString& options)>
      SaveObjectData;
};

void InstallSaveDataHook(TSaveDataHook hook);
const TSaveDataHook& SaveDataHook();
bool CanSaveObjectDataThroughHook(const TInterfaceList& objects);
