#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "Binary files": the samples of aligned sources as raw numbers of one chosen type, interleaved
// sample by sample, without header.

#include "sinks/datafiles/data_file_format.h"

class TBINFileFormat : public TCustomDataFileFormat {
 public:
  TBINFileFormat();
  QWidget* CreateSaveOptionsFrame() override;
  void LoadSaveOptions(TMemIniFile* Options) override;
  void StoreSaveOptions(TMemIniFile* Options) override;
  QStringList SaveOptionKeys() const override;
  bool CanSaveObjectData(const TInterfaceList& AObjectList) override;
  QString WhyCannotSave(const TInterfaceList& AObjectList) override;
  bool SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, TMemIniFile* Options) override;

  // The type flag named by "DataType" of the format's section; UINT16 when missing or unknown.
  uint32_t OutputType(TMemIniFile* Options) const;

 private:
  uint32_t FDefaultOutType;
};
