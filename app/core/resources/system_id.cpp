#include "core/resources/system_id.h"

#include "core/resources/file_system_routines.h"

#include <QFile>

namespace {
// Far more than an identifier needs; a damaged file is never read whole.
constexpr qint64 kMaxLineLength = 256;
}  // namespace

QString GetSystemID() {
  const QString folder = ConfigHomeFolder();
  if (folder.isEmpty()) return {};
  QFile file(folder + QStringLiteral("/Lumetra/SystemID"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readLine(kMaxLineLength)).trimmed();
}
