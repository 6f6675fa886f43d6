#include "main/notification_host.h"

#include "coregui/uibase/notification.h"

#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

void HostNotificationsOn(QMainWindow& window) {
  auto* host = new QWidget(&window);
  host->setObjectName(QStringLiteral("NotificationHost"));
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  window.setMenuWidget(host);
  QPointer<QWidget> target(host);
  SetNotificationPresenter([target](TCustomNotification* notification) {
    // A bare notification holds only its close image, as the one installing a presenter shows:
    // on the window it would be an empty bar that tells the user nothing.
    if (!target || !qobject_cast<TNotification*>(notification)) {
      delete notification;
      return;
    }
    notification->setParent(target);
    static_cast<QVBoxLayout*>(target->layout())->insertWidget(0, notification);
  });
}
