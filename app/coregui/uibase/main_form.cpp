#include "coregui/uibase/main_form.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& Registered() {
  static QPointer<QWidget> form;
  return form;
}

}  // namespace

void SetApplicationMainForm(QWidget* form) { Registered() = form; }

QWidget* ApplicationMainForm() { return Registered().data(); }
