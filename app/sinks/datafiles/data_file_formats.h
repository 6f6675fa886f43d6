#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide registry of save-data formats, kept sorted by filter text: saving directly by
// file type ID with options given as "key=value" text or as an INI, or interactively through the
// save dialog, which remembers each format's options in the application INI.

#include "signals/signal_list_routines.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCustomDataFileFormat;
class TMemIniFile;

class TDataFileFormats {
 public:
  TDataFileFormats();
  ~TDataFileFormats();
  TDataFileFormats(const TDataFileFormats&) = delete;
  TDataFileFormats& operator=(const TDataFileFormats&) = delete;

  // Takes the format; a format without file type ID gets the next dynamic one (65536, ...).
  void Add(std::unique_ptr<TCustomDataFileFormat> AFormat);
  void Remove(TCustomDataFileFormat* AFormat);
  TCustomDataFileFormat* GetFormat(int32_t index) const;
  int32_t FormatCount() const { return int32_t(FFormats.size()); }
  TCustomDataFileFormat* GetFormatFromID(uint32_t dwFileTypeID) const;
  // The extension without dot, compared without regard to case.
  TCustomDataFileFormat* GetFormatFromExtension(const QString& sExt) const;
  uint32_t LastSavedFormatID() const { return FLastSavedFormatID; }
  void SetLastSavedFormatID(uint32_t value) { FLastSavedFormatID = value; }

  bool CanSaveObjectData(const TInterfaceList& AObjectList) const;
  // File type ID 0 runs the save dialog with wsFilename as the initial name.
  bool SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, uint32_t dwFileTypeID,
                      const QString& sOptions);
  bool SaveObjectDataS(const TInterfaceList& AObjectList, const QString& wsFilename, uint32_t dwFileTypeID,
                       TMemIniFile* Options);

  // The interactive save; installed by the save dialog's unit so that the registry needs no
  // widgets. Without one, file type ID 0 saves nothing.
  using TSaveDialogRunner = std::function<bool(TDataFileFormats& formats, const TInterfaceList& objects,
                                               const QString& fileName, TMemIniFile& options)>;
  static void SetSaveDialogRunner(TSaveDialogRunner runner);

 private:
  std::vector<std::unique_ptr<TCustomDataFileFormat>> FFormats;
  uint32_t FLastAssignedDynamicID = 0xFFFF;
  uint32_t FLastSavedFormatID = 0;
};

TDataFileFormats& DataFileFormats();
// The objects as one list; a single object becomes a list of one.
TInterfaceList SingleObjectList(IInterface* AObject);
