#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One save-data format: its description (also its options section), extension and file type
// ID, whether it can save a list of objects, the save itself and an optional options frame for
// the save dialog. The registry owns every format.

#include "signals/signal_list_routines.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class TMemIniFile;

class TCustomDataFileFormat {
 public:
  TCustomDataFileFormat(QString description, QString extension, uint32_t fileTypeID);
  virtual ~TCustomDataFileFormat();
  TCustomDataFileFormat(const TCustomDataFileFormat&) = delete;
  TCustomDataFileFormat& operator=(const TCustomDataFileFormat&) = delete;

  const QString& Description() const { return FDescription; }
  const QString& Extension() const { return FExtension; }
  uint32_t FileTypeID() const { return FFileTypeID; }
  void SetFileTypeID(uint32_t value) { FFileTypeID = value; }
  // "<Description> (*.<Extension>)" as a name filter of the save dialog.
  QString Filter() const;
  // The existing frame, else a new one; nil for a format without options.
  QWidget* SaveOptionsFrame();

  virtual QWidget* CreateSaveOptionsFrame();
  virtual void LoadSaveOptions(TMemIniFile* Options);
  virtual void StoreSaveOptions(TMemIniFile* Options);
  // The keys of the options section that the format reads, as StoreSaveOptions writes them: the
  // command line's save switches take no other (a mistyped key is named, not ignored).
  virtual QStringList SaveOptionKeys() const;
  QString GetOptionsSection() const { return FDescription; }
  virtual bool CanSaveObjectData(const TInterfaceList& AObjectList);
  // Why CanSaveObjectData refuses the objects, for the user; empty when the format can save them
  // or gives no reason.
  virtual QString WhyCannotSave(const TInterfaceList& AObjectList);
  // Options may be nil: the format's defaults apply.
  virtual bool SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename, TMemIniFile* Options);
  virtual void InitSaveOptionsFrame(const TInterfaceList& AObjectList);

 protected:
  // The frame once made; the format deletes it.
  std::unique_ptr<QWidget> FSaveOptionsFrame;

 private:
  QString FDescription;
  QString FExtension;
  uint32_t FFileTypeID;
};

// Runs a whole-file save: the writer gets a stream on a temporary file beside the target, which
// replaces the target when the writer answers true (or, with keepWhenFalse, whatever it answers:
// a writer that stops early by its own rule leaves a complete shorter file) and every byte
// reached the disk. An exception of the writer or the file passes out, and so does the error of a
// write the medium refused when the writer answers false after it; the old file then stays.
// The writer's answer.
class TStream;
bool SaveFileAtomically(const QString& fileName, const std::function<bool(TStream& stream)>& writer,
                        bool keepWhenFalse = false);

// Saves through the format and tells what went wrong: empty when the objects were saved, else
// the message of a failed save naming the file, with the reason on a line of its own when the
// file system or the format gave one. No exception leaves it.
QString SaveObjectDataFailure(TCustomDataFileFormat& format, const TInterfaceList& objects, const QString& fileName,
                              TMemIniFile* options);
