#pragma once
// The program's base window: a top-level window that deletes itself when closed and owns the
// always-on-top action that tool windows put on their tool bars.

#include <QWidget>

class TKXAction;

class TOwnForm : public QWidget {
  Q_OBJECT

 public:
  explicit TOwnForm(QWidget* AOwner = nullptr);

  TKXAction* AlwaysOnTopAction() const { return FAcAlwaysOnTop; }
  bool AlwaysOnTop() const;
  void SetAlwaysOnTop(bool value);

 protected:
  TKXAction* FAcAlwaysOnTop;
};
