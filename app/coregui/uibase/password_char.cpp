#include "coregui/uibase/password_char.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class TPasswordCharStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void SetPasswordChar(QLineEdit* edit) {
  auto* style = new TPasswordCharStyle;
  style->setParent(edit);
  edit->setStyle(style);
  edit->setEchoMode(QLineEdit::Password);
}
