#include "coregui/uibase/cached_standard_icons.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <map>
#include <tuple>

namespace {

// The icons that depend on nothing but the pixmap asked for, the layout direction and the icon
// theme, and that every toolbar asks for.
bool IsCachedPixmap(QStyle::StandardPixmap pixmap) {
  return pixmap == QStyle::SP_ToolBarHorizontalExtensionButton || pixmap == QStyle::SP_ToolBarVerticalExtensionButton;
}

// An icon that asks its style for its pixels only once something needs them or its sizes. Every
// toolbar holds one for its extension button, which most toolbars never show, and the style's
// first answer under an icon theme reads the theme's whole index first: milliseconds of the
// start that the first window would wait for.
class TDeferredStandardIconEngine : public QIconEngine {
 public:
  TDeferredStandardIconEngine(QStyle* style, QStyle::StandardPixmap pixmap, Qt::LayoutDirection direction)
      : FStyle(style), FPixmap(pixmap), FDirection(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  // The icon asks with the size in device pixels; the style's icon takes it in its own units.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString iconName() override { return Icon().name(); }
  QString key() const override { return QStringLiteral("TDeferredStandardIconEngine"); }
  QIconEngine* clone() const override { return new TDeferredStandardIconEngine(*this); }

 private:
  // The style's icon as it answers it now; none once the style is gone.
  const QIcon& Icon() {
    if (!FAsked) {
      QStyleOption option;
      option.direction = FDirection;
      if (FStyle) FIcon = FStyle->standardIcon(FPixmap, &option, nullptr);
      FAsked = true;
    }
    return FIcon;
  }

  QPointer<QStyle> FStyle;
  QStyle::StandardPixmap FPixmap;
  Qt::LayoutDirection FDirection;
  bool FAsked = false;
  QIcon FIcon;
};

class TCachedIconsStyle : public QProxyStyle {
 public:
  explicit TCachedIconsStyle(QStyle* base) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override {
    // A widget may shape the answer in ways no key shows.
    if (widget || !IsCachedPixmap(pixmap)) return QProxyStyle::standardIcon(pixmap, option, widget);
    // The direction the style reads: the option's, or the application's without one.
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    const TKey key{pixmap, direction, QIcon::themeName()};
    auto found = icons_.find(key);
    if (found == icons_.end())
      found = icons_.emplace(key, QIcon(new TDeferredStandardIconEngine(baseStyle(), pixmap, direction))).first;
    return found->second;
  }

 private:
  using TKey = std::tuple<StandardPixmap, Qt::LayoutDirection, QString>;
  mutable std::map<TKey, QIcon> icons_;
};

}  // namespace

QStyle* NewCachedIconsStyle(QStyle* base) { return new TCachedIconsStyle(base); }

void UseCachedStandardIcons() {
  const QString name = QApplication::style()->name();
  QStyle* base = name.isEmpty() ? nullptr : QStyleFactory::create(name);
  if (!base) return;
  QApplication::setStyle(NewCachedIconsStyle(base));
}
