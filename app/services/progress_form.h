#pragma once
// A modal progress window: a caption and a bar of steps, shown while the main thread works on.

#include <QDialog>

class QProgressBar;

class TProgressForm : public QDialog {
 public:
  explicit TProgressForm(QWidget* parent = nullptr);
  ~TProgressForm() override;

  // Shows the window modally without waiting, under caption, with steps steps still to do.
  void ShowModalBegin(const QString& caption, int steps);
  // One step done; the window is repainted at once.
  void StepIt();
  // Hides the window again.
  void ShowModalEnd();

  int Position() const;
  int Steps() const;

 private:
  QProgressBar* FBar;
};
