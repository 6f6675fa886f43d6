#include "coregui/uibase/edit_float_dialog.h"

#include "coregui/uibase/edit_form.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// OK closes the form only for a number within the limits.
bool ShowEditForm(const QString& caption, double min, double max, double& value) {
  TEditForm form;
  form.setWindowTitle(caption);
  form.FValidateType = vtFloat;
  form.FMin = min;
  form.FMax = max;
  form.Edit->setText(QString::number(value, 'g', 15));
  double entered = value;
  QObject::disconnect(form.btOK, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(form.btOK, &QPushButton::clicked, &form, [&] {
    bool ok = false;
    const double v = form.Edit->text().trimmed().toDouble(&ok);
    if (ok && v >= min && v <= max) {
      entered = v;
      form.accept();
    } else {
      form.Edit->selectAll();
    }
  });
  if (form.exec() != QDialog::Accepted) return false;
  value = entered;
  return true;
}

TEditFloatPresenter& Presenter() {
  static TEditFloatPresenter presenter;
  return presenter;
}

}  // namespace

TEditFloatPresenter SetEditFloatPresenter(TEditFloatPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

bool EditFloatDialog(const QString& caption, double min, double max, double& value) {
  return Presenter() ? Presenter()(caption, min, max, value) : ShowEditForm(caption, min, max, value);
}
