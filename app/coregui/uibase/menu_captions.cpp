#include "coregui/uibase/menu_captions.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

const QString kValueSplit = QStringLiteral(" \t(");
constexpr int kMarginAt96Dpi = 18;

class TValueMenuStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    QString left, right;
    if (element != CE_MenuItem || !item || !SplitValueCaption(item->text, left, right)) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // Background, check mark and image the usual way, then both halves right-aligned.
    QStyleOptionMenuItem bare(*item);
    bare.text.clear();
    QProxyStyle::drawControl(element, &bare, painter, widget);
    const int margin = kMarginAt96Dpi * (widget ? widget->logicalDpiX() : 96) / 96;
    const QRect& r = item->rect;
    painter->save();
    painter->setFont(item->font);
    const bool selected = item->state & State_Selected;
    painter->setPen(item->palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect leftRect(r.left(), r.top(), r.right() / 2 - margin - r.left(), r.height());
    const QRect rightRect(r.left(), r.top(), r.right() - margin - r.left(), r.height());
    painter->drawText(leftRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, left);
    painter->drawText(rightRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, right);
    painter->restore();
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    QString left, right;
    if (type != CT_MenuItem || !item || !SplitValueCaption(item->text, left, right)) return result;
    // At least twice the wider half, so that the halves meet in the middle.
    QStyleOptionMenuItem leftOnly(*item);
    leftOnly.text = left;
    const QFontMetrics metrics(item->font);
    const int w0 = QProxyStyle::sizeFromContents(type, &leftOnly, QSize(metrics.horizontalAdvance(left), size.height()),
                                                 widget).width();
    const int w1 = metrics.horizontalAdvance(u' ' + right);
    result.setWidth(std::max(result.width(), 2 * std::max(w0, w1)));
    return result;
  }
};

QStyle* ValueMenuStyle() {
  // Made on first use, after the application has its style; freed with the application.
  static QPointer<TValueMenuStyle> style;
  if (!style) {
    style = new TValueMenuStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

bool SplitValueCaption(const QString& caption, QString& left, QString& right) {
  const qsizetype at = caption.indexOf(kValueSplit);
  if (at < 0) {
    left.clear();
    right.clear();
    return false;
  }
  left = caption.left(at);
  right = caption.mid(at + 2);
  return true;
}

QString MenuItemText(const QString& caption) {
  QString text = caption;
  const qsizetype at = text.indexOf(QChar(8));
  if (at >= 0) text[at] = u'\t';
  return text;
}

void UseValueMenuStyle(QMenu* menu) { menu->setStyle(ValueMenuStyle()); }
