/*
 * Checks the style that caches toolbar extension icons over a base style. One group of tests
 * compares its icons with those of an uncached style, pixel by pixel. Another counts how often the
 * base style is asked, across repeated use, text directions, widgets, icon themes and whole
 * toolbars. The rest cover an icon that outlives its style and the switch of the application's own
 * style, which a fixture undoes after each test.
 */
#include "coregui/uibase/cached_standard_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

const QString kBaseStyle = QStringLiteral("Fusion");

// A base style that counts the icons it is asked for.
class TCountingStyle : public QProxyStyle {
 public:
  // The proxy takes ownership of the base style created here.
  TCountingStyle() : QProxyStyle(QStyleFactory::create(kBaseStyle)) {}
  QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override {
    ++asks;
    return QProxyStyle::standardIcon(pixmap, option, widget);
  }
  // Mutable because standardIcon is const and still has to count.
  mutable int asks = 0;
};

QStyleOption OptionIn(Qt::LayoutDirection direction) {
  QStyleOption option;
  option.direction = direction;
  return option;
}

TEST(CachedStandardIcons, DrawTheBaseStylesPixelsAtEveryToolbarSize) {
  // Each wrapper gets its own base instance, so the plain style used for comparison shares nothing
  // with the cached one.
  const std::unique_ptr<QStyle> cached(NewCachedIconsStyle(QStyleFactory::create(kBaseStyle)));
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(kBaseStyle));
  const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_ToolBarVerticalExtensionButton};
  const int sizes[] = {8, 12, 16, 24, 32};
  const qreal ratios[] = {1.0, 1.25, 1.5, 2.0};
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const QStyleOption option = OptionIn(direction);
    for (const QStyle::StandardPixmap pixmap : pixmaps) {
      // The second ask comes from the cache.
      cached->standardIcon(pixmap, &option);
      const QIcon mine = cached->standardIcon(pixmap, &option);
      const QIcon theirs = plain->standardIcon(pixmap, &option);
      // Two null icons would compare equal throughout, so the reference must hold something first.
      ASSERT_FALSE(theirs.isNull()) << pixmap;
      EXPECT_EQ(mine.availableSizes(), theirs.availableSizes()) << pixmap << " " << direction;
      // For each icon and direction this compares 5 sizes, 4 ratios and 3 modes, 60 images in all.
      for (const int size : sizes)
        for (const qreal ratio : ratios)
          for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
            EXPECT_EQ(mine.pixmap(QSize(size, size), ratio, mode).toImage(),
                      theirs.pixmap(QSize(size, size), ratio, mode).toImage())
                << pixmap << " " << direction << " " << size << " " << ratio << " " << mode;
    }
  }
}

TEST(CachedStandardIcons, AskTheBaseStyleOncePerIconAndDirection) {
  struct Case {
    const char* name;
    QStyle::StandardPixmap pixmap;
    bool withWidget;
    bool alternateDirection;
    int baseAsks;  // after three asks, each icon drawn
  };
  // Three asks cost the base one call for a cached icon. Alternating directions run left, right,
  // left and cost two, one per direction. An ask for a widget, or for an icon other than the two
  // extension ones, reaches the base each time and costs three.
  const Case cases[] = {
      {"horizontal extension", QStyle::SP_ToolBarHorizontalExtensionButton, false, false, 1},
      {"vertical extension", QStyle::SP_ToolBarVerticalExtensionButton, false, false, 1},
      {"both directions", QStyle::SP_ToolBarHorizontalExtensionButton, false, true, 2},
      {"for a widget", QStyle::SP_ToolBarHorizontalExtensionButton, true, false, 3},
      {"another icon", QStyle::SP_DialogOkButton, false, false, 3},
  };
  QWidget widget;
  for (const Case& c : cases) {
    // The cached style owns this object; the raw pointer stays usable for reading the count while
    // that style lives.
    auto* counting = new TCountingStyle;
    const std::unique_ptr<QStyle> cached(NewCachedIconsStyle(counting));
    for (int ask = 0; ask < 3; ++ask) {
      const QStyleOption option = OptionIn(c.alternateDirection && ask % 2 ? Qt::RightToLeft : Qt::LeftToRight);
      // The pixmap is drawn because merely fetching an extension icon need not reach the base
      // style; its use does.
      cached->standardIcon(c.pixmap, &option, c.withWidget ? &widget : nullptr).pixmap(QSize(16, 16));
    }
    EXPECT_EQ(counting->asks, c.baseAsks) << c.name;
  }
}

TEST(CachedStandardIcons, AnotherIconThemeIsAskedAgain) {
  auto* counting = new TCountingStyle;
  const std::unique_ptr<QStyle> cached(NewCachedIconsStyle(counting));
  const QString theme = QIcon::themeName();
  const QStyleOption option = OptionIn(Qt::LeftToRight);
  // The result is of no interest; isNull makes the icon resolve itself and so counts as a use.
  cached->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option).isNull();
  QIcon::setThemeName(theme + QStringLiteral("-other"));
  cached->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option).isNull();
  // Put back before the check, so the global theme name is restored whatever the count is.
  QIcon::setThemeName(theme);
  EXPECT_EQ(counting->asks, 2);
}

// The application's style for one test, the original kind again afterwards.
class ApplicationStyle : public ::testing::Test {
 protected:
  // Restores by name, since the style object that was active before may be gone once another is
  // set.
  ~ApplicationStyle() override { QApplication::setStyle(QStyleFactory::create(original_)); }
  // Read while the fixture is built, before a test body can change the style.
  const QString original_ = QApplication::style()->name();
};

// Under an icon theme the base style's first extension icon reads the theme's whole index, which
// no toolbar needs before its extension button shows.
TEST_F(ApplicationStyle, ToolbarsShareOneExtensionIconAskedAtItsFirstUse) {
  // The application owns the style that wraps this counter, so it lives until the fixture sets
  // another one.
  auto* counting = new TCountingStyle;
  QApplication::setStyle(NewCachedIconsStyle(counting));
  QMainWindow window;
  for (int i = 0; i < 5; ++i) window.addToolBar(QStringLiteral("bar %1").arg(i));
  auto* last = new QToolBar(&window);
  // Six toolbars exist by now, each with an extension button, and none has needed its icon.
  EXPECT_EQ(counting->asks, 0) << "a toolbar that shows no extension button asked for its icon";
  // This is the object name Qt itself gives the button inside a toolbar.
  auto* extension = last->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_NE(extension, nullptr);
  // The first drawing is what makes the single call to the base style.
  EXPECT_FALSE(extension->icon().pixmap(QSize(16, 16)).isNull());
  // The loop finds all six bars, the last one included as a child of the window; their drawings
  // add no further call.
  for (QToolBar* bar : window.findChildren<QToolBar*>())
    bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))->icon().pixmap(QSize(16, 16));
  EXPECT_EQ(counting->asks, 1);
}

TEST(CachedStandardIcons, AnIconWhoseStyleIsGoneIsEmpty) {
  std::unique_ptr<QStyle> cached(NewCachedIconsStyle(QStyleFactory::create(kBaseStyle)));
  const QStyleOption option = OptionIn(Qt::LeftToRight);
  const QIcon icon = cached->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
  // The icon is kept past its style on purpose: it must then report itself empty and not reach
  // into the destroyed style.
  cached.reset();
  EXPECT_TRUE(icon.isNull());
  EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
}

TEST_F(ApplicationStyle, TheCachedStyleIsOfTheSameKindWithTheSamePalette) {
  const QPalette palette = QApplication::palette();
  // Only the address is compared later, because replacing the application's style can delete this
  // object.
  const QStyle* before = QApplication::style();
  UseCachedStandardIcons();
  const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  EXPECT_NE(proxy, before);
  // The wrapper must sit on a base of the original name, so that the application keeps its look.
  EXPECT_EQ(proxy->baseStyle()->name(), original_);
  EXPECT_EQ(QApplication::palette(), palette);
}

}  // namespace
