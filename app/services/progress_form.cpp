/*
 * Drives a modal progress window whose user calls begin, step and end in turn from a busy main
 * thread; pending events are pumped at the start and at each visible step so that the bar
 * repaints.
 */
#include "services/progress_form.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Paints the window without letting the user act meanwhile.
void ShowNow() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
}  // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), FBar(new QProgressBar(this)) {
  setObjectName(QStringLiteral("ProgressForm"));
  setModal(true);
  FBar->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FBar);
  resize(320, sizeHint().height());
}

TProgressForm::~TProgressForm() { ShowModalEnd(); }

void TProgressForm::ShowModalBegin(const QString& caption, int steps) {
  setWindowTitle(caption);
  // With no steps the range is 0 to 0, which Qt draws as a busy bar, and StepIt then leaves the
  // value at 0.
  FBar->setRange(0, std::max(steps, 0));
  FBar->setValue(0);
  show();
  ShowNow();
}

void TProgressForm::StepIt() {
  if (FBar->value() < FBar->maximum()) FBar->setValue(FBar->value() + 1);
  if (isVisible()) ShowNow();
}

void TProgressForm::ShowModalEnd() {
  if (isVisible()) hide();
}

int TProgressForm::Position() const { return FBar->value(); }
int TProgressForm::Steps() const { return FBar->maximum(); }
