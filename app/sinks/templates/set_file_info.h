#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Descriptions of measurement templates and of their folders: title, description, tile label,
// web link and picture, read from a template's own top-level chunk or from a folder's
// "KXDirInfo.kxi", which also gives the folder's display order and sort direction.

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class IIFFNode;
class IIFFAttribute;
class TIFFStream;
template <typename T>
class ComPtr;

// A template or description file as a chunk file: wholly in memory up to 10 MiB (always when
// bAlwaysInMemory), else read from disk; null when it cannot be opened as one.
ComPtr<TIFFStream> OpenTemplateFile(const QString& wsFilename, bool bAlwaysInMemory = false);

// The description classes live in their own namespace: TKXFileInfo also names the record that
// describes a saved object file.
namespace SetFileRoutines {

class TKXFileInfo {
 public:
  // Raises EIFFError "Invalid or missing root node." for a file that is no chunk file or has
  // no top-level chunk.
  explicit TKXFileInfo(const QString& wsFilename);
  virtual ~TKXFileInfo() = default;

  const QString& GetFilename() const { return FFilename; }
  const QString& GetTitle() const { return FTitle; }
  const QString& GetDescription() const { return FDescription; }
  const QString& GetLabel() const { return FLabel; }
  const QString& GetURL() const { return FURL; }
  // Null when the description carries no readable picture. Decoded on first use, so building
  // the index does not decode pictures no window shows.
  const QImage& GetImage() const;

 private:
  QString FFilename;
  QString FTitle;
  QString FDescription;
  QString FLabel;
  QString FURL;
  QByteArray FPNG;
  mutable QImage FImage;
  mutable bool FImageDecoded = false;
};

class TKXDirectoryInfo : public TKXFileInfo {
 public:
  // Reads the folder's "KXDirInfo.kxi".
  explicit TKXDirectoryInfo(const QString& wsPath);
};

class TKXSetFileInfo : public TKXFileInfo {
 public:
  using TKXFileInfo::TKXFileInfo;
};

}  // namespace SetFileRoutines

using SetFileRoutines::TKXDirectoryInfo;
using SetFileRoutines::TKXSetFileInfo;
using IKXFileInfo = std::shared_ptr<const SetFileRoutines::TKXFileInfo>;
using IKXDirectoryInfo = std::shared_ptr<const TKXDirectoryInfo>;
using IKXSetFileInfo = std::shared_ptr<const TKXSetFileInfo>;

extern const QString DirectoryInfoFileName;

// Null when the folder has no readable "KXDirInfo.kxi"; every failure is swallowed.
IKXDirectoryInfo ReadDirectoryInfo(const QString& wsPath);
// Null when the file's description cannot be read; every failure is swallowed.
IKXSetFileInfo ReadSetFileInfo(const QString& wsFilename);
// The entry names of the folder's "ITOR" list in file order; empty when any part is missing.
QStringList ReadDirectoryOrder(const QString& wsPath);
// The folder's "NIHL" flag; False when any part is missing.
bool ReadDirectorySortDescending(const QString& wsPath);

// The value chunk of ID in the user's first language found in the node's "RIFF" container of
// type ID, else the node's plain chunk of ID.
bool ReadMultiLanguageAttribute(IIFFNode* ANode, const char (&AID)[5], ComPtr<IIFFAttribute>& AAttribute);
QString ReadMultiLanguageText(IIFFNode* ANode, const char (&AID)[5], const QString& ADefault);
// Interface of this area; no caller in the program yet.
QImage ReadMultiLanguagePNG(IIFFNode* ANode, const char (&AID)[5]);
// A null image when the chunk holds no readable PNG.
QImage ReadPNGFromAttribute(IIFFAttribute* AAttribute);
// The chunk's bytes, undecoded; empty when there is none.
QByteArray ReadMultiLanguageBytes(IIFFNode* ANode, const char (&AID)[5]);
