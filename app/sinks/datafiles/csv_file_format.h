#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "CSV files": aligned sources as a text table with a nine-line header, an optional
// sample-number column, an optional base column and one column per source.

#include "sinks/datafiles/csv_writer.h"
#include "sinks/datafiles/data_file_format.h"

class TASCIIFileFormat : public TCustomDataFileFormat {
 public:
  TASCIIFileFormat();
  QWidget* CreateSaveOptionsFrame() override;
  void LoadSaveOptions(TMemIniFile* Options) override;
  void StoreSaveOptions(TMemIniFile* Options) override;
  QStringList SaveOptionKeys() const override;
  // The base column's caption follows the first source's domain.
  void InitSaveOptionsFrame(const TInterfaceList& AObjectList) override;
  bool CanSaveObjectData(const TInterfaceList& AObjectList) override;
  QString WhyCannotSave(const TInterfaceList& AObjectList) override;
  bool SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, TMemIniFile* Options) override;

  // The options of the format's section; without an INI the defaults, with the locale's
  // decimal separator.
  void ReadOptions(TMemIniFile* Options, TCSVColumns& columns, TCSVNumbers& numbers) const;
};
