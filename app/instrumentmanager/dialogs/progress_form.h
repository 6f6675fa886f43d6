#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a long operation on the main thread: a status line, a bar and an optional
// Cancel or Stop button. It is shown modally without a loop of its own: the caller works on and
// each progress step repaints the window at most every 40 ms and lets the user press the
// button; a press surfaces as EAbort from the next step. Meanwhile the main thread's message
// windows are held, so no other handler runs in the middle of the operation.

#include "core/objects/exception.h"

#include <QDialog>

#include <chrono>
#include <functional>

class IInterface;
class IProgress;
class QLabel;
class QProgressBar;
class QPushButton;
template <class T>
class ComPtr;

enum TProgressDlgBtn : uint8_t { pbNone, pbCancel, pbStop };

// An operation that does not fit the window's state.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

class TProgressForm : public QDialog {
  Q_OBJECT

 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr int32_t kBarMaximum = 10000;

  explicit TProgressForm(QWidget* parent = nullptr);
  ~TProgressForm() override;

  QLabel* lblStatus;
  QProgressBar* pbProgressBar;
  QPushButton* btnCancel;

  // Interface of this area; no caller in the program yet.
  bool Aborting() const { return FAborting; }
  void SetProgress(IProgress* value);
  TProgressDlgBtn ButtonType() const { return FButtonType; }
  void SetButtonType(TProgressDlgBtn value);
  // The time source of the 40 ms rule.
  void SetClock(TClock clock) { FClock = std::move(clock); }

  // Raises EInvalidOperation "Cannot make a visible window modal" for a window that is
  // visible, disabled or modal already.
  void ShowModalBegin();
  void ShowModalEnd();
  // Repaints and handles pending events at most every 40 ms; raises EAbort once after a press or
  // a quit request.
  void Progressing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SubscribeProgress(IProgress* progress);
  void UnsubscribeProgress(IProgress* progress);
  void UpdateStatus(IInterface* sender);
  void UpdateBar(IInterface* sender);
  void PositionChanged(IInterface* sender);
  void ChildProgressAdded(IInterface* sender, IInterface* item);
  void ChildProgressExtracted(IInterface* sender, IInterface* item);
  void UpdateProgressDisplay();

  bool FAborting = false;
  bool FModal = false;
  bool FQuitRequested = false;     // posted again once the operation has ended
  IProgress* FProgress = nullptr;  // counted by hand
  TProgressDlgBtn FButtonType = pbNone;
  TClock FClock;
  std::chrono::steady_clock::time_point FPreviousMsgProcessing{};
  QWidget* FActiveWindow = nullptr;
};
