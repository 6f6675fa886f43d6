#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The probe connection-test window: one square tile per channel, lime when a probe is
// connected, red when not, grey while unknown or for a channel without the test. Escape or C
// closes it.

#include "core/objects/shared_records.h"

#include <QDialog>
#include <QString>

#include <vector>

class TConnectionTestChannelFrame : public QWidget {
  Q_OBJECT

 public:
  explicit TConnectionTestChannelFrame(QWidget* parent);
  TTriState Connected() const { return FConnected; }
  void SetConnected(TTriState value);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TTriState FConnected = tsUndefined;
  QString FCaption;
};

class TConnectionTestForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientHeight = 146;
  explicit TConnectionTestForm(QWidget* parent = nullptr);

  int ChannelCount() const { return int(FChannelFrames.size()); }
  void SetChannelCount(int value);
  TConnectionTestChannelFrame* Frame(int index) const { return FChannelFrames.at(size_t(index)); }
  void SetCaptions(int index, const QString& value) { Frame(index)->SetCaption(value); }
  void SetConnected(int index, TTriState value) { Frame(index)->SetConnected(value); }
  void SetChannelEnabled(int index, bool value) { Frame(index)->setEnabled(value); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutFrames();
  std::vector<TConnectionTestChannelFrame*> FChannelFrames;
};
