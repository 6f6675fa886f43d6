/*
 * Decides whether a save may go ahead under a given name. ConfirmOverwrite runs the checks in
 * order: ValidateTargetFileName looks at the name and its folder, FirstNumberedFile searches the
 * disk for a file in the way, and only a hit leads to a question to the user. The functions keep
 * no state, so the answer holds for the moment of the call.
 */
#include "sinks/datafiles/file_routines.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "sinks/datafiles/id_texts.h"
#include "sinks/datafiles/save_questions.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsRefusedChar(QChar c) { return c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c); }
}  // namespace

PTypeInfo TypeInfoFileNameOption() {
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration(QStringLiteral("TFileNameOption"), {"fnoNumber", "fnoDateTime"});
  return &info;
}

// Bits above the two known options are dropped, so a stored 7 reads as 3.
TFileNameOptions FileNameOptionsFromInt(int32_t value) { return TFileNameOptions(value & 3); }
int32_t FileNameOptionsToInt(TFileNameOptions options) { return options & 3; }

QString ReplaceInvalidFileNameChars(const QString& Text, QChar Replacement) {
  QString out = Text;
  for (QChar& c : out)
    if (IsRefusedChar(c)) c = Replacement;
  return out;
}

bool ValidateTargetFileName(const QString& FileName, bool ShowErrors) {
  if (FileName.isEmpty()) return false;
  const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
  const QString name = FileName.mid(slash + 1);
  // U+FFFF is not itself a refused character, so the name changes exactly when it holds one. Only
  // the part after the last slash is tested, as the slash is refused too.
  if (name.isEmpty() || ReplaceInvalidFileNameChars(name, QChar(0xFFFF)) != name) {
    if (ShowErrors) MessageDlgText(FormatIDText(KXID_THE_FILE_NAME_IS_NOT, {FileName}), TMessageKind::Error);
    return false;
  }
  // A bare name would land wherever the program happens to run: the user says where.
  if (slash < 0) {
    MessageDlgText(FormatIDText(KXID_NAME_WITHOUT_FOLDER, {FileName, FileName}), TMessageKind::Error);
    return false;
  }
  // For a file directly under the root, such as "/a.csv", the slash is at 0 and the part before it
  // would be empty.
  const QString folder = slash > 0 ? FileName.left(slash) : QStringLiteral("/");
  if (!QFileInfo(folder).isDir()) {
    // The text puts the folder in quotes itself.
    MessageDlgText(FormatIDText(KXID_THE_FOLDER_DOES_NOT_EXIST, {QDir::toNativeSeparators(folder)}),
                   TMessageKind::Error);
    return false;
  }
  return true;
}

bool NumberedFileExists(const QString& BaseName, const QString& Extension, TFileNameOptions Options) {
  return !FirstNumberedFile(BaseName, Extension, Options).isEmpty();
}

QString FirstNumberedFile(const QString& BaseName, const QString& Extension, TFileNameOptions Options) {
  // Names with date and time are not looked up at all, so ConfirmOverwrite goes on without a
  // question.
  if (Options & FileNameOptionBit(fnoDateTime)) return {};
  if (QFileInfo::exists(BaseName + Extension)) return BaseName + Extension;
  const QFileInfo base(BaseName);
  const QDir folder = base.dir();
  // The exact name comes first, then the underscore, then the digits: for "run" and ".csv",
  // "run_7.csv" is reported before "run0.csv". Within one pattern the first by name wins.
  for (QChar c : QStringLiteral("_0123456789")) {
    const QString pattern = base.fileName() + c + QLatin1Char('*') + Extension;
    const QStringList found = folder.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    if (!found.isEmpty()) return folder.filePath(found.front());
  }
  return {};
}

bool ConfirmOverwrite(const QString& FileName, const QString& Extension, TFileNameOptions Options, bool ShowErrors,
                      const QString& Prefix) {
  if (!ValidateTargetFileName(FileName, ShowErrors)) return false;
  // The question names a file that exists, not the start the names share.
  const QString existing = FirstNumberedFile(FileName, Extension, Options);
  if (existing.isEmpty()) return true;
  return AskSaveQuestion(Prefix + FormatIDText(KXID_EXISTS_ALREADY_OVERWRITE_IT, {QDir::toNativeSeparators(existing)}));
}
