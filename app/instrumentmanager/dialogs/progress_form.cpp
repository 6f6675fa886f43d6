#include "instrumentmanager/dialogs/progress_form.h"

#include "core/platform/message_queue.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/progress.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/values/text_format.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {

constexpr auto kMessageProcessingInterval = std::chrono::milliseconds(40);

}  // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      lblStatus(new QLabel(this)),
      pbProgressBar(new QProgressBar(this)),
      btnCancel(new QPushButton(TextOrDefault(KXID_CANCEL, QStringLiteral("Cancel")), this)),
      FClock([] { return std::chrono::steady_clock::now(); }) {
  setFixedSize(464, 67);
  lblStatus->move(8, 12);
  lblStatus->resize(440, lblStatus->sizeHint().height());
  pbProgressBar->setGeometry(12, 31, 355, 21);
  pbProgressBar->setRange(0, kBarMaximum);
  pbProgressBar->setValue(0);
  pbProgressBar->setTextVisible(false);
  btnCancel->setGeometry(372, 28, 85, btnCancel->sizeHint().height());
  connect(btnCancel, &QPushButton::clicked, this, [this] { FAborting = true; });
  // Only a few events pass while the work runs: the press alone aborts.
  btnCancel->installEventFilter(this);
  SetButtonType(pbNone);
}

TProgressForm::~TProgressForm() {
  SetProgress(nullptr);
  if (FModal) ShowModalEnd();
}

void TProgressForm::SetProgress(IProgress* value) {
  if (FProgress) {
    UnsubscribeProgress(FProgress);
    FProgress->_Release();
  }
  FProgress = value;
  if (!FProgress) return;
  FProgress->_AddRef();
  SubscribeProgress(FProgress);
  UpdateProgressDisplay();
}

void TProgressForm::SetButtonType(TProgressDlgBtn value) {
  FButtonType = value;
  if (value == pbCancel) btnCancel->setText(TextOrDefault(KXID_CANCEL, QStringLiteral("Cancel")));
  if (value == pbStop) btnCancel->setText(TextOrDefault(KXID_STOP, QStringLiteral("Stop")));
  btnCancel->setVisible(value != pbNone);
  const int barLeft = pbProgressBar->x();
  pbProgressBar->resize(value != pbNone ? btnCancel->x() - 2 * barLeft : width() - 2 * barLeft,
                        pbProgressBar->height());
  // The close button stands for Cancel: without a button there is nothing to cancel.
  setWindowFlag(Qt::WindowCloseButtonHint, value != pbNone);
}

void TProgressForm::ShowModalBegin() {
  if (isVisible() || !isEnabled() || FModal || isModal())
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  FActiveWindow = QApplication::activeWindow();
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  setWindowModality(Qt::ApplicationModal);
  FModal = true;
  FAborting = false;
  setWindowTitle(TextOrDefault(KXID_PROGRESS_WINDOW, QStringLiteral("Please wait")));
  BeginMessageHold();
  // A quit request during the operation aborts it and waits for its end.
  qApp->installEventFilter(this);
  show();
  activateWindow();
  FPreviousMsgProcessing = {};
  Progressing();
}

void TProgressForm::ShowModalEnd() {
  if (!FModal) return;
  try {
    Progressing();
  } catch (const EAbort&) {
    // The press came too late to stop anything: the operation ends all the same.
  }
  if (!FAborting) {
    pbProgressBar->setValue(pbProgressBar->maximum());
    pbProgressBar->setValue(pbProgressBar->maximum() - 1);
    repaint();
  }
  hide();
  QApplication::restoreOverrideCursor();
  setWindowModality(Qt::NonModal);
  FModal = false;
  qApp->removeEventFilter(this);
  EndMessageHold();
  if (FQuitRequested) {
    FQuitRequested = false;
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  }
  if (FActiveWindow && FActiveWindow != this) FActiveWindow->activateWindow();
  FActiveWindow = nullptr;
}

void TProgressForm::Progressing() {
  if (FAborting || !FModal) return;
  const auto now = FClock();
  if (FPreviousMsgProcessing != std::chrono::steady_clock::time_point{} &&
      now - FPreviousMsgProcessing < kMessageProcessingInterval)
    return;
  repaint();
  // Input reaches only this window (it is application-modal) and the message windows are held.
  QCoreApplication::processEvents();
  FPreviousMsgProcessing = now;
  if (FAborting) throw EAbort();
}

void TProgressForm::closeEvent(QCloseEvent* event) {
  if (FButtonType != pbNone) FAborting = true;
  // The caller ends the operation; the window goes with ShowModalEnd.
  if (FModal) event->ignore();
}

bool TProgressForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == btnCancel && event->type() == QEvent::MouseButtonPress) FAborting = true;
  if (watched == qApp && event->type() == QEvent::Quit && FModal) {
    FAborting = true;
    FQuitRequested = true;
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TProgressForm::SubscribeProgress(IProgress* progress) {
  progress->RegisterOnCaptionChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateStatus));
  progress->RegisterOnMinChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateBar));
  progress->RegisterOnMaxChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateBar));
  progress->RegisterOnPositionChanged(TINotifyEvent::Bind(this, &TProgressForm::PositionChanged));
  progress->RegisterOnParentStepSizeChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateBar));
  progress->RegisterOnAddChildProgress(TINotifyInterfaceListEvent::Bind(this, &TProgressForm::ChildProgressAdded));
  progress->RegisterOnExtractChildProgress(
      TINotifyInterfaceListEvent::Bind(this, &TProgressForm::ChildProgressExtracted));
  for (int32_t i = 0; i < progress->GetChildProgressCount(); ++i)
    SubscribeProgress(progress->GetChildProgressItems(i).get());
}

void TProgressForm::UnsubscribeProgress(IProgress* progress) {
  progress->UnregisterOnCaptionChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateStatus));
  progress->UnregisterOnMinChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateBar));
  progress->UnregisterOnMaxChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateBar));
  progress->UnregisterOnPositionChanged(TINotifyEvent::Bind(this, &TProgressForm::PositionChanged));
  progress->UnregisterOnParentStepSizeChanged(TINotifyEvent::Bind(this, &TProgressForm::UpdateBar));
  progress->UnregisterOnAddChildProgress(TINotifyInterfaceListEvent::Bind(this, &TProgressForm::ChildProgressAdded));
  progress->UnregisterOnExtractChildProgress(
      TINotifyInterfaceListEvent::Bind(this, &TProgressForm::ChildProgressExtracted));
  for (int32_t i = 0; i < progress->GetChildProgressCount(); ++i)
    UnsubscribeProgress(progress->GetChildProgressItems(i).get());
}

void TProgressForm::UpdateStatus(IInterface* /*sender*/) {
  if (FAborting || !FProgress) return;
  lblStatus->setText(FProgress->GetCaption());
}

void TProgressForm::UpdateBar(IInterface* /*sender*/) {
  if (FAborting || !FProgress) return;
  const double range = FProgress->GetMax() - FProgress->GetMin();
  if (range == 0) return;
  pbProgressBar->setValue(int(std::ceil(pbProgressBar->maximum() * GetTotalPosition(FProgress) / range)));
}

void TProgressForm::PositionChanged(IInterface* sender) {
  UpdateBar(sender);
  Progressing();
}

void TProgressForm::ChildProgressAdded(IInterface* /*sender*/, IInterface* item) {
  if (auto* child = dynamic_cast<IProgress*>(item)) SubscribeProgress(child);
  UpdateProgressDisplay();
}

void TProgressForm::ChildProgressExtracted(IInterface* /*sender*/, IInterface* item) {
  // Not counted: the child may be on its way out.
  if (auto* child = dynamic_cast<IProgress*>(item)) UnsubscribeProgress(child);
  UpdateProgressDisplay();
}

void TProgressForm::UpdateProgressDisplay() {
  UpdateStatus(nullptr);
  UpdateBar(nullptr);
}
