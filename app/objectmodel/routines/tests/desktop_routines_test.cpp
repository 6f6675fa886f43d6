#include "objectmodel/routines/desktop_routines.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// One application for the whole test binary; other tests may have made it already. It lives to
// the end of the process: destroying it after Qt's own statics would crash at exit.
void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "lumetra-objectmodel-tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);  // reachable as the instance
}

TEST(DesktopRoutines, CopyTextToTheClipboard) {
  EnsureGuiApplication();
  CopyTextToClipboard(QStringLiteral("4.7 k\u03A9"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("4.7 k\u03A9"));
}

TEST(DesktopRoutines, FollowTheEscapeKey) {
  EnsureGuiApplication();
  EXPECT_FALSE(IsEscapeDown());
  EXPECT_NO_THROW(AbortOnEscape());
  QObject target;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
  EXPECT_TRUE(IsEscapeDown());
  EXPECT_THROW(AbortOnEscape(), EAbort);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &release);
  EXPECT_FALSE(IsEscapeDown());
  EXPECT_EQ(ModifierKeysDown() & ~(kModifierShift | kModifierAlt | kModifierControl), 0u);
  EXPECT_FALSE(IsCtrlDown());
}

TEST(DesktopRoutines, PutModifiersInFrontOfShortcuts) {
  const QKeySequence f5(Qt::Key_F5);
  EXPECT_TRUE(ShortCutWithModifier(f5, 8).isEmpty());
  EXPECT_EQ(ShortCutWithModifier(f5, 0), f5);
  EXPECT_EQ(ShortCutWithModifier(f5, 3), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
  EXPECT_EQ(ShortCutWithModifier(f5, 7), QKeySequence(Qt::ALT | Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
  EXPECT_TRUE(ShortCutWithModifier(QKeySequence(), 1).isEmpty());
}

TEST(DesktopRoutines, KeepWindowsOnTheDesktop) {
  EnsureGuiApplication();
  const TRect desktop = DesktopArea();
  ASSERT_GT(desktop.Right, desktop.Left);
  const TRect away{desktop.Right + 100, desktop.Top, desktop.Right + 300, desktop.Top + 100};
  const TRect moved = RectOnDesktop(away);
  EXPECT_TRUE(RectContainsRect(desktop, moved));
  EXPECT_EQ(RectWidthIncl(moved), RectWidthIncl(away));
}

}  // namespace
