#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "JSON files": instruments, channels, source containers and sources as one JSON document with
// their names, optionally their settings and optionally their data with its axis.

#include "sinks/datafiles/data_file_format.h"

class TJSONFileFormat : public TCustomDataFileFormat {
 public:
  TJSONFileFormat();
  QWidget* CreateSaveOptionsFrame() override;
  void LoadSaveOptions(TMemIniFile* Options) override;
  void StoreSaveOptions(TMemIniFile* Options) override;
  QStringList SaveOptionKeys() const override;
  bool CanSaveObjectData(const TInterfaceList& AObjectList) override;
  bool SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, TMemIniFile* Options) override;

 private:
  bool FSaveSettings = true;
  bool FSaveData = true;
};
