#include "coregui/uibase/edit_form_chk.h"

#include <QCheckBox>

TEditFormChk::TEditFormChk(QWidget* parent)
    : TEditForm(parent), CheckBox(new QCheckBox(QStringLiteral("CheckBox"), this)) {
  CheckBox->setGeometry(kMargin, 33, 288, CheckBox->sizeHint().height());
  setFixedHeight(kFormHeight);
  Realign();
}
