/*
 * Shows a red text in the main window's status bar, creating the label when needed and reusing it
 * for later texts.
 */
#include "sinks/diskwriter/status_bar_notice.h"

#include "coregui/uibase/main_form.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

TStatusBarNotice::~TStatusBarNotice() { Hide(); }

void TStatusBarNotice::Show(const QString& text) {
  if (!FLabel) {
    auto* window = qobject_cast<QMainWindow*>(ApplicationMainForm());
    if (!window) return;
    QStatusBar* bar = window->statusBar();
    FLabel = new QLabel(bar);
    FLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    bar->addPermanentWidget(FLabel);
  }
  FLabel->setText(text);
  FLabel->setToolTip(text);
  FLabel->show();
}

// Deleting the label clears the QPointer, so a second Hide does nothing and the next Show creates
// a new label.
void TStatusBarNotice::Hide() { delete FLabel.data(); }
