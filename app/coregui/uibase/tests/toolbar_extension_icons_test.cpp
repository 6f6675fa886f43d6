/*
 * Checks that KeepToolbarExtensionIcons makes toolbars share one extension icon while the
 * application runs on Fusion, that the pictures stay as Fusion draws them, and that another style
 * is left in place. A second Fusion instance outside the application serves as the reference for
 * the pictures.
 */
#include "coregui/uibase/toolbar_extension_icons.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds the button by the object name Qt gives it inside a toolbar; the answer is null if there is
// none, so the test checks it before use.
QToolButton* ExtensionButton(QToolBar& bar) {
  return bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
}

// Rendered at one fixed size, so that two icons can be compared pixel by pixel.
QImage Picture(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

class ToolbarExtensionIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    fusionPalette = QApplication::palette();
    // Owned by the fixture; the style passed to setStyle belongs to the application.
    fusion.reset(QStyleFactory::create(QStringLiteral("Fusion")));
  }
  // Puts a new Fusion in place, so a style set by one test doesn't reach the next.
  void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

  QPalette fusionPalette;
  std::unique_ptr<QStyle> fusion;
};

TEST_F(ToolbarExtensionIcons, ToolbarsShareOneIconThatLooksAsFusionDrawsIt) {
  KeepToolbarExtensionIcons();
  QStyle* kept = QApplication::style();
  KeepToolbarExtensionIcons();  // a second call changes nothing
  EXPECT_EQ(QApplication::style(), kept);
  EXPECT_EQ(QApplication::palette(), fusionPalette);

  QToolBar first, second;
  ASSERT_NE(ExtensionButton(first), nullptr);
  ASSERT_NE(ExtensionButton(second), nullptr);
  // Equal cache keys mean the same icon data, not just the same look.
  EXPECT_EQ(ExtensionButton(first)->icon().cacheKey(), ExtensionButton(second)->icon().cacheKey());
  for (const auto kind : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    const QImage expected = Picture(fusion->standardIcon(kind));
    EXPECT_EQ(Picture(kept->standardIcon(kind)), expected) << kind;
    EXPECT_EQ(Picture(kept->standardIcon(kind)), expected) << kind;  // the kept one
  }
  // The direction picks another picture.
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  EXPECT_EQ(Picture(kept->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)),
            Picture(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)));
  // Other icons are Fusion's own.
  EXPECT_EQ(Picture(kept->standardIcon(QStyle::SP_DialogOkButton)),
            Picture(fusion->standardIcon(QStyle::SP_DialogOkButton)));
}

TEST_F(ToolbarExtensionIcons, AnotherStyleStaysAsItIs) {
  QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
  // create answers null for a style that isn't available.
  if (!windows) GTEST_SKIP() << "no second style";
  QApplication::setStyle(windows);
  KeepToolbarExtensionIcons();
  EXPECT_EQ(QApplication::style(), windows);
}

}  // namespace
