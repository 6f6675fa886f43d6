#include "processing/dialogs/dialog_pictures.h"

#include <QtGlobal>

// Outside any namespace: the macro declares the resource's registration function where it stands.
static void RegisterDialogPictures() { Q_INIT_RESOURCE(dialog_pictures); }

QPixmap DialogPicture(const QString& name) {
  static const bool registered = (RegisterDialogPictures(), true);
  (void)registered;
  return QPixmap(QStringLiteral(":/pictures/") + name + QStringLiteral(".png"));
}
