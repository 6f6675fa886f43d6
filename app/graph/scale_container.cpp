/*
 * Stacks several scales beside one another along one edge, or shows them one at a time as tabs.
 * FScales holds them in display order, and FOnTab is the index of the current one. Scales enter
 * through InsertScale and leave through Qt's child-removed event, which leads to ScaleLeft whether
 * the scale was removed or deleted. Each change of size, tab or content recomputes the container's
 * depth, its extent across the axis, and then places the visible scales with LayoutScales.
 */
#include "graph/scale_container.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/new_menu_item.h"
#include "graph/custom_scale.h"
#include "graph/source_scale.h"

namespace {
// Applies to a horizontal container that has lost its last scale; a vertical one keeps its width.
constexpr int kEmptyHorizontalHeight = 15;
}  // namespace

TScaleContainer::TScaleContainer(TObjectPosition APosition, QWidget* AOwner)
    : QWidget(AOwner), FTabSize(ScaleForDpi(15)), FPosition(APosition), FPopupMenu(new QMenu(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(30, 15);
  resize(30, 15);
  FPopupMenu->setObjectName(QStringLiteral("ContainerPopup"));
  // The mark follows Tabbed alone: a container without tabs stays side by side when chosen.
  miTabbed = NewMenuItemW(
      UIString(KXID_TABBED), {}, FTabbed, true, [this] { SetTabbed(!FTabbed); }, 0, QStringLiteral("Tabbed"));
  miTabbed->setParent(FPopupMenu);
  FPopupMenu->addAction(miTabbed);
}

TScaleContainer::~TScaleContainer() {
  // Stops ScaleLeft, which runs for each scale handed back below, from laying out and from calling
  // OnScaleRemoved. The loop walks a copy because ScaleLeft shortens FScales.
  FDestroying = true;
  // The scales belong to their owner: hand them back before the children are deleted.
  for (TCustomScale* scale : QList<TCustomScale*>(FScales)) {
    // The callback captures this container, which the scale may outlive.
    scale->OnSizeChanged = nullptr;
    scale->setParent(nullptr);
  }
}

// Gives null for an index out of range, so callers can look up FOnTab without checking it first.
TCustomScale* TScaleContainer::Scales(int Index) const {
  return Index >= 0 && Index < FScales.size() ? FScales[Index] : nullptr;
}

TContainerGeometry TScaleContainer::Geometry() const { return {Orientation(), FTabPos, width(), height(), FTabSize}; }

void TScaleContainer::ValidateInsert(QObject* AComponent) const {
  if (dynamic_cast<TCustomScale*>(AComponent) || qobject_cast<QMenu*>(AComponent) || qobject_cast<QAction*>(AComponent))
    return;
  throw Exception(QStringLiteral("Child of TScaleContainer should be TCustomScale , TPopupMenu or TKXMenuItem"));
}

void TScaleContainer::InsertComponent(QObject* AComponent) {
  ValidateInsert(AComponent);
  if (auto* scale = dynamic_cast<TCustomScale*>(AComponent))
    InsertScale(scale);
  else if (auto* menu = qobject_cast<QMenu*>(AComponent))
    menu->setParent(this, menu->windowFlags());
  else
    AComponent->setParent(this);
}

// A scale already held is ignored. The new scale becomes the current one; in tabbed mode the one
// shown before is hidden first, so only one stays visible.
void TScaleContainer::InsertScale(TCustomScale* AScale) {
  if (FScales.contains(AScale)) return;
  if (FTabbed && !FScales.isEmpty())
    if (TCustomScale* shown = Scales(FOnTab)) shown->hide();
  AScale->setParent(this);
  FScales.append(AScale);
  if (dynamic_cast<TSourceScale*>(AScale)) {
    // Kept in a list of its own because ScaleLeft can run while the scale is being destroyed, when
    // a dynamic_cast would no longer recognise a TSourceScale.
    FSourceScales.append(AScale);
    if (FScales.size() == 1) {
      // A source scale that comes first switches the tabs off. The earlier position is kept here,
      // and ScaleLeft puts it back when a source scale leaves as the last one.
      FBackupTabPos = FTabPos;
      SetTabPosition(kTabNone);
    }
  }
  FOnTab = int(FScales.size()) - 1;
  AScale->show();
  AScale->OnSizeChanged = [this](TCustomScale* sender) { ScaleSizeChanged(sender); };
  UpdateScaleSpaces(AScale);
  ScaleSizeChanged(AScale);
  LayoutScales();
  if (OnScaleAdded) OnScaleAdded(this);
  update();
}

// The scale is not deleted; it has no parent afterwards, so the caller must take care of it. Qt
// sends the event during setParent, so ScaleLeft has finished when this returns.
void TScaleContainer::RemoveScale(TCustomScale* AScale) {
  if (!FScales.contains(AScale)) return;
  AScale->OnSizeChanged = nullptr;
  AScale->setParent(nullptr);  // the child-removed event takes it out of the list
}

void TScaleContainer::ScaleLeft(TCustomScale* AScale) {
  FOnTab = 0;
  FPressed = 0;
  // Worked out before the lists are changed, as both tests need the scale still in them.
  const bool lastSourceScale = FScales.size() == 1 && FSourceScales.contains(AScale);
  // Out of the lists first: a scale that is being destroyed can no longer be asked anything.
  FScales.removeOne(AScale);
  FSourceScales.removeOne(AScale);
  if (lastSourceScale) SetTabPosition(FBackupTabPos);
  if (!FScales.isEmpty()) {
    // In tabbed mode the first scale may have been hidden behind the one that left.
    FScales[FOnTab]->show();
    int depth = 0;
    if (FTabbed)
      depth = ChildDepth(FScales[FOnTab]);
    else
      for (const TCustomScale* scale : FScales) depth += ChildDepth(scale);
    SetDepth(depth + 3);
  } else if (Orientation() == ooHorizontal && !FDestroying) {
    resize(width(), kEmptyHorizontalHeight);
  }
  if (FDestroying) return;
  LayoutScales();
  if (OnScaleRemoved) OnScaleRemoved(this);
  update();
}

bool TScaleContainer::event(QEvent* event) {
  // Qt sends this event for setParent as well as for the deletion of a child. In the second case
  // the scale is already partly destroyed, so only its address is compared.
  if (event->type() == QEvent::ChildRemoved) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    for (TCustomScale* scale : FScales)
      if (static_cast<QObject*>(scale) == child) {
        ScaleLeft(scale);
        // ScaleLeft has changed the list being walked, so the loop must end here.
        break;
      }
  }
  return QWidget::event(event);
}

int TScaleContainer::ChildDepth(const TCustomScale* AScale) const {
  return Orientation() == ooVertical ? AScale->width() : AScale->height();
}

void TScaleContainer::SetDepth(int value) {
  if (Orientation() == ooVertical)
    resize(value, height());
  else
    resize(width(), value);
}

// Tabbed, only the visible scale sets the depth, and a size change of a hidden one is ignored.
// Otherwise the depths add up: visible scales 40 and 30 wide give 73. isVisibleTo also holds while
// the container itself is hidden, so the depth comes out right before the first show.
void TScaleContainer::ScaleSizeChanged(TCustomScale* Sender) {
  if (FTabbed) {
    if (Sender && Sender->isVisibleTo(this)) SetDepth(ChildDepth(Sender) + 3);
  } else {
    int depth = 0;
    for (const TCustomScale* scale : FScales)
      if (scale->isVisibleTo(this)) depth += ChildDepth(scale);
    SetDepth(depth + 3);
  }
  LayoutScales();
}

void TScaleContainer::UpdateScaleSpaces(TCustomScale* AScale) {
  int b = 0, e = 0;
  ScaleSpaces(Geometry(), FBeginSpace, FEndSpace, b, e);
  AScale->SetSpaces(b, e);
}

// Sets both ends in one step, so each scale is updated once when both change.
void TScaleContainer::SetSpaces(int32_t nBeginSpace, int32_t nEndSpace) {
  if (nBeginSpace == FBeginSpace && nEndSpace == FEndSpace) return;
  FBeginSpace = nBeginSpace;
  FEndSpace = nEndSpace;
  update();
  for (TCustomScale* scale : FScales) UpdateScaleSpaces(scale);
}

void TScaleContainer::SetBeginSpace(int32_t value) {
  if (value != FBeginSpace) SetSpaces(value, FEndSpace);
}

void TScaleContainer::SetEndSpace(int32_t value) {
  if (value != FEndSpace) SetSpaces(FBeginSpace, value);
}

void TScaleContainer::ShowTab(int Index) {
  if (FTabbed && !FScales.isEmpty()) {
    // A damaged index (a file's "FOCI") shows the first scale.
    if (Index < 0 || Index >= FScales.size()) Index = 0;
    if (TCustomScale* shown = Scales(FOnTab)) shown->hide();
    FOnTab = Index;
    SetDepth(ChildDepth(FScales[Index]) + 3);
    FScales[Index]->show();
    LayoutScales();
    update();
  } else {
    // Without tabs nothing is switched and the index is only remembered. It is clamped, unlike
    // above: with three scales an index of 5 becomes 2 here but 0 in tabbed mode. An empty
    // container gives 0.
    FOnTab = std::clamp(Index, 0, std::max(int(FScales.size()) - 1, 0));
  }
}

void TScaleContainer::SetTabPosition(TTabPosSet value) {
  // kTabNone counts only when it stands alone; combined with real positions it is dropped.
  if (value != kTabNone) value &= ~kTabNone;
  if (FDestroying || value == FTabPos) return;
  FTabPos = value;
  // A container without tab positions cannot stay tabbed; SetTabbed refuses the opposite step for
  // the same reason.
  if (value == kTabNone) SetTabbed(false);
  for (TCustomScale* scale : FScales) UpdateScaleSpaces(scale);
  LayoutScales();
  update();
}

void TScaleContainer::SetTabbed(bool value) {
  if ((value && FTabPos == kTabNone) || value == FTabbed) return;
  FTabbed = value;
  if (value) {
    // Switching to tabs starts at the first scale, whichever was current before.
    FOnTab = 0;
    if (!FScales.isEmpty()) {
      for (int i = 1; i < FScales.size(); ++i) FScales[i]->hide();
      ScaleSizeChanged(FScales[0]);
      update();
    }
  } else if (!FScales.isEmpty()) {
    for (TCustomScale* scale : FScales) scale->show();
    ScaleSizeChanged(Scales(FOnTab));
    update();
  }
  miTabbed->setChecked(FTabbed);
}

// Each scale keeps its own depth and is stretched to the full length of the client area. With the
// area starting at 3, scales 40 and 30 wide are placed at 3 and 43. Hidden scales take no room, so
// a tabbed scale sits at the start.
void TScaleContainer::LayoutScales() {
  const TRect area = ContainerClientArea(Geometry());
  int at = Orientation() == ooVertical ? area.Left : area.Top;
  for (TCustomScale* scale : FScales) {
    if (!scale->isVisibleTo(this)) continue;
    if (Orientation() == ooVertical) {
      scale->setGeometry(at, area.Top, scale->width(), area.Bottom - area.Top);
      at += scale->width();
    } else {
      scale->setGeometry(area.Left, at, area.Right - area.Left, scale->height());
      at += scale->height();
    }
  }
}

void TScaleContainer::resizeEvent(QResizeEvent*) {
  // OnSizeChanged reports a change of depth only; a change of length just lays the scales out
  // again.
  const bool depthChanged = Orientation() == ooVertical ? width() != nOldWidth : height() != nOldHeight;
  if (depthChanged && OnSizeChanged) OnSizeChanged(this);
  nOldWidth = width();
  nOldHeight = height();
  LayoutScales();
}

// Both Tabs and the hit test in mousePressEvent use these spans, so the tabs that are reported and
// those that are hit agree.
QList<TChildSpan> TScaleContainer::ChildSpans() const {
  QList<TChildSpan> spans;
  for (const TCustomScale* scale : FScales)
    spans.append(Orientation() == ooVertical ? TChildSpan{scale->x(), scale->width()}
                                             : TChildSpan{scale->y(), scale->height()});
  return spans;
}

QList<TScaleTab> TScaleContainer::Tabs() const {
  if (FScales.isEmpty() || FTabPos == kTabNone) return {};
  return FTabbed ? TabbedTabs(Geometry(), int(FScales.size()), FOnTab, ScaleForDpi(2))
                 : UntabbedTabs(Geometry(), ChildSpans());
}

void TScaleContainer::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  FDragArmed = false;
  if (event->buttons() & Qt::RightButton || event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // Armed before the test for two scales, so a container with a single scale can be dragged too.
  FDragArmed = !FScales.isEmpty();
  FDragStart = at;
  if (FScales.size() < 2) return;
  if (FTabbed) {
    FPressed = TabbedHit(Geometry(), int(FScales.size()), at.x(), at.y(), FPressed);
    ShowTab(FPressed);
  } else {
    FPressed = UntabbedHit(Geometry(), ChildSpans(), at.x(), at.y(), FPressed);
  }
}

void TScaleContainer::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (!FDragArmed || !(event->buttons() & Qt::LeftButton)) return;
  // A move by one pixel in one direction is not yet a drag; one pixel in both directions adds up
  // to 2 and starts it.
  if ((event->position().toPoint() - FDragStart).manhattanLength() < 2) return;
  // exec runs its own event loop, so the flag is cleared first to keep further moves from starting
  // a second drag.
  FDragArmed = false;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  // The payload is the index of the pressed scale as decimal text.
  data->setData(QStringLiteral("application/x-lumetra-scale-container"), QByteArray::number(FPressed));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

void TScaleContainer::contextMenuEvent(QContextMenuEvent* event) { FPopupMenu->popup(event->globalPos()); }

// Sizes add up because the scales lie side by side, while the begin and end spaces below take the
// maximum because all scales share the same two ends.
int TScaleContainer::RequiredSize(const QFontMetrics& metrics) const {
  int size = 0;
  for (const TCustomScale* scale : FScales)
    if (scale->isVisibleTo(this)) size += scale->RequiredSize(metrics);
  return size;
}

int TScaleContainer::RequiredBeginSpace(const QFontMetrics& metrics) const {
  int space = 0;
  for (const TCustomScale* scale : FScales)
    if (scale->isVisibleTo(this)) space = std::max(space, scale->RequiredBeginSpace(metrics));
  return space;
}

int TScaleContainer::RequiredEndSpace(const QFontMetrics& metrics) const {
  int space = 0;
  for (const TCustomScale* scale : FScales)
    if (scale->isVisibleTo(this)) space = std::max(space, scale->RequiredEndSpace(metrics));
  return space;
}

void TScaleContainer::PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
                              const TScaleSettings* Looks) {
  int printed = 0;
  for (TCustomScale* scale : FScales) {
    if (!scale->isVisibleTo(this)) continue;
    // Measured with the fonts of the print canvas, not taken from the widget's size on screen.
    // From a left edge of 100, sizes 50 and 30 give strips from 100 to 150 and from 150 to 180.
    const int size = scale->RequiredSize(ACanvas.fontMetrics());
    TRect r = BoundingRect;
    if (Orientation() == ooVertical) {
      r.Left = BoundingRect.Left + printed;
      r.Right = r.Left + size;
    } else {
      r.Top = BoundingRect.Top + printed;
      r.Bottom = r.Top + size;
    }
    scale->PrintTo(ACanvas, r, GridRect, Looks);
    printed += size;
  }
}

uint32_t TScaleContainer::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk,
                                          uint32_t dwOptions) {
  // On true the container opens a chunk of its own, returns it in AChunk and clears the flag; on
  // false it writes straight into the given chunk.
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "AXCO");
    bParentChunk = false;
  }
  TIFFHelper h(AIFF, AChunk);
  h.WriteDWORD("ALIG", FPosition == opBottom ? 1 : FPosition == opRight ? 3 : 2);
  h.WriteDWORD("SCLA", FTabbed ? 1 : 0);
  for (TCustomScale* scale : FScales) {
    // Each scale gets a fresh copy of the chunk and the flag, since it may change both as this
    // method does. With shared variables a later scale could end up inside an earlier one's chunk.
    PChunkItem chunk = AChunk;
    bool parent = true;
    scale->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  h.WriteDWORD("FOCI", uint32_t(FOnTab));
  return 0;
}

uint32_t TScaleContainer::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  TIFFHelper h(AIFF, AChunk);
  // Set before the scales arrive, so that InsertScale hides each predecessor. It has no effect on
  // a container without tab positions, and a missing entry means untabbed.
  SetTabbed(h.ReadDWORD("SCLA", 0) == 1);
  for (PChunkItem axis = AIFF->FindStdChunkIn(AChunk, {"RIFF", "AXIS"}, 1); axis;
       axis = AIFF->FindStdChunkBelow(axis, {"RIFF", "AXIS"}, 1)) {
    TCustomScale* scale = nullptr;
    if (OnScaleNeeded) OnScaleNeeded(this, AIFF, axis, dwOptions, scale);
    // When the handler supplies no scale, the chunk is skipped and the scales after it move up by
    // one index.
    if (!scale) continue;
    InsertScale(scale);
    scale->LoadFromIFFStream(AIFF, axis, dwOptions);
  }
  // Applied after the loop, because each InsertScale makes the newest scale current. The
  // comparison is unsigned, so a huge stored number selects the first scale instead of turning
  // into a negative index.
  const uint32_t focus = h.ReadDWORD("FOCI", 0);
  ShowTab(focus < uint32_t(FScales.size()) ? int(focus) : 0);
  return 0;
}
