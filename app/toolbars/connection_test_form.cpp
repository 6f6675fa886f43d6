/*
 * Draws a row of coloured tiles in a dialog, one tile per channel. SetChannelCount creates or
 * deletes the frames and sizes the window, LayOutFrames spreads them over the width, and each
 * frame picks its colours from its enabled state and FConnected when it paints.
 */
#include "toolbars/connection_test_form.h"

#include <QKeyEvent>
#include <QPainter>

TConnectionTestChannelFrame::TConnectionTestChannelFrame(QWidget* parent) : QWidget(parent) {
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
}

void TConnectionTestChannelFrame::SetConnected(TTriState value) {
  FConnected = value;
  // A disabled tile is grey whatever its result, so no repaint is due; Qt repaints it when it is
  // enabled.
  if (isEnabled()) update();
}

void TConnectionTestChannelFrame::SetCaption(const QString& value) {
  if (value == FCaption) return;
  FCaption = value;
  update();
}

void TConnectionTestChannelFrame::resizeEvent(QResizeEvent*) {
  QFont f = font();
  // A tile 146 wide gives (146 - 8) / 4 = 34 pixels; the floor of 1 is there because Qt rejects
  // sizes of zero or less.
  f.setPixelSize(std::max(1, (width() - 8) / 4));
  setFont(f);
}

void TConnectionTestChannelFrame::paintEvent(QPaintEvent*) {
  QColor fill = palette().color(QPalette::Button), text = palette().color(QPalette::Dark);
  if (isEnabled() && FConnected == tsTrue) {
    fill = Qt::green;  // lime
    text = QColor(0, 128, 0);
  } else if (isEnabled() && FConnected == tsFalse) {
    fill = Qt::red;
    text = QColor(128, 0, 0);
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The tile inside the frame's border of 4 pixels.
  const QRectF tile = QRectF(rect()).adjusted(4, 4, -4, -4);
  painter.setBrush(fill);
  painter.setPen(Qt::black);
  painter.drawRoundedRect(tile, 5, 5);
  painter.setPen(text);
  painter.drawText(tile, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

TConnectionTestForm::TConnectionTestForm(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(kClientHeight, kClientHeight);
}

void TConnectionTestForm::SetChannelCount(int value) {
  value = std::max(value, 0);
  if (value == ChannelCount()) return;
  while (ChannelCount() > value) {
    delete FChannelFrames.back();
    FChannelFrames.pop_back();
  }
  while (ChannelCount() < value) {
    auto* frame = new TConnectionTestChannelFrame(this);
    // The frame is not in the list yet, so the count is its zero-based index: the first is Frame0.
    frame->setObjectName(QStringLiteral("Frame") + QString::number(ChannelCount()));
    frame->SetCaption(QStringLiteral("Ch") + QString::number(ChannelCount()));
    // A child added to a window that is already visible stays hidden until shown.
    frame->show();
    FChannelFrames.push_back(frame);
  }
  // Square tiles.
  resize(std::max(1, value) * height(), height());
  // Going from 0 to 1 channel can keep the same size, and then Qt sends no resizeEvent to do this.
  LayOutFrames();
}

void TConnectionTestForm::LayOutFrames() {
  // Also keeps the division below from dividing by zero.
  if (FChannelFrames.empty()) return;
  const int w = width() / ChannelCount();
  for (int i = 0; i < ChannelCount(); ++i) Frame(i)->setGeometry(i * w, 0, w, height());
}

void TConnectionTestForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOutFrames();
}

void TConnectionTestForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_C) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}
