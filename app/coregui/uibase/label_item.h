#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A toolbar label item: its caption, also one of several lines, is centred by default, and its
// width never shrinks below the widest caption it has shown, so a changing value does not make
// the toolbar jump. In a menu it is a plain entry.

#include <QWidgetAction>

class TKxSpTBXLabelItem : public QWidgetAction {
  Q_OBJECT

 public:
  explicit TKxSpTBXLabelItem(QObject* AOwner = nullptr);

  // The horizontal alignment of every line; takes effect at once on shown labels.
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment value);

 protected:
  QWidget* createWidget(QWidget* parent) override;

 private:
  Qt::Alignment FAlignment = Qt::AlignHCenter;
};
