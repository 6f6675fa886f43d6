#include "coregui/uibase/cached_standard_icons.h"

#include <QApplication>
#include <QIcon>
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
    if (found == icons_.end()) found = icons_.emplace(key, QProxyStyle::standardIcon(pixmap, option, widget)).first;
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
