/*
 * Builds and sizes the header line of a graph inside its top panel. The constructor creates the
 * empty tool bars and the number label, and Fill adds the actions later. Widths and heights are
 * computed from the tool bars' contents and the icon size, so UpdateHeight and LayoutRight have to
 * run again when those change. Mouse presses on the parts are observed through an event filter and
 * reported by OnMouseDown.
 */
#include "graph/graph_header.h"

#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/emf_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/scaled_label.h"
#include "graph/dock_layout.h"
#include "graph/graph_action_images.h"
#include "graph/graph_actions.h"
#include "graph/top_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// Without images the bar keeps Qt's own icon size. The reference tool bar is made that way because
// its image list, a later member, does not exist yet; the constructor body sets the size
// afterwards.
QToolBar* NewToolBar(QWidget* parent, const TKxImageList* images) {
  auto* bar = new QToolBar(parent);
  bar->setMovable(false);
  bar->setFloatable(false);
  if (images) bar->setIconSize(QSize(images->Width(), images->Height()));
  return bar;
}

QHBoxLayout* NewRow(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  return row;
}

}  // namespace

// Members are initialised in the order of their declaration, so both panels must stay declared
// before the tool bars and the label that take them as parents. The header and its widgets are
// children of topPanel and go with it; images is only referred to and must outlive the header.
TGraphHeader::TGraphHeader(TTopPanel* topPanel, const TKxImageList* images)
    : QObject(topPanel),
      FTopPanel(topPanel),
      FImages(images),
      FTopMainPanel(new QWidget(topPanel)),
      FTopRightPanel(new QWidget(topPanel)),
      FToolbar(NewToolBar(FTopMainPanel, images)),
      FRefToolbar(NewToolBar(FTopMainPanel, nullptr)),
      FToolbarRight(NewToolBar(FTopRightPanel, images)),
      FNumberLabel(new TKxSpTBXLabel(FTopRightPanel)),
      FRefToolImages(new TEMFImageList(this)) {
  // Qt passes the request of a widget without a tooltip on to its parent; the single space stops
  // it here.
  for (QWidget* part : {static_cast<QWidget*>(FTopMainPanel), FTopRightPanel}) part->setToolTip(QStringLiteral(" "));
  SetDockAlign(FTopRightPanel, TAlign::alRight);
  SetDockAlign(FTopMainPanel, TAlign::alClient);
  QHBoxLayout* main = NewRow(FTopMainPanel);
  main->addWidget(FToolbar);
  main->addWidget(FRefToolbar);
  main->addStretch();
  QHBoxLayout* right = NewRow(FTopRightPanel);
  right->addWidget(FToolbarRight);
  right->addWidget(FNumberLabel);
  FRefToolbar->setIconSize(QSize(FRefToolImages->Width(), FRefToolImages->Height()));
  FNumberLabel->setToolTip(UIString(KXID_GRAPH_NUMBER));
  // Its font follows the toolbar images' height, which follows the screen by itself.
  FNumberLabel->SetScaleFlags(TKxSpTBXLabel::DefaultScalingFlags() & ~TScalingFlags(TScalingFlag::sfFont));
  // Bold is set first; UpdateNumberFont copies the label's font and changes only its size, so the
  // weight survives.
  QFont bold = FNumberLabel->font();
  bold.setBold(true);
  FNumberLabel->setFont(bold);
  UpdateNumberFont();
  // A filter sees only what is sent to the object it is installed on, so each part needs its own.
  for (QObject* part : std::initializer_list<QObject*>{FTopPanel, FTopMainPanel, FTopRightPanel, FToolbar, FRefToolbar,
                                                       FToolbarRight, FNumberLabel})
    part->installEventFilter(this);
}

// The order of the calls is the order on screen. UpdateHeight and LayoutRight come last because
// they measure the filled tool bars, and both stay between suspending and resuming the dock
// layout.
void TGraphHeader::Fill(const TGraphActions& a) {
  if (FFilled) return;
  FFilled = true;
  // The panel is laid out once, for its new height and right part together.
  SuspendDockLayout(FTopPanel);
  FToolbar->addActions({a.acShowZeroH, a.FAcBaseAxisTypeLog});
  FToolbar->addSeparator();
  auto* layouts = new QToolButton(FToolbar);
  // The button takes its text and enabled state from acAxisLayout, so it cannot open the menu
  // while that action is disabled.
  layouts->setDefaultAction(a.acAxisLayout);
  layouts->setPopupMode(QToolButton::InstantPopup);
  // setMenu does not take ownership, so the button is made the menu's parent.
  auto* layoutMenu = new QMenu(layouts);
  for (TKXAction* layout : a.acAxisLayouts) layoutMenu->addAction(layout);
  layouts->setMenu(layoutMenu);
  FToolbar->addWidget(layouts);
  FToolbar->addSeparator();
  FToolbar->addActions({a.acShowValueWindow, a.acShowVCursors, a.acShowHCursors});
  if (AppConfigGraphToolbarPhaseCursors()) FToolbar->addAction(a.acShowPhaseCursors);
  FToolbar->addAction(a.FAcResetCursors);
  FToolbar->addSeparator();
  FToolbar->addActions({a.acZoom, a.acUnZoom, a.FAcResetZoom});
  FToolbar->addSeparator();
  if (AppConfigGraphCropDataCollectorToViewport()) {
    FToolbar->addAction(a.FAcCropDataCollectorToViewport);
    FToolbar->addSeparator();
  }
  FToolbar->addAction(a.acReferencesVisible);
  FToolbarRight->addActions({a.acAddComment, a.acRemoveAllComments});
  FToolbarRight->addSeparator();
  FToolbarRight->addActions({a.acShowLegend, a.acToggleXY, a.acOwnWindow, a.FAcMoveToDXView, a.acClear, a.acDelete});
  UpdateHeight();
  LayoutRight();
  ResumeDockLayout(FTopPanel);
}

void TGraphHeader::SetNumber(int32_t number) {
  // Widened before adding, so the largest int32_t shows as 2147483648 instead of overflowing.
  // Number 0 shows as 1.
  FNumberLabel->setText(QString::number(int64_t(number) + 1));
  LayoutRight();
}

// The minimum is raised along with the size so that a layout pass cannot press the panel flatter.
// OnHeightChanged is called each time, even when the height stays the same.
void TGraphHeader::UpdateHeight() {
  const int height = FToolbar->sizeHint().height() + 4;
  FTopPanel->setMinimumHeight(height);
  FTopPanel->resize(FTopPanel->width(), height);
  if (OnHeightChanged) OnHeightChanged();
}

void TGraphHeader::LayoutRight() {
  // The label's width is fixed first, as the sum below reads it back.
  FNumberLabel->setFixedWidth(FNumberLabel->sizeHint().width());
  const int imageWidth = FImages ? FImages->Width() : 16;
  // Separators are actions too and count as full items. Fill puts nine on this bar, so with
  // 16-pixel images and a label 20 wide the panel gets 20 + 23 * 9 = 227 pixels.
  const int width = FNumberLabel->width() + (imageWidth + 7) * int(FToolbarRight->actions().size());
  FTopRightPanel->setMinimumWidth(width);
  FTopRightPanel->resize(width, FTopRightPanel->height());
  RealignChildren(FTopPanel);
}

void TGraphHeader::UpdateNumberFont() {
  QFont font = FNumberLabel->font();
  const int imageHeight = FImages ? FImages->Height() : 24;
  // Icons 24 high give 26 pixels and 16 high give 17. At least 1 is kept because Qt refuses a
  // pixel size of zero. The label's width is not adapted here; that takes a call of LayoutRight.
  font.setPixelSize(std::max(1, int(std::nearbyint(imageHeight * 26.0 / 24))));
  FNumberLabel->setFont(font);
}

// An index outside the list changes nothing. Removing picture 1 of four turns images 2 and 3 into
// 1 and 2; the button that showed picture 1 is left alone, as only higher indexes move. The list
// is shortened first so that the buttons are given pictures from the new one.
void TGraphHeader::RemoveReferenceImage(int32_t index) {
  QStringList names = FRefToolImages->ResourceNames();
  if (index < 0 || index >= names.size()) return;
  names.removeAt(index);
  FRefToolImages->SetResourceNames(names);
  for (QAction* button : FRefToolbar->actions()) {
    const int image = ActionImageIndex(button);
    if (image > index) SetActionImage(button, image - 1, FRefToolImages);
  }
}

bool TGraphHeader::eventFilter(QObject* watched, QEvent* event) {
  // The press is only noted and then continues to its widget. Qt hands a press that a child
  // ignores on to its parent, which is filtered as well, so one press can call OnMouseDown more
  // than once.
  if (event->type() == QEvent::MouseButtonPress && OnMouseDown) OnMouseDown();
  return QObject::eventFilter(watched, event);
}
