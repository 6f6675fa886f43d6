/*
 * Loading and saving walk one table that pairs each text's container type with its field, so a
 * text added there is covered in both directions. Loading empties the record's objects first and
 * creates only those whose container it finds. Saving passes over null texts and a null picture,
 * and otherwise reuses the container of that type or adds one. The flag and the INI text are plain
 * chunks read and written through a helper.
 */
#include "main/desktop_info_chunks.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"
#include "graph/multi_language_text.h"
#include "services/multi_language_stream.h"

#include <array>

namespace {

const TFourChars kRIFF("RIFF");
const TFourChars kDiffInputsRequired("DIRQ"), kTemplateIni("TINI");

// Searches the direct children only, from pDeeper along pLower, and the first match wins. A null
// desk gives null.
PChunkItem FindContainer(PChunkItem desk, const TFourChars& type) {
  for (PChunkItem child = desk ? desk->pDeeper : nullptr; child; child = child->pLower)
    if (child->sID == kRIFF && child->sTypeID == type) return child;
  return nullptr;
}

PChunkItem ContainerFor(TIFFStream* iff, PChunkItem desk, const TFourChars& type) {
  if (PChunkItem found = FindContainer(desk, type)) return found;
  return iff->AddStdChunkIn(desk, kRIFF, type);
}

// The pairs point into info, so the result must not outlive it. Null texts are listed too, since
// loading has to fill them.
std::array<std::pair<TFourChars, std::unique_ptr<TMultiLanguageTextIFF>*>, 4> Texts(TDesktopFileInfoEx& info) {
  return {{{TFourChars("TITL"), &info.Title},
           {TFourChars("LABL"), &info.Label_},
           {TFourChars("DESC"), &info.Description},
           {TFourChars("URL "), &info.URL}}};
}

}  // namespace

TDesktopFileInfoEx::TDesktopFileInfoEx() = default;
TDesktopFileInfoEx::~TDesktopFileInfoEx() = default;

void ClearDesktopFileInfoEx(TDesktopFileInfoEx& info) {
  info.Title.reset();
  info.Label_.reset();
  info.Description.reset();
  info.URL.reset();
  info.Image.reset();
  info.bAskLoadIDX = false;
}

void LoadDesktopFileInfoEx(TDesktopFileInfoEx& info, TIFFStream* iff, PChunkItem desk) {
  ClearDesktopFileInfoEx(info);
  if (!iff || !desk) return;
  for (auto& [type, text] : Texts(info))
    if (PChunkItem container = FindContainer(desk, type)) {
      *text = std::make_unique<TMultiLanguageTextIFF>();
      (*text)->LoadFromIFFStream(iff, container, 0);
    }
  if (PChunkItem container = FindContainer(desk, TFourChars("PNG "))) {
    info.Image = std::make_unique<TMultiLanguageStreamIFF>();
    info.Image->LoadFromIFFStream(iff, container);
  }
  TIFFHelper helper(iff, desk);
  info.bDiffInputsRequired = helper.ReadWordBool(kDiffInputsRequired, false);
  info.sINI = helper.ReadAnsiString(kTemplateIni, QByteArray());
  // bAskLoadIDX has no chunk of its own: it is derived from sINI here, and saving writes only the
  // text. Empty text leaves it at the false set by the clearing.
  if (!info.sINI.isEmpty()) {
    TMemIniFile ini{QString()};
    ini.SetText(QString::fromUtf8(info.sINI));
    info.bAskLoadIDX = ini.ReadBool(QStringLiteral("Desktop"), QStringLiteral("AskLoadIDX"), false);
  }
}

void SaveDesktopFileInfoEx(const TDesktopFileInfoEx& info, TIFFStream* iff, PChunkItem desk) {
  if (!iff || !desk) return;
  // The cast is needed because loading shares the table and assigns through it; this loop only
  // reads the pointers.
  for (auto& [type, text] : Texts(const_cast<TDesktopFileInfoEx&>(info)))
    if (*text) {
      PChunkItem container = ContainerFor(iff, desk, type);
      bool parent = false;
      (*text)->SaveToIFFStream(iff, container, parent, 0);
    }
  if (info.Image) {
    PChunkItem container = ContainerFor(iff, desk, TFourChars("PNG "));
    bool parent = false;
    info.Image->SaveToIFFStream(iff, container, parent);
  }
  TIFFHelper helper(iff, desk);
  helper.WriteWordBool(kDiffInputsRequired, info.bDiffInputsRequired);
  helper.WriteAnsiString(kTemplateIni, info.sINI);
}
