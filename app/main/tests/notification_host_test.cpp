/*
 * Checks that a main window made the notification host stacks shown bars in its menu widget,
 * newest at index 0, and that a bar shown without a presenter is deleted.
 */
#include "main/notification_host.h"

#include "coregui/uibase/notification.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(NotificationHost, NewBarsStandAboveTheOlderOnesAtTheTopOfTheWindow) {
  QMainWindow window;
  HostNotificationsOn(window);
  QWidget* host = window.menuWidget();
  ASSERT_TRUE(host);
  EXPECT_EQ(host->layout()->count(), 0) << "no empty bar when the window becomes the host";
  auto* first = new TNotification;
  first->Show();
  auto* second = new TNotification;
  second->Show();
  EXPECT_EQ(first->parentWidget(), host);
  EXPECT_EQ(host->layout()->indexOf(second), 0);
  EXPECT_EQ(host->layout()->indexOf(first), 1);
  EXPECT_EQ(host->layout()->count(), 2);
  SetNotificationPresenter({});
  // The QPointer turns null once the bar is destroyed, which needs the posted deletion to be run
  // by hand.
  QPointer<TNotification> homeless(new TNotification);
  homeless->Show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(homeless.isNull());
}

}  // namespace
