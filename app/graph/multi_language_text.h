#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A text kept once per user-interface language, each tagged with its language identifier (such
// as 1033), with one language active; the chunk form is a 'RIFF'/'MLTX' container with one child
// per text whose ID is the language as a little-endian 32-bit number and whose data is the text
// in UTF-16 code units.

#include "core/iff/chunk_item.h"

#include <QList>
#include <QString>

class TIFFStream;

class TMultiLanguageText {
 public:
  static constexpr uint32_t kDefaultLanguageID = 1033;

  virtual ~TMultiLanguageText() = default;

  int Count() const { return int(FTexts.size()); }
  const QString& Strings(int i) const { return FTexts[i].Text; }
  uint32_t LanguageID(int i) const { return FTexts[i].LanguageID; }
  void Append(const QString& AText, uint32_t ALanguageID) { FTexts.append({AText, ALanguageID}); }
  // The active language stays.
  virtual void Clear();

  // Empty while the active language has no text; writing appends one for it.
  QString Active() const { return FActiveIndex < 0 ? QString() : FTexts[FActiveIndex].Text; }
  void SetActive(const QString& Value);
  // Interface of this area; no caller in the program yet.
  uint32_t ActiveLanguageID() const { return FActiveLanguageID; }
  void SetActiveLanguageID(uint32_t Value);
  virtual void Save() {}

 protected:
  struct TText {
    QString Text;
    uint32_t LanguageID;
  };
  QList<TText> FTexts;
  int FActiveIndex = -1;
  uint32_t FActiveLanguageID = kDefaultLanguageID;
};

class TMultiLanguageTextIFF : public TMultiLanguageText {
 public:
  // Appends every child of the chunk as a text; the active language's text (the last one of
  // several) becomes active, else the first text and its language. Returns 0.
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  // With bParentChunk adds the 'RIFF'/'MLTX' container first and makes it AChunk. Returns 0.
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);
  // Into the stream and chunk last loaded from, without a new container.
  void Save() override;

 private:
  TIFFStream* FIFF = nullptr;
  PChunkItem FChunk = nullptr;
};
