#include "instrumentui/triggerframes/trigger_explanation_pictures.h"

#include <QFile>
#include <QImage>
#include <QString>

// A static library's resources are registered by hand, once; outside any namespace, where the
// resource compiler defines its function.
static void RegisterTriggerExplanations() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(trigger_explanations);
    return true;
  }();
  (void)registered;
}

QImage LoadTriggerExplanationPicture(const QString& Name) {
  RegisterTriggerExplanations();
  QImage picture;
  const QString path = QStringLiteral(":/RCDATA/QRV_TRIGGEREXPLANATION_") + Name;
  if (Name.isEmpty() || !QFile::exists(path) || !picture.load(path, "PNG")) return QImage();
  return picture;
}
