#include "main/dropped_files.h"

#include "core/resources/kx_strings.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "main/file_kinds.h"
#include "main/file_text_ids.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/main_form_hooks.h"
#include "signals/storage/key_ciphers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr uint32_t kObjectExtension = 1049169;

class TFileDropFilter : public QObject {
 public:
  explicit TFileDropFilter(TLMSMainForm& form) : QObject(&form), FForm(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &FForm) return false;
    if (event->type() == QEvent::DragEnter) {
      auto* enter = static_cast<QDragEnterEvent*>(event);
      if (!enter->mimeData()->hasUrls()) return false;
      enter->acceptProposedAction();
      return true;
    }
    if (event->type() != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    QStringList files;
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) files << url.toLocalFile();
    drop->acceptProposedAction();
    // No exception leaves the event handler.
    try {
      LoadDroppedFiles(FForm, files);
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
    return true;
  }

 private:
  TLMSMainForm& FForm;
};

}  // namespace

bool IsDroppableFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  for (const uint32_t id : {kSettingsExtension, kTemplateExtension, kObjectExtension})
    if (suffix.compare(UIString(id), Qt::CaseInsensitive) == 0) return true;
  return IsLegacyFile(fileName) || IsRecordingIndexFile(fileName);
}

void LoadDroppedFiles(TLMSMainForm& form, const QStringList& files) {
  FailedDataProtectionKinds() = 0;
  for (const QString& file : files) {
    if (!IsDroppableFile(file)) continue;
    if (MainFormHooks().LoadFile) MainFormHooks().LoadFile(form, file, QStringLiteral("l"), false);
    TUsageStatistics::Trace(QStringLiteral("MainForm.DropFile(.") + QFileInfo(file).suffix() + u')');
  }
  ShowUndecipheredDataWarning();
}

void AcceptDroppedFiles(TLMSMainForm& form) {
  form.setAcceptDrops(true);
  form.installEventFilter(new TFileDropFilter(form));
}
