/*
 * Reads and writes the title a chunk file holds in several languages. Both directions find the
 * same title group and load its texts through TMultiLanguageTextIFF. Reading turns a standard
 * exception into an empty title, while writing throws, so its callers must expect exceptions.
 */
#include "services/preset_title.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "graph/multi_language_text.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace {
const TFourChars kPresetTitleGroup("RIFF"), kPresetTitleType("TITL");
constexpr uint16_t kPresetTitleFallbackLanguage = 0x409;

// Looks only at the direct children of the first top chunk, stepping through siblings by pLower;
// the first match wins, and an empty tree gives null.
PChunkItem FindPresetTitleContainer(const TIFFStream& iff) {
  const PChunkItem top = iff.Root() ? iff.Root()->pDeeper : nullptr;
  for (PChunkItem child = top ? top->pDeeper : nullptr; child; child = child->pLower)
    if (child->sID == kPresetTitleGroup && child->sTypeID == kPresetTitleType) return child;
  return nullptr;
}

// A missing language and an empty text both give an empty string, so the caller falls back in
// either case.
QString TextOfLanguage(const TMultiLanguageText& texts, uint32_t languageID) {
  for (int i = 0; i < texts.Count(); ++i)
    if (texts.LanguageID(i) == languageID) return texts.Strings(i);
  return {};
}
}  // namespace

QString PresetTitleForLanguage(const QString& fileName, uint16_t languageID) {
  try {
    const ComPtr<TIFFStream> iff = OpenIFFFile(fileName);
    if (!iff) return {};
    const PChunkItem container = FindPresetTitleContainer(*iff);
    if (!container) return {};
    TMultiLanguageTextIFF texts;
    texts.LoadFromIFFStream(iff.get(), container, 0);
    QString title = TextOfLanguage(texts, languageID);
    // With texts for 0x409 only, a request for 0x407 finds nothing above and gets the 0x409 title
    // here.
    if (title.isEmpty()) title = TextOfLanguage(texts, kPresetTitleFallbackLanguage);
    return title;
  } catch (const std::exception&) {
    return {};
  }
}

QString ReadPresetTitle(const QString& fileName) { return PresetTitleForLanguage(fileName, CurrentLanguageID); }

namespace {
// A copy of the file beside it, under a name no other file has.
QString CopyBesidePresetFile(const QString& fileName) {
  QFile source(fileName);
  if (!source.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Cannot open file %1.").arg(fileName));
  const QByteArray bytes = source.readAll();
  QTemporaryFile copy(fileName + QStringLiteral(".~XXXXXX"));
  // The copy must outlive this local object, which would otherwise delete it on return.
  copy.setAutoRemove(false);
  if (!copy.open()) throw EFCreateError(QStringLiteral("Cannot create a file beside %1.").arg(fileName));
  // The flush brings out write errors still hidden by buffering. Temporary files are created for
  // their owner only, so the source's permissions are carried over to the file that will replace
  // it.
  const bool written = copy.write(bytes) == bytes.size() && copy.flush() && copy.setPermissions(source.permissions());
  copy.close();
  if (!written) {
    QFile::remove(copy.fileName());
    throw EWriteError(QStringLiteral("Cannot write a file beside %1.").arg(fileName));
  }
  return copy.fileName();
}

void WriteTitleInto(const QString& fileName, const QString& title) {
  const ComPtr<TIFFStream> iff = OpenIFFFile(fileName, fmOpenReadWrite);
  auto* file = iff ? dynamic_cast<TFileStream*>(iff->Stream()) : nullptr;
  if (!file || !iff->Root() || !iff->Root()->pDeeper)
    throw EFOpenError(QStringLiteral("%1 is no chunk file that can be written.").arg(fileName));
  // Only what is flushed below counts; nothing is written after it.
  iff->SetFinalizingAllowed(false);
  PChunkItem container = FindPresetTitleContainer(*iff);
  // A file without a title gets an empty group under the top chunk, where the search above will
  // find it next time.
  if (!container) container = iff->AddStdChunkIn(iff->Root()->pDeeper, kPresetTitleGroup, kPresetTitleType);
  TMultiLanguageTextIFF texts;
  // Loading comes before setting the title, so that the other languages' texts are present when
  // Save runs.
  texts.LoadFromIFFStream(iff.get(), container, 0);
  texts.SetActiveLanguageID(CurrentLanguageID);
  texts.SetActive(title);
  texts.Save();
  file->Flush();
}
}  // namespace

// The title goes into a copy that replaces the file only once it is complete, so a full medium
// or a crash leaves the user's file as it was.
void WritePresetTitle(const QString& fileName, const QString& title) {
  // Stays outside the try block: when copying fails there is no name to clean up here.
  const QString copy = CopyBesidePresetFile(fileName);
  try {
    WriteTitleInto(copy, title);
    // On POSIX systems this replaces an existing target in one step, whereas QFile::rename refuses
    // one; the copy lies in the same directory, so both names are normally on one file system.
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(fileName).constData()) != 0)
      throw EWriteError(QStringLiteral("Cannot replace %1.").arg(fileName));
  } catch (...) {
    QFile::remove(copy);
    throw;
  }
}
