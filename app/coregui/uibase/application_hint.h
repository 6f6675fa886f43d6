#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's current hint: the status tip of the menu entry or control under the mouse,
// or else the tool tip of the control under the mouse or of the nearest window part around it
// that has one. Watches every window of the application and tells its owner whenever the hint
// changes, so one handler can show it (the main window shows it on its status bar).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

class TApplicationHint : public QObject {
 public:
  // Watches the application's events from now until it is destroyed.
  explicit TApplicationHint(QObject* AOwner = nullptr);

  const QString& Hint() const { return FHint; }
  // Called with the new hint on every change, an empty one included.
  std::function<void(const QString& hint)> OnHint;

  // The hint of a control: its status tip, else its tool tip, else its parent's hint, up to its
  // window; empty for none.
  static QString HintOf(const QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetHint(const QString& hint);
  QString FHint;
  // The control the mouse left last: its own clearing of its status tip, told to it and the
  // parts around it, does not replace the hint its leaving chose.
  QPointer<QWidget> FLeft;
};
