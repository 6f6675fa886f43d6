/*
 * Keeps a list of language-tagged texts and moves it to and from the child chunks of an IFF
 * container. FActiveIndex caches the position of the active language's text; at -1 there is none,
 * and SetActive then appends one. A load remembers its stream and chunk, and a later Save writes
 * the list back through them.
 */
#include "graph/multi_language_text.h"

#include "core/iff/iff_stream.h"

#include <QtEndian>

namespace {

TFourChars LanguageChunkID(uint32_t languageID) {
  // The ID holds the number low byte first: 1033 is 0x0409 and gives the bytes 09 04 00 00.
  char bytes[4];
  qToLittleEndian(languageID, bytes);
  return TFourChars::FromBytes(bytes);
}

}  // namespace

void TMultiLanguageText::Clear() {
  FTexts.clear();
  FActiveIndex = -1;
}

void TMultiLanguageText::SetActive(const QString& Value) {
  if (FActiveIndex < 0) {
    FTexts.append({Value, FActiveLanguageID});
    FActiveIndex = int(FTexts.size()) - 1;
  } else {
    FTexts[FActiveIndex].Text = Value;
  }
}

void TMultiLanguageText::SetActiveLanguageID(uint32_t Value) {
  if (Value == FActiveLanguageID) return;
  FActiveLanguageID = Value;
  FActiveIndex = -1;
  for (int i = 0; i < FTexts.size() && FActiveIndex < 0; ++i)
    if (FTexts[i].LanguageID == Value) FActiveIndex = i;
}

uint32_t TMultiLanguageTextIFF::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t) {
  // Stored before the null check, so after a load without stream or chunk Save does nothing.
  FIFF = AIFF;
  FChunk = AChunk;
  FActiveIndex = -1;
  if (!AIFF || !AChunk) return 0;
  for (PChunkItem child = AChunk->pDeeper; child; child = child->pLower) {
    const uint32_t language = qFromLittleEndian<uint32_t>(child->sID.c);
    // Only whole UTF-16 units count: 7 bytes give 3 units, and 6 bytes are read.
    const uint32_t units = AIFF->GetChunkSize(child) / 2;
    QString text(qsizetype(units), Qt::Uninitialized);
    // A failed read still keeps the language in the list, with an empty text.
    if (units > 0 && !AIFF->ReadChunkData(child, text.data(), units * 2)) text.clear();
    FTexts.append({text, language});
    if (language == FActiveLanguageID) FActiveIndex = int(FTexts.size()) - 1;
  }
  if (FActiveIndex < 0 && !FTexts.isEmpty()) {
    FActiveIndex = 0;
    FActiveLanguageID = FTexts[0].LanguageID;
  }
  return 0;
}

uint32_t TMultiLanguageTextIFF::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t) {
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "MLTX");
    bParentChunk = false;
  }
  for (const TText& t : FTexts)
    AIFF->WriteChunkIn(AChunk, LanguageChunkID(t.LanguageID), t.Text.utf16(), uint32_t(t.Text.size() * 2), true);
  return 0;
}

void TMultiLanguageTextIFF::Save() {
  if (!FIFF || !FChunk) return;
  bool parent = false;
  SaveToIFFStream(FIFF, FChunk, parent, 0);
}
