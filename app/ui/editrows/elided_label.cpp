/*
 * Paints the text through the style, shortened to the content width at each paint, while text()
 * keeps the full string.
 */
#include "ui/editrows/elided_label.h"

#include <QPainter>
#include <QStyle>

QString TElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}
