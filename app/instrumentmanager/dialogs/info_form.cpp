#include "instrumentmanager/dialogs/info_form.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/values/text_format.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int kInfoPanelHeight = 43;
constexpr int kInfoButtonWidth = 75;
constexpr int kInfoButtonHeight = 25;
}  // namespace

TInfoForm::TInfoForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      pnlBottom(new QWidget(this)),
      btOK(new QPushButton(TextOrDefault(KXID_OK, QStringLiteral("OK")), pnlBottom)),
      btCancel(new QPushButton(TextOrDefault(KXID_CANCEL, QStringLiteral("Cancel")), pnlBottom)),
      mmInfo(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("InfoForm"));
  btOK->setDefault(true);
  btCancel->setGeometry(-100, (kInfoPanelHeight - kInfoButtonHeight) / 2, kInfoButtonWidth, kInfoButtonHeight);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  mmInfo->setReadOnly(true);
  mmInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmInfo->installEventFilter(this);
  resize(500, 300);
}

void TInfoForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  mmInfo->setGeometry(0, 0, width(), height() - kInfoPanelHeight);
  pnlBottom->setGeometry(0, height() - kInfoPanelHeight, width(), kInfoPanelHeight);
  pnlBottomResize();
}

void TInfoForm::pnlBottomResize() {
  btOK->setGeometry((pnlBottom->width() - kInfoButtonWidth) / 2, (kInfoPanelHeight - kInfoButtonHeight) / 2,
                    kInfoButtonWidth, kInfoButtonHeight);
}

bool TInfoForm::eventFilter(QObject* watched, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (watched != mmInfo || !key) return QDialog::eventFilter(watched, event);
  auto* press = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = press->modifiers() & ~Qt::KeypadModifier;
  const int pressed = press->key();
  if (pressed != Qt::Key_C && pressed != Qt::Key_Insert && pressed != Qt::Key_A) return false;
  // Only Ctrl alone: with other modifiers the keys do nothing, also not the field's own copy.
  if (modifiers != Qt::ControlModifier) return modifiers & Qt::ControlModifier;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (pressed == Qt::Key_A)
    mmInfo->selectAll();
  else
    mmInfo->copy();
  return true;
}

void ShowInstrumentInfo(QWidget* owner, const QString& text) {
  if (text.isEmpty()) return;
  TInfoForm form(owner);
  form.setWindowTitle(TextOrDefault(KXID_INSTRUMENT_INFORMATION, QStringLiteral("Instrument information")));
  form.mmInfo->setPlainText(text);
  DialogPresenter().ExecuteDialog(form);
}
