/*
 * Resolves a text ID to an existing file in the program's folder and opens files through a
 * replaceable launcher. Results follow one number scheme, in which values above 32 mean success,
 * so the default launcher and a substituted one share the same error handling. OpenDocument checks
 * that the file exists, calls the launcher and turns a result of 32 or less into one error message
 * with the reason from the code table.
 */
#include "main/documents.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int32_t kFileNotFound = 2;
constexpr int32_t kNoAssociation = 31;
// OpenDocument takes results above 32 as success; 42 serves only to pass that test.
constexpr int32_t kLaunched = 42;

int32_t LaunchWithXdgOpen(const QString& fileName) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return kNoAssociation;
  // The result tells only whether xdg-open started. What it does with the file afterwards is not
  // seen here.
  return QProcess::startDetached(opener, {fileName}) ? kLaunched : kFileNotFound;
}

TDocumentLauncher& Launcher() {
  // Built on the first call, so a launcher can be set at an early moment without depending on the
  // initialization order of static objects.
  static TDocumentLauncher launcher = LaunchWithXdgOpen;
  return launcher;
}

QString ExistingDocument(const QString& relativeName) {
  if (relativeName.isEmpty()) return {};
  const QString path = ApplicationExeFolder() + relativeName;
  return QFileInfo::exists(path) ? QFileInfo(path).absoluteFilePath() : QString();
}

}  // namespace

QString GetDocumentFileName(uint32_t textId) {
  QString path = ExistingDocument(UIString(textId));
  if (path.isEmpty() && EnglishStrings) path = ExistingDocument(EnglishStrings->GetItem(textId));
  return path;
}

void SetDocumentLauncher(TDocumentLauncher launcher) {
  // An empty function restores the default; stored as it is, it would throw std::bad_function_call
  // at the next document.
  Launcher() = launcher ? std::move(launcher) : LaunchWithXdgOpen;
}

void ShowErrorMessage(const QString& text) { MessageDlgText(text, TMessageKind::Error, Buttons({mbOK})); }

void OpenDocument(const QString& fileName) {
  const QString quoted = u'"' + fileName + u'"';
  if (!QFileInfo::exists(fileName)) {
    ShowErrorMessage(quoted + u' ' + UIString(KXID_DOES_NOT_EXIST));
    return;
  }
  const int32_t result = Launcher()(fileName);
  if (result > 32) return;
  const QString reason = QStringLiteral("\r\n(") + ShellExecuteErrorText(result) + u')';
  const bool pdf = QFileInfo(fileName).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
  // For "manual.pdf", 31 gives the message about the missing program, while 2 gives the general
  // one with the quoted path.
  if (pdf && (result == 27 || result == kNoAssociation))
    ShowErrorMessage(UIString(KXID_NO_PROGRAM_IS_ASSOCIATED_WITH) + reason);
  else
    ShowErrorMessage(UIString(KXID_CANNOT_OPEN) + u' ' + quoted + reason);
}

QString ShellExecuteErrorText(int32_t code) {
  switch (code) {
    case 0: return QStringLiteral("The operating system is out of memory or resources.");
    case 2: return QStringLiteral("The specified file was not found.");
    case 3: return QStringLiteral("The specified path was not found.");
    case 5: return QStringLiteral("The operating system denied access to the specified file.");
    case 8: return QStringLiteral("There was not enough memory to complete the operation.");
    case 11: return QStringLiteral("The .exe file is invalid (non-Microsoft Win32\uFFFD .exe or error in .exe image).");
    case 26: return QStringLiteral("A sharing violation occurred.");
    case 27: return QStringLiteral("The file name association is incomplete or invalid.");
    case 28: return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29: return QStringLiteral("The DDE transaction failed.");
    case 30:
      return QStringLiteral(
          "The Dynamic Data Exchange (DDE) transaction could not be completed because other DDE transactions were "
          "being processed.");
    case 31: return QStringLiteral("There is no application associated with the given file name extension.");
    case 32: return QStringLiteral("The specified dynamic-link library (DLL) was not found.");
    default: return {};
  }
}
