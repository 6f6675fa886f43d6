#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A toolbar item that holds a panel of labels stacked one below the other (a name above a serial
// number, for example). Label texts change inside BeginUpdate/EndUpdate brackets so that the
// panel is resized once per bracket; clicks and context menus on a label report its index, on
// the panel itself -1.

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidgetAction>

#include <functional>

class QLabel;

// A panel that tells when it gets another parent or font.
class TKxSpTBXPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TKxSpTBXPanel(QWidget* parent = nullptr);
  std::function<void(TKxSpTBXPanel*)> OnParentChanged;
  std::function<void(TKxSpTBXPanel*)> OnFontChanged;

 protected:
  bool event(QEvent* e) override;
};

class TCustomPanelItem : public QWidgetAction {
  Q_OBJECT

 public:
  explicit TCustomPanelItem(QObject* AOwner = nullptr);
  ~TCustomPanelItem() override;

  TKxSpTBXPanel* Panel() const { return FPanel; }
  // Made once, right after creation, by the derived items.
  void SetLabelCount(int n);
  int LabelCount() const { return int(FLabels.size()); }
  QLabel* Label(int index) const { return FLabels.at(index); }
  void SetLabelText(int index, const QString& text);
  // Places the labels one below the other, from the top.
  void ArrangeLabels();
  void RequestBoundsUpdate();
  // The panel's size: the widest label and the stacked height, each plus 2.
  virtual void UpdateBounds();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  std::function<void(TCustomPanelItem* sender, int index)> OnLabelClick;
  std::function<void(TCustomPanelItem* sender, int index, QPoint panelPos, bool& handled)> OnLabelContextPopup;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ArrangeLabelsIfParented();

  int FUpdateCount = 0;
  bool FBoundUpdateNeeded = false;
  QList<QLabel*> FLabels;
  QPointer<TKxSpTBXPanel> FPanel;
};
