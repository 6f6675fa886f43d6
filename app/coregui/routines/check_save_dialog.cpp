#include "coregui/routines/check_save_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "coregui/uibase/dpi_scaling.h"

TCheckSaveDialog::TCheckSaveDialog(QWidget* parent) : QFileDialog(parent) {
  // The extension needs the dialog's own widgets, not the desktop's native dialog.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);

  auto* extension = new QWidget(this);
  extension->setFixedHeight(ScaleForDpi(100));
  FDescriptionMemo = new QPlainTextEdit(extension);
  FDescriptionMemo->installEventFilter(this);
  auto* checkPanel = new QWidget(extension);
  checkPanel->setFixedHeight(16);
  FCheck = new QCheckBox(checkPanel);
  FCheck->setGeometry(0, 0, 300, 16);
  auto* column = new QVBoxLayout(extension);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(FDescriptionMemo, 1);
  column->addWidget(checkPanel);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(extension, grid->rowCount(), 0, 1, -1);
}

QString TCheckSaveDialog::CheckText() const { return FCheck->text(); }
void TCheckSaveDialog::SetCheckText(const QString& value) { FCheck->setText(value); }
bool TCheckSaveDialog::Checked() const { return FCheck->isChecked(); }
void TCheckSaveDialog::SetChecked(bool value) { FCheck->setChecked(value); }
QString TCheckSaveDialog::Description() const { return FDescriptionMemo->toPlainText(); }
void TCheckSaveDialog::SetDescription(const QString& value) { FDescriptionMemo->setPlainText(value); }

bool TCheckSaveDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FDescriptionMemo && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QFileDialog::eventFilter(watched, event);
}
