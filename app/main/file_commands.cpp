/*
 * Carries out the File menu's commands by combining the desktop's stored file information, the
 * save dialog and the shared load and save functions. SaveDesktopCommand and OpenDesktopFile clear
 * the mask of failed data protection, do the work and then warn about what the mask collected.
 * InstallFileCommands connects the actions, the recent files and the user presets to these
 * functions, and wraps the calls in ReportExceptions so that a failure ends as a message.
 */
#include "main/file_commands.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/check_save_dialog.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/event_guard.h"
#include "coregui/uibase/send_mail.h"
#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/toolbar_schemes.h"
#include "services/recent_files.h"
#include "services/user_presets.h"
#include "signals/storage/key_ciphers.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString kRecentFilesSection = QStringLiteral("Recent files");

// The file a plain Save writes to: the current one, unless it is an automatic file, read-only
// or of another kind (a legacy file opened from disk).
QString CurrentSaveTarget(const TKXFileInfo& info) {
  if (info.bIsHiddenFile || info.wsFileName.isEmpty()) return {};
  const QFileInfo file(info.wsFileName);
  // A file that has been deleted passes this test, so Save writes it again under its old name.
  if (file.exists() && !file.isWritable()) return {};
  if (file.suffix().compare(UIString(KXID_SETTINGS_FILE_EXTENSION), Qt::CaseInsensitive) != 0) return {};
  return info.wsFileName;
}

// Enters AskSaveTarget with the current values and leaves it with the user's. When no dialog is
// needed, the entry values are saved as they are.
struct TSaveChoice {
  QString fileName;
  QString description;
  uint32_t options = 0;
};

// False when the user cancelled.
bool AskSaveTarget(TLMSMainForm& form, TSaveChoice& choice) {
  const TKXFileInfo& info = DesktopFileInfo(form);
  const QString defaultDescription = UIString(KXID_DESCRIPTION);
  TCheckSaveDialog dialog(&form);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.SetCheckText(UIString(KXID_SAVE_WITHOUT_DATA));
  dialog.SetShowDescription(true);
  // The word shown for a missing description is only a placeholder: left unchanged, it is turned
  // back into an empty string below and is not saved as the description.
  dialog.SetDescription(choice.description.isEmpty() ? defaultDescription : choice.description);
  dialog.setNameFilter(DialogFilter(FileFilter1));
  dialog.setDefaultSuffix(UIString(KXID_SETTINGS_FILE_EXTENSION));
  if (!info.bIsHiddenFile && !info.wsFileName.isEmpty()) {
    const QFileInfo current(info.wsFileName);
    // A desktop named relatively on the command line is proposed by its folder, not as "./desk".
    dialog.selectFile(QDir(current.absolutePath()).filePath(current.completeBaseName()));
  }
  dialog.SetChecked(false);
  if (!DialogPresenter().ExecuteDialog(dialog)) return false;
  choice.fileName = dialog.selectedFiles().value(0);
  choice.description = dialog.Description() == defaultDescription ? QString() : dialog.Description();
  // Changes only the kWithoutData bit; the other options carried over from the loaded desktop
  // stay.
  choice.options = dialog.Checked() ? choice.options | kWithoutData : choice.options & ~kWithoutData;
  return !choice.fileName.isEmpty();
}

void MailSavedDesktop(const QString& fileName, const QString& description) {
  TMailMessage message;
  message.Body = QStringLiteral("Automatically generated email message.\r\n\r\n");
  if (!description.isEmpty()) message.Body += UIString(KXID_DESCRIPTION) + QStringLiteral(":\r\n\r\n") + description;
  // Absolute, because the program that sends the mail may run in another folder.
  message.Attachment = QFileInfo(fileName).absoluteFilePath();
  message.ShowDialog = true;
  SendMail(message);
}

void OpenDesktopFile(TLMSMainForm& form, const QString& fileName, TTemplateMode mode) {
  // The mask is shared by loading and saving, so leftovers of an earlier operation would otherwise
  // appear in this warning.
  FailedDataProtectionKinds() = 0;
  LoadFile(form, fileName, QStringLiteral("l"), mode);
  ShowDataProtectionWarning(KXID_DATA_OF_THESE_KINDS_COULD);
}

// A command's failure reaches the user and goes no further.

}  // namespace

void SaveDesktopCommand(TLMSMainForm& form, int32_t tag) {
  const TKXFileInfo& info = DesktopFileInfo(form);
  // Tags 1 and 2 start with an empty name and so always ask. kWithoutData is dropped here, so a
  // desktop once saved without data is saved with data unless the box is checked again.
  TSaveChoice choice{tag == 0 ? CurrentSaveTarget(info) : QString(), info.wsDescription,
                     info.dwSaveOptions & ~kWithoutData};
  if (choice.fileName.isEmpty() && !AskSaveTarget(form, choice)) return;
  FailedDataProtectionKinds() = 0;
  SaveDesktopToFile(form, choice.fileName, choice.description, choice.options, false);
  ShowDataProtectionWarning(KXID_THE_FILE_HOLDS_PROTECTED_DATA);
  // Reached only after the save has returned without an exception, since the mail attaches the
  // written file.
  if (tag == 2) MailSavedDesktop(choice.fileName, choice.description);
}

void ReloadDesktop(TLMSMainForm& form) {
  const TKXFileInfo& info = DesktopFileInfo(form);
  if (info.wsFileName.isEmpty()) return;
  // The hidden flag fixes the mode, so the file's extension does not decide here as it does for
  // recent files.
  OpenDesktopFile(form, info.wsFileName, info.bIsHiddenFile ? tmTemplate : tmNoTemplate);
}

void OpenRecentFile(TLMSMainForm& form, const QString& fileName) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.File.OpenRecent"));
  OpenDesktopFile(form, fileName, tmByExtension);
}

void CloseDesktop(TLMSMainForm& form) {
  RestoreTemplateToolbarLimits(form);
  ClearWorkspace(form);
  // With the file name emptied, the next plain Save asks for a target and Reload returns at once.
  SetDesktopFileInfo(form, QString(), QString(), 0, false);
  ClearDesktopFileInfoEx(DesktopFileInfoEx(form));
}

void SaveRecentFiles(TLMSMainForm& form, bool updateFileNow) {
  TAppIniAccess ini;
  ini->WriteInteger(kRecentFilesSection, QStringLiteral("Count"), form.RecentFiles().MaxItems());
  ini->WriteBool(kRecentFilesSection, QStringLiteral("Embedded"), form.RecentFilesEmbedded());
  form.RecentFiles().SaveToIni(*ini, kRecentFilesSection);
  if (updateFileNow) ini->UpdateFile();
}

void ApplyDescriptionSwitches(TLMSMainForm& form, TParamStrings& params) {
  QString value;
  if (params.ReadSwitchedParam(QStringLiteral("Description"), value, true)) DesktopFileInfo(form).wsDescription = value;
  if (params.ReadSwitchedParam(QStringLiteral("zuderer"), value, true)) DesktopFileInfo(form).wsReference = value;
}

void InstallFileCommands(TLMSMainForm& form) {
  for (const char* field : {"FAcSaveDesktop", "FAcSaveDesktopAs", "FAcEmail"})
    if (TKXAction* action = form.FindAction(QString::fromLatin1(field)))
      QObject::connect(action, &QAction::triggered, &form, [&form, action] {
        // The three actions share this handler; the tag read at the click tells them apart, and an
        // action without one counts as 0, a plain Save. Qt does not support exceptions leaving a
        // slot, hence the wrapper.
        ReportExceptions([&] { SaveDesktopCommand(form, action->property("tag").toInt()); });
      });
  if (TKXAction* reload = form.FindAction(QStringLiteral("FAcReload")))
    QObject::connect(reload, &QAction::triggered, &form, [&form] { ReportExceptions([&] { ReloadDesktop(form); }); });
  if (TKXAction* close = form.FindAction(QStringLiteral("FAcCloseFile")))
    QObject::connect(close, &QAction::triggered, &form, [&form] { ReportExceptions([&] { CloseDesktop(form); }); });
  form.RecentFiles().OnClick = [&form](const QString& fileName) {
    ReportExceptions([&] { OpenRecentFile(form, fileName); });
  };
  // The check runs whenever a menu that shows the recent files opens.
  for (QMenu* menu : {form.MainMenu(0), form.RecentFilesMenu()})
    if (menu) QObject::connect(menu, &QMenu::aboutToShow, &form, [&form] { form.RecentFiles().CheckFilesExist(); });
  form.UserPresets().OnLoadPreset = [&form](TUserPresets*, const QString& fileName) {
    // With "d", LoadFromChunk takes a desktop but none of the other loadable types, and tmTemplate
    // applies whatever the extension is.
    ReportExceptions([&] { LoadFile(form, fileName, QStringLiteral("d"), tmTemplate); });
  };
  form.UserPresets().OnSavePreset = [&form](TUserPresets*, const QString& fileName) {
    ReportExceptions([&] { SaveDesktopToFile(form, fileName, QString(), 0, true); });
  };
}
