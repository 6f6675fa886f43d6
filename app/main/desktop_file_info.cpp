/*
 * Keeps the record of the window's current desktop and derives the window title, the reload
 * command's state and the recent files from it. SetDesktopFileInfo is the entry after a load or
 * save; it compares the new name with the stored one before replacing it. DesktopCaption builds
 * its text from its arguments alone and touches no window.
 */
#include "main/desktop_file_info.h"

#include "coregui/resources/small_controls.h"
#include "main/desktop_info_chunks.h"
#include "main/file_commands.h"
#include "main/form_part.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "services/app_settings.h"
#include "services/recent_files.h"

#include <QFileInfo>

namespace {

// The records live with their window, as a child object that goes with it.
class TDesktopFileInfoHolder : public QObject {
 public:
  using QObject::QObject;
  TKXFileInfo info;
  // SetDesktopFileInfo does not touch this record; it has to be filled through DesktopFileInfoEx.
  TDesktopFileInfoEx infoEx;
};

TDesktopFileInfoHolder& HolderOf(TLMSMainForm& form) { return FormPart<TDesktopFileInfoHolder>(form); }

// A switch that is the last parameter is found but has an empty value, so found tells it from a
// missing one.
QString SwitchValue(const TParamStrings& params, const QString& name, bool& found) {
  const int32_t index = params.IndexOfSwitch(name);
  found = index >= 0;
  return found && index + 1 < params.Count() ? params[index + 1] : QString();
}

}  // namespace

TKXFileInfo& DesktopFileInfo(TLMSMainForm& form) { return HolderOf(form).info; }

TDesktopFileInfoEx& DesktopFileInfoEx(TLMSMainForm& form) { return HolderOf(form).infoEx; }

QString DesktopCaption(const QString& softwareName, const QString& fileName, bool isHiddenFile,
                       const TParamStrings& params) {
  bool found = false;
  // Only the presence of the switch counts; its value is dropped.
  SwitchValue(params, QStringLiteral("CC"), found);
  if (fileName.isEmpty() || found) return softwareName;
  const QString title = SwitchValue(params, QStringLiteral("title"), found);
  // An empty title falls through to the file name, while "bench" gives the software name followed
  // by " - bench".
  if (!title.isEmpty()) return softwareName + QStringLiteral(" - ") + title;
  return softwareName + QStringLiteral(" - ") + (isHiddenFile ? QFileInfo(fileName).fileName() : fileName);
}

void SetDesktopFileInfo(TLMSMainForm& form, const QString& fileName, const QString& description, uint32_t saveOptions,
                        bool isHiddenFile) {
  TKXFileInfo& info = DesktopFileInfo(form);
  // Saving again under the same name leaves the recent files, title and reload command as they
  // are.
  if (fileName != info.wsFileName) {
    info.wsFileName = fileName;
    if (!isHiddenFile) AddToRecentFiles(form, fileName);
    form.setWindowTitle(DesktopCaption(form.SoftwareName(), fileName, isHiddenFile, GetAppParamStrings()));
    if (TKXAction* reload = form.FindAction(QStringLiteral("FAcReload")))
      reload->setEnabled(!isHiddenFile && !fileName.isEmpty());
  }
  info.wsDescription = description;
  // No new reference is passed in, so the previous desktop's must not remain beside the new
  // description.
  info.wsReference.clear();
  info.dwSaveOptions = saveOptions;
  info.bIsHiddenFile = isHiddenFile;
}

void AddToRecentFiles(TLMSMainForm& form, const QString& fileName) {
  // A console run works for a script: the user's list stays as the user left it.
  if (fileName.isEmpty() || IsConsoleMode()) return;
  form.RecentFiles().Add(fileName);
  SaveRecentFiles(form, true);
}
