#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a resource file of texts from scratch: the form "KXRE" whose root group holds one group
// per language with its string table, and the languages' fallback chains. The file is complete
// once the writer is destroyed.

#include "core/resources/item_interfaces.h"

#include <QList>
#include <QMap>
#include <QString>

class TIFFStream;
class TIFFGroupItems;

class TResourceFileWriter {
 public:
  // Replaces any file of that name with an empty root group; raises Exception when it cannot.
  explicit TResourceFileWriter(const QString& fileName);
  ~TResourceFileWriter();
  TResourceFileWriter(const TResourceFileWriter&) = delete;
  TResourceFileWriter& operator=(const TResourceFileWriter&) = delete;

  // The language's group with its string table of wide texts.
  void AddLanguage(uint16_t language, const QMap<uint32_t, QString>& texts);
  // Per language the languages to try, most preferred first.
  void AddChains(const QMap<uint16_t, QList<uint16_t>>& chains);

 private:
  ComPtr<IIDItems> AddChild(IIDItems* group, uint32_t id, const char* kind);

  ComPtr<TIFFStream> FIFF;
  ComPtr<TIFFGroupItems> FRoot;
};
