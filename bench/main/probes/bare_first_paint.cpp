// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt program: a window that draws a line, writes "first paint" to the standard output
// once it has painted and then ends. The peer of the benchmark of the program's start to its
// first trace.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kWidth = 800, kHeight = 600;

class TLineWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawLine(0, height() / 2, width(), height() / 2);
    if (FPainted) return;
    FPainted = true;
    std::printf("first paint\n");
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }

 private:
  bool FPainted = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TLineWindow window;
  window.resize(kWidth, kHeight);
  window.show();
  return app.exec();
}
