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

// The margin of a right-aligned part, designed at 96 pixels per inch.
int Margin(const QWidget* widget) { return kMarginAt96Dpi * (widget ? widget->logicalDpiX() : 96) / 96; }

// One line, right-aligned in rect and centred vertically, in the entry's text colour.
void DrawRightAligned(QPainter* painter, const QStyleOptionMenuItem& item, const QRect& rect, const QString& text) {
  painter->save();
  painter->setFont(item.font);
  const bool selected = item.state & QStyle::State_Selected;
  const bool enabled = item.state & QStyle::State_Enabled;
  painter->setPen(item.palette.color(enabled ? QPalette::Normal : QPalette::Disabled,
                                     selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, text);
  painter->restore();
}

class TValueMenuStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    const int margin = Margin(widget);
    const QRect& r = item->rect;
    QString left, right;
    if (SplitValueCaption(item->text, left, right)) {
      // Background, check mark and image the usual way, then both halves right-aligned.
      QStyleOptionMenuItem bare(*item);
      bare.text.clear();
      QProxyStyle::drawControl(element, &bare, painter, widget);
      DrawRightAligned(painter, *item, QRect(r.left(), r.top(), r.right() / 2 - margin - r.left(), r.height()), left);
      DrawRightAligned(painter, *item, QRect(r.left(), r.top(), r.right() - margin - r.left(), r.height()), right);
      return;
    }
    const qsizetype tab = item->text.indexOf(u'\t');
    if (tab < 0) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // The part after the column mark right-aligned at the margin, the rest the usual way.
    QStyleOptionMenuItem leftOnly(*item);
    leftOnly.text = item->text.left(tab);
    QProxyStyle::drawControl(element, &leftOnly, painter, widget);
    DrawRightAligned(painter, *item, QRect(r.left(), r.top(), r.right() - margin - r.left(), r.height()),
                     item->text.mid(tab + 1));
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item) return result;
    QString left, right;
    if (!SplitValueCaption(item->text, left, right)) {
      // Room for the margin behind a right-aligned part.
      if (item->text.contains(u'\t')) result.rwidth() += Margin(widget);
      return result;
    }
    // At least twice the wider half, so that the halves meet in the middle.
    QStyleOptionMenuItem leftOnly(*item);
    leftOnly.text = left;
    const QFontMetrics metrics(item->font);
    const int w0 =
        QProxyStyle::sizeFromContents(type, &leftOnly, QSize(metrics.horizontalAdvance(left), size.height()), widget)
            .width();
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

void EndMenu() {
  for (QWidget* popup = QApplication::activePopupWidget(); popup;) {
    popup->close();
    QWidget* next = QApplication::activePopupWidget();
    popup = next == popup ? nullptr : next;
  }
}
