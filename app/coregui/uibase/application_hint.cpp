#include "coregui/uibase/application_hint.h"

#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QWidget>

TApplicationHint::TApplicationHint(QObject* AOwner) : QObject(AOwner) {
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

QString TApplicationHint::HintOf(const QWidget* control) {
  for (; control; control = control->isWindow() ? nullptr : control->parentWidget()) {
    if (!control->statusTip().isEmpty()) return control->statusTip();
    if (!control->toolTip().isEmpty()) return control->toolTip();
  }
  return QString();
}

bool TApplicationHint::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Menus tell the entry under the mouse this way, controls their own status tips.
    case QEvent::StatusTip: {
      const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
      const auto* control = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
      if (tip.isEmpty() && FLeft && control && (control == FLeft || control->isAncestorOf(FLeft))) break;
      SetHint(tip);
      break;
    }
    case QEvent::Enter:
      if (watched->isWidgetType()) {
        FLeft = nullptr;
        SetHint(HintOf(static_cast<QWidget*>(watched)));
      }
      break;
    // Leaving a control goes back to the part around it; entering a neighbour follows.
    case QEvent::Leave:
      if (watched->isWidgetType()) {
        auto* control = static_cast<QWidget*>(watched);
        FLeft = control;
        SetHint(control->isWindow() ? QString() : HintOf(control->parentWidget()));
      }
      break;
    // Controls change their tool tips as the mouse moves over their parts.
    case QEvent::ToolTipChange:
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->underMouse())
        SetHint(HintOf(static_cast<QWidget*>(watched)));
      break;
    default: break;
  }
  return false;
}

void TApplicationHint::SetHint(const QString& hint) {
  if (hint == FHint) return;
  FHint = hint;
  if (OnHint) OnHint(FHint);
}
