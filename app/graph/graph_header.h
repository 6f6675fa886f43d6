#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A graph's header line inside its top panel: on the left the main tool bar and the tool bar of
// reference buttons, on the right the window tool bar and the graph's number. The tool bars are
// filled once, when the graph's window first appears.

#include <QObject>

#include <functional>

class QAction;
class TKxSpTBXLabel;
class QToolBar;
class QWidget;
class TEMFImageList;
class TKxImageList;
class TTopPanel;
struct TGraphActions;

class TGraphHeader : public QObject {
 public:
  // images are the view's graph toolbar images; the header's widgets live in the top panel.
  TGraphHeader(TTopPanel* topPanel, const TKxImageList* images);

  bool Filled() const { return FFilled; }
  // Fills the tool bars with the actions; only the first call does anything.
  void Fill(const TGraphActions& actions);
  // Shows number + 1.
  void SetNumber(int32_t number);
  // The top panel as high as the main tool bar plus 4 pixels.
  void UpdateHeight();
  // Sizes the right part to the number and the window tool bar's items.
  void LayoutRight();
  // The number's character height follows the icon height.
  void UpdateNumberFont();

  QToolBar* Toolbar() const { return FToolbar; }
  QToolBar* RefToolbar() const { return FRefToolbar; }
  QToolBar* ToolbarRight() const { return FToolbarRight; }
  TKxSpTBXLabel* NumberLabel() const { return FNumberLabel; }
  QWidget* TopRightPanel() const { return FTopRightPanel; }
  // One picture per reference, in the order of the references.
  TEMFImageList* RefToolImages() const { return FRefToolImages; }
  // A reference went away: its picture goes, and the buttons after it show the picture one lower.
  void RemoveReferenceImage(int32_t index);

  // A press on any part of the header.
  std::function<void()> OnMouseDown;
  // After the top panel's height changed.
  std::function<void()> OnHeightChanged;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TTopPanel* FTopPanel;
  const TKxImageList* FImages;
  QWidget* FTopMainPanel;
  QWidget* FTopRightPanel;
  QToolBar* FToolbar;
  QToolBar* FRefToolbar;
  QToolBar* FToolbarRight;
  TKxSpTBXLabel* FNumberLabel;
  TEMFImageList* FRefToolImages;
  bool FFilled = false;
};
