#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a generator's settings and waveform: object and settings files (a chunk of
// them chosen in a tree preview), WAVE files and Pravix ".DAT" data files, with the file type the
// user chose last remembered across runs.

#include "core/iff/iff_load_save.h"
#include "core/objects/four_chars.h"

#include <QString>
#include <QStringList>

enum TObjectType : uint8_t { otFunctionGenerator };

struct TObjectDialogInfo {
  QString wsOpenDialogFilter;
  int32_t nOpenDialogFilterIndex = 0;
  TChunkIDArray cidarIFFSelectionFilters;
};

class TApplicationFiles {
 public:
  // The generator's filter index from "Open dialog"/"Last generator window file type".
  TApplicationFiles();
  // Writes a chosen filter index back.
  ~TApplicationFiles();
  TApplicationFiles(const TApplicationFiles&) = delete;
  TApplicationFiles& operator=(const TApplicationFiles&) = delete;

  TObjectType CurrentType() const { return FCurrentType; }
  void SetCurrentType(TObjectType value) { FCurrentType = value; }
  // The filters joined by "|", name and masks in turn.
  const QString& OpenDialogFilter() const { return Info().wsOpenDialogFilter; }
  // 1-based; 0 when none was chosen, and any index outside the filters counts as 0.
  int32_t OpenDialogFilterIndex() const;
  void SetOpenDialogFilterIndex(int32_t value) { FObjectFileInfo[FCurrentType].nOpenDialogFilterIndex = value; }
  const TChunkIDArray& IFFSelectionFilters() const { return Info().cidarIFFSelectionFilters; }
  // The filter text as the file dialogs list their filters.
  QStringList OpenDialogNameFilters() const;
  // Writes the filter index to the settings when one was chosen.
  void StoreFilterIndex() const;

 private:
  const TObjectDialogInfo& Info() const { return FObjectFileInfo[FCurrentType]; }

  TObjectType FCurrentType = otFunctionGenerator;
  TObjectDialogInfo FObjectFileInfo[1];
};

TApplicationFiles& ApplicationFiles();

// With bUseKnownFile the remembered file and chunk are loaded without asking when there is one.
// The load result; 0 when the user cancels; $1000 when the object cannot be loaded at all.
uint32_t OpenGeneratorFile(IIFFLoadSave* AObject, bool bUseKnownFile);
// Asks for a file unless one is remembered that can be saved again (or bAskFileName); the save
// result, 0 when nothing was saved. With bEmail the saved file goes to the mail program.
uint32_t SaveGeneratorFile(IIFFLoadSave* AObject, bool bAskFileName, bool bEmail = false);
