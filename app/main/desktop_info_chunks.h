#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The extra information a desktop carries inside its "DESK" container: title, label, description
// and web address as multi-language texts (containers "TITL", "LABL", "DESC", "URL "), a picture
// per language ("PNG "), whether different inputs are required ("DIRQ") and the template
// settings as INI text ("TINI"), from which "Desktop"/"AskLoadIDX" is read.

#include "core/iff/chunk_item.h"

#include <QByteArray>

#include <memory>

class TIFFStream;
class TMultiLanguageStreamIFF;
class TMultiLanguageTextIFF;

struct TDesktopFileInfoEx {
  TDesktopFileInfoEx();
  ~TDesktopFileInfoEx();
  std::unique_ptr<TMultiLanguageTextIFF> Title, Label_, Description, URL;
  std::unique_ptr<TMultiLanguageStreamIFF> Image;
  bool bDiffInputsRequired = false;
  QByteArray sINI;
  bool bAskLoadIDX = false;
};

void ClearDesktopFileInfoEx(TDesktopFileInfoEx& info);
// Clears, then reads what the container holds.
void LoadDesktopFileInfoEx(TDesktopFileInfoEx& info, TIFFStream* iff, PChunkItem desk);
// Writes what the record holds, replacing chunks of the same kind.
void SaveDesktopFileInfoEx(const TDesktopFileInfoEx& info, TIFFStream* iff, PChunkItem desk);
