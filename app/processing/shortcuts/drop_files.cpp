#include "processing/shortcuts/drop_files.h"

#include "coregui/uibase/message_dialogs.h"
#include "processing/shortcuts/shortcut_resolution.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

bool CarriesLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

TDropFiles::TDropFiles(QObject* owner) : QObject(owner) {}

TDropFiles::~TDropFiles() { SetTarget(nullptr); }

void TDropFiles::SetTarget(QWidget* target) {
  if (target == FTarget) return;
  if (FTarget) {
    FTarget->removeEventFilter(this);
    FTarget->setAcceptDrops(false);
  }
  FTarget = target;
  if (FTarget) {
    FTarget->installEventFilter(this);
    FTarget->setAcceptDrops(true);
  }
}

QString TDropFiles::Resolved(const QString& fileName) const {
  QString name = fileName;
  const QFileInfo info(fileName);
  if (info.isSymLink()) {
    // Empty for a dangling link or a loop: the link itself is what the user dropped.
    const QString target = info.canonicalFilePath();
    if (target.isEmpty()) return fileName;
    name = target;
  }
  const QString suffix = QFileInfo(name).suffix();
  if (suffix.isEmpty() || !IsShortcutFileType(u'.' + suffix)) return name;
  const QString linked = ResolveShortcutPath(name);
  // A link naming no file would lose the user's file from the drop: it is reported instead.
  const QFileInfo named(linked);
  return !linked.isEmpty() && named.isAbsolute() && named.exists() ? linked : fileName;
}

QStringList TDropFiles::DroppedFiles(const QMimeData& data) const {
  QStringList files;
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) continue;
    const QString name = url.toLocalFile();
    files << (FResolveLinks ? Resolved(name) : name);
  }
  return files;
}

void TDropFiles::Dropped(QDropEvent& event) {
  event.acceptProposedAction();
  const QStringList files = DroppedFiles(*event.mimeData());
  const QPoint at = event.position().toPoint();
  // No exception leaves the event handler.
  try {
    if (OnDropFiles) OnDropFiles(this, files, at.x(), at.y());
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

bool TDropFiles::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FTarget.data()) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (CarriesLocalFiles(drag->mimeData()))
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!CarriesLocalFiles(drop->mimeData())) return false;
      Dropped(*drop);
      return true;
    }
    default: return false;
  }
}
