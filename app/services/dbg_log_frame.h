#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The debug log's panel: the lines in a fixed-pitch memo, with buttons to clear it, copy it and
// add a separating line.

#include <QFrame>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class TDbgLogFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TDbgLogFrame(QWidget* AOwner = nullptr);
  // Raises OnDestroy first, while the frame still has its size.
  ~TDbgLogFrame() override;

  QPlainTextEdit* Memo() const { return FMemo; }
  std::function<void(TDbgLogFrame* ASender)> OnDestroy;

  void btClearClick();
  // Selects the whole text and copies it to the clipboard.
  void btCopyClick();
  // A line of 80 "=" and an empty line.
  void btLineClick();

 private:
  QPlainTextEdit* FMemo;
};
