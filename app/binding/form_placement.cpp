#include "binding/form_placement.h"

#include "core/resources/mem_ini_file.h"

#include <QWidget>

namespace {
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
}  // namespace

void IniReadFormBounds(const TMemIniFile& ini, const QString& section, QWidget* form) {
  const QRect restored = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
  form->move(ini.ReadInteger(section, kLeft, restored.x()), ini.ReadInteger(section, kTop, restored.y()));
  form->resize(ini.ReadInteger(section, kWidth, restored.width()),
               ini.ReadInteger(section, kHeight, restored.height()));
}

void WriteFormPlacement(TMemIniFile& ini, const QString& section, const QWidget* form) {
  // The restored bounds, so that a maximised window comes back at its normal size.
  const QRect restored = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
  ini.WriteInteger(section, kLeft, restored.x());
  ini.WriteInteger(section, kTop, restored.y());
  ini.WriteInteger(section, kWidth, restored.width());
  ini.WriteInteger(section, kHeight, restored.height());
}
