#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "Matlab files": the current data of sources and source containers as MAT version 5 file, one
// top-level structure per object ("src", "msrc" for synchronous containers, "amsrc" for others).

#include "sinks/datafiles/data_file_format.h"

class TMATFileFormat : public TCustomDataFileFormat {
 public:
  TMATFileFormat();
  bool CanSaveObjectData(const TInterfaceList& AObjectList) override;
  // Stops with false at an object without samples; the file then keeps the structures before it.
  bool SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, TMemIniFile* Options) override;
};
