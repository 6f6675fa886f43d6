#include "coregui/uibase/toolbar_extension_icons.h"

#include <QApplication>
#include <QIcon>
#include <QMap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <tuple>

namespace {

const QString kFusion = QStringLiteral("fusion");

// Fusion picks these icons' files by the layout direction alone; the icon theme is in the key
// for a theme that offers them.
class TToolbarExtensionIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(icon, option, widget);
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    const auto key = std::make_tuple(int(icon), int(direction), QIcon::themeName());
    auto kept = FIcons.find(key);
    if (kept == FIcons.end()) kept = FIcons.insert(key, QProxyStyle::standardIcon(icon, option, widget));
    return *kept;
  }

 private:
  mutable QMap<std::tuple<int, int, QString>, QIcon> FIcons;
};

}  // namespace

void KeepToolbarExtensionIcons() {
  QStyle* current = QApplication::style();
  if (!current || dynamic_cast<TToolbarExtensionIconStyle*>(current) ||
      current->name().compare(kFusion, Qt::CaseInsensitive) != 0)
    return;
  // The proxy owns its base, and the application deletes the style it replaces: a fresh Fusion.
  if (QStyle* base = QStyleFactory::create(kFusion)) QApplication::setStyle(new TToolbarExtensionIconStyle(base));
}
