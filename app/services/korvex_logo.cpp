#include "services/korvex_logo.h"

#include <QPainter>

#include <algorithm>

TKorvexLogo::TKorvexLogo(QWidget* parent) : QWidget(parent) { SetLogoHeight(FLogoHeight); }

void TKorvexLogo::SetLogoHeight(int32_t value) {
  FLogoHeight = value;
  setMinimumHeight(value);
  setMinimumWidth(value * 2);
  update();
}

void TKorvexLogo::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(std::max(8, FLogoHeight / 3));
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Korvex"));
}
