#include "coregui/uibase/form_placement.h"

#include "core/resources/mem_ini_file.h"
#include "objectmodel/routines/desktop_routines.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace {
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
}  // namespace

TRect IniReadBounds(const TMemIniFile& ini, const QString& section, const TRect& defaultBounds) {
  TRect r;
  r.Left = ini.ReadInteger(section, kLeft, defaultBounds.Left);
  r.Top = ini.ReadInteger(section, kTop, defaultBounds.Top);
  // Edited sizes must not overflow the far corner.
  const auto farEdge = [](int32_t start, int64_t size) {
    return int32_t(std::clamp<int64_t>(start + size, INT32_MIN, INT32_MAX));
  };
  r.Right = farEdge(r.Left, ini.ReadInteger(section, kWidth, defaultBounds.Right - defaultBounds.Left));
  r.Bottom = farEdge(r.Top, ini.ReadInteger(section, kHeight, defaultBounds.Bottom - defaultBounds.Top));
  NormalizeRect(r);
  EnsureRectOnDesktop(r);
  return r;
}

void IniReadFormBounds(const TMemIniFile& ini, const QString& section, QWidget* form) {
  const QRect current = form->geometry();
  const TRect r = IniReadBounds(
      ini, section, {current.x(), current.y(), current.x() + current.width(), current.y() + current.height()});
  form->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void WriteFormPlacement(TMemIniFile& ini, const QString& section, const QWidget* form) {
  const QRect restored = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
  ini.WriteInteger(section, kLeft, restored.x());
  ini.WriteInteger(section, kTop, restored.y());
  ini.WriteInteger(section, kWidth, restored.width());
  ini.WriteInteger(section, kHeight, restored.height());
}
