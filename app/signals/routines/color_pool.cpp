#include "signals/routines/color_pool.h"

#include <QStringList>

namespace {
constexpr TColor kGreen = 0x00FF00;
}

void TColorPool::SetColorsString(const QString& text) {
  std::vector<TColor> colors;
  for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
    const QString t = entry.trimmed();
    bool ok = false;
    const uint32_t value = t.size() == 7 && t.startsWith(u'$') ? t.mid(1).toUInt(&ok, 16) : 0;
    if (ok) colors.push_back(TColor(value));
  }
  if (colors == FColors) return;
  FColors = std::move(colors);
  FNext = 0;
  ChangeEvent.Fire(this);
}

TColor TColorPool::Get(int32_t index) {
  if (FColors.empty()) return kGreen;
  if (index < 0) return FColors[FNext++ % FColors.size()];
  return FColors[size_t(index) % FColors.size()];
}

void TColorPool::Return(TColor color) {
  if (FNext > 0 && FColors[(FNext - 1) % FColors.size()] == color) --FNext;
}

QString TColorPool::ColorsString() const {
  QStringList entries;
  for (const TColor color : FColors) entries.append(QStringLiteral("$%1").arg(uint32_t(color) & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper());
  return entries.join(u';');
}
