/*
 * Screens the files dropped on the main window and loads the accepted ones in order through
 * LoadSwitchedFile, sharing one failure mask for the whole drop.
 */
#include "main/dropped_files.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "main/file_kinds.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "processing/shortcuts/drop_files.h"
#include "signals/storage/key_ciphers.h"

#include <QFileInfo>

bool IsDroppableFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  for (const uint32_t id : {KXID_SETTINGS_FILE_EXTENSION, KXID_TEMPLATE_FILE_EXTENSION, KXID_OBJECT_FILE_EXTENSION})
    if (suffix.compare(UIString(id), Qt::CaseInsensitive) == 0) return true;
  return IsLegacyFile(fileName) || IsRecordingIndexFile(fileName);
}

void LoadDroppedFiles(TLMSMainForm& form, const QStringList& files) {
  // Cleared once before the loop, so the closing warning covers all files; clearing it per file
  // would lose earlier failures.
  FailedDataProtectionKinds() = 0;
  for (const QString& file : files) {
    if (!IsDroppableFile(file)) continue;
    // Shows a std::exception itself and returns, so one bad file does not stop the rest.
    LoadSwitchedFile(form, file, QStringLiteral("l"), false);
    TUsageStatistics::Trace(QStringLiteral("MainForm.DropFile(.") + QFileInfo(file).suffix() + u')');
  }
  ShowUndecipheredDataWarning();
}

void AcceptDroppedFiles(TLMSMainForm& form) {
  auto* drops = new TDropFiles(&form);
  drops->OnDropFiles = [&form](TDropFiles*, const QStringList& files, int32_t, int32_t) {
    LoadDroppedFiles(form, files);
  };
  drops->SetTarget(&form);
}
