// SPDX-License-Identifier: GPL-3.0-or-later
// Comments on a graph: text boxes placed by their centre in relative coordinates, their arrows
// to points of the plot, their menus and editor, their chunks, and event marks.

#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/canvas_drawing.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/comment.h"
#include "graph/comment_editor.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/event_guard.h"
#include "graph/graph_settings.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "graph/peak_marks.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"
#include "signals/signal_interfaces.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// Shared by DrawCommentLines and DrawArrowNow. Both have to draw exactly the same pixels, or an
// arrow drawn by one could not be wiped by the other.
constexpr int32_t kArrowHeadSize = 6;
constexpr int32_t kDefaultCommentWidth = 100;
constexpr int32_t kMinimumCommentSize = 15;
// Names the property of the shared comment menu that holds the comment it was opened for:
// AddComment sets it, CommentMenuClick reads it and DeleteComment clears it.
constexpr char kPopupComponent[] = "PopupComponent";

// Resizes of a comment reach the graph as its moves do.
class TCommentResizeWatcher : public QObject {
 public:
  // The parent owns the watcher; AddComment passes the comment itself, so both go together.
  TCommentResizeWatcher(QObject* AParent, std::function<void()> AHandler)
      : QObject(AParent), FHandler(std::move(AHandler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A widget already has its new geometry when the resize event arrives, so the handler can work
    // out the new centre at once. The event is then passed on unchanged.
    if (event->type() == QEvent::Resize) FHandler();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FHandler;
};

// The halves are rounded down, as they are in PlaceComment, so the two cancel out: a box at x 40
// with width 15 has its centre at 47, and 47 - 7 puts it back at 40.
QPoint CentreOf(const QWidget* AWidget) {
  return {AWidget->x() + AWidget->width() / 2, AWidget->y() + AWidget->height() / 2};
}

}  // namespace

// The result also indexes FCommentLines, which runs parallel to FComments. A pointer that is not
// in the list gives -1 and is never dereferenced.
int32_t TDXGraph::IndexOfComment(const TCustomComment* AComment) const {
  const auto found = std::find(FComments.begin(), FComments.end(), AComment);
  return found == FComments.end() ? -1 : int32_t(found - FComments.begin());
}

TCustomComment* TDXGraph::Comment(int32_t index) const {
  return index >= 0 && index < CommentCount() ? FComments[size_t(index)] : nullptr;
}

void TDXGraph::ApplyCommentSettings(const TCommentSettings& settings) {
  for (TCustomComment* comment : FComments) comment->SetSettings(settings);
}

// Turns the box's centre into rX and rY, the reverse of PlaceComment. ScreenToRel counts from the
// corner of the plot, so the plot's offset within the graph is taken off first.
void TDXGraph::CommentRelPos(TCustomComment* AComment) {
  const QPoint centre = CentreOf(AComment);
  ScreenToRel(centre.x() - FDrawRect.Left, centre.y() - FDrawRect.Top, AComment->rX, AComment->rY);
}

void TDXGraph::PlaceComment(TCustomComment* AComment) {
  // Neither clamped nor stored again: a comment keeps its place in the data even out of view.
  const TPoint at = RelToScreen(AComment->rX, AComment->rY, FDrawRect);
  // While this is set CommentMoved returns at once. Otherwise a move reported from here would
  // clamp the box and write its centre, rounded to pixels, back over rX and rY.
  FCommentMoving = true;
  AComment->move(FDrawRect.Left + at.X - AComment->width() / 2, FDrawRect.Top + at.Y - AComment->height() / 2);
  FCommentMoving = false;
}

// Works out only the tip, from its relative position; the start at the comment's centre is up to
// the caller. Right and Bottom hold the tip and may be smaller than Left and Top.
void TDXGraph::PlaceArrowEnd(TArrow& AArrow) const {
  const TPoint end = RelToScreen(AArrow.rX, AArrow.rY, FDrawRect);
  AArrow.Bounds.Right = end.X;
  AArrow.Bounds.Bottom = end.Y;
}

// Run this when the plot's rectangle or scaling has changed. Without ADraw only the positions are
// renewed, which suits a caller that paints the whole picture afterwards.
void TDXGraph::PlaceComments(bool ADraw) {
  for (size_t i = 0; i < FComments.size(); ++i) {
    PlaceComment(FComments[i]);
    const QPoint centre = CentreOf(FComments[i]) - QPoint(FDrawRect.Left, FDrawRect.Top);
    for (TArrow& arrow : FCommentLines[i]) {
      // Arrows are drawn by exclusive or, so drawing at the old bounds wipes the arrow and drawing
      // at the new ones shows it. The bounds must change between the two calls and not before.
      if (ADraw) DrawArrowNow(arrow);
      arrow.Bounds.Left = centre.x();
      arrow.Bounds.Top = centre.y();
      PlaceArrowEnd(arrow);
      if (ADraw) DrawArrowNow(arrow);
    }
  }
}

// Arrow bounds count from the corner of the plot and nothing is shifted here, so the canvas must
// have its origin there.
void TDXGraph::DrawCommentLines(QPainter& ACanvas) {
  ACanvas.save();
  ACanvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // Combined with the background this pen gives the cursor colour: for background FFFFFF and
  // cursor 0000FF the pen is FFFF00, and FFFF00 xor FFFFFF is 0000FF. Over other colours the
  // result differs.
  ACanvas.setPen(QPen(ToQColor(FSettings->CursorColor() ^ FSettings->BackGndColor()), 1));
  // Exclusive or with black changes nothing, so a filled area lets the picture below show through.
  ACanvas.setBrush(Qt::black);
  for (const TArrowArray& arrows : FCommentLines)
    for (const TArrow& arrow : arrows)
      ReportExceptions([&] {
        DrawArrowLine(ACanvas, {arrow.Bounds.Left, arrow.Bounds.Top}, {arrow.Bounds.Right, arrow.Bounds.Bottom},
                      kArrowHeadSize, false);
      });
  ACanvas.restore();
}

// Toggles one arrow in both stored images: the first call draws it, a second call with the same
// bounds removes it. Callers therefore have to keep their calls paired.
void TDXGraph::DrawArrowNow(const TArrow& AArrow) {
  const auto draw = [&](QImage& image, QPoint origin) {
    QPainter canvas(&image);
    canvas.translate(origin);
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    canvas.setPen(QPen(ToQColor(FSettings->CursorColor() ^ FSettings->BackGndColor()), 1));
    canvas.setBrush(Qt::black);
    DrawArrowLine(canvas, {AArrow.Bounds.Left, AArrow.Bounds.Top}, {AArrow.Bounds.Right, AArrow.Bounds.Bottom},
                  kArrowHeadSize, false);
  };
  CatchUpWindowImage();
  ReportExceptions([&] {
    // The window image covers the whole graph and needs the shift to the plot's corner, while the
    // back buffer starts at that corner. A window image of another size than the graph is left
    // alone.
    if (FWindowImage.size() == size()) draw(FWindowImage, QPoint(FDrawRect.Left, FDrawRect.Top));
    if (!FBackBuffer.isNull()) draw(FBackBuffer, QPoint(0, 0));
  });
  ShowWindowImage();
}

// Both ends are in the graph's own coordinates, so here it is the back buffer that needs a shift,
// the other way round from DrawArrowNow.
void TDXGraph::DrawCommentDragLine(const TCustomComment* AComment, const QPoint& to) {
  const QPoint from = CentreOf(AComment);
  const auto draw = [&](QImage& image, QPoint shift) {
    QPainter canvas(&image);
    canvas.translate(shift);
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Exclusive or with white inverts the pixels, so the same line drawn again restores them.
    canvas.setPen(QPen(Qt::white, 1, Qt::DotLine));
    canvas.drawLine(from, to);
  };
  CatchUpWindowImage();
  ReportExceptions([&] {
    if (FWindowImage.size() == size()) draw(FWindowImage, QPoint(0, 0));
    if (!FBackBuffer.isNull()) draw(FBackBuffer, QPoint(-FDrawRect.Left, -FDrawRect.Top));
  });
  ShowWindowImage();
}

// Removes the line drawn for the previous mouse position before drawing the next one. The start is
// taken from the comment's present centre, so the comment must stay where it is during the drag,
// or the old line would not be met exactly.
void TDXGraph::FollowCommentDrag(const TCustomComment* AComment, const QPoint& to) {
  if (FDraggedComment) DrawCommentDragLine(FDraggedComment, FLastMouse);
  FDraggedComment = const_cast<TCustomComment*>(AComment);
  DrawCommentDragLine(AComment, to);
  FLastMouse = to;
}

// A null FDraggedComment means that no line is on the screen, so a repeated call draws nothing.
void TDXGraph::EraseCommentDragLine() {
  if (FDraggedComment) DrawCommentDragLine(FDraggedComment, FLastMouse);
  FDraggedComment = nullptr;
}

// nX and nY give the centre in the graph's coordinates. Each -1 stands for a default: the middle
// of the plot, the default width, or the height the new box already has.
TCustomComment* TDXGraph::AddComment(const QString& ws, int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight) {
  auto* comment = new TComment(this);
  comment->SetCaption(ws);
  const int32_t width = nWidth == -1 ? kDefaultCommentWidth : nWidth;
  const int32_t height = nHeight == -1 ? comment->height() : nHeight;
  comment->SetSettings(FSettings->CommentSettings());
  comment->setLineWidth(2);
  // Set before the resize, which then raises a smaller requested size to this minimum.
  comment->setMinimumSize(kMinimumCommentSize, kMinimumCommentSize);
  comment->resize(width, height);
  // A given nX of 200 with width 100 puts the left edge at 150. Without one, a plot from 50 to 450
  // gives (500 - 100) / 2 = 200, which centres the box at 250.
  const int32_t left = nX == -1 ? (FDrawRect.Left + FDrawRect.Right - width) / 2 : nX - width / 2;
  const int32_t top = nY == -1 ? (FDrawRect.Top + FDrawRect.Bottom - height) / 2 : nY - height / 2;
  comment->move(left, top);

  // Connected after the first move, and the comment is not in FComments yet either, so nothing
  // done so far passes through CommentMoved. That is why its relative position is stored
  // explicitly below.
  comment->OnMoved = [this](TCustomSizeableControl* sender) { CommentMoved(static_cast<TCustomComment*>(sender)); };
  comment->installEventFilter(new TCommentResizeWatcher(comment, [this, comment] { CommentMoved(comment); }));
  // A press on the comment or its text selects the graph.
  comment->installEventFilter(this);
  comment->Label()->installEventFilter(this);
  comment->OnDblClick = [this](TCustomSizeableControl* sender) {
    ReportExceptions([&] {
      TUsageStatistics::Trace(QStringLiteral("Graph.Comment.DblClickEdit"));
      EditComment(static_cast<TCustomComment*>(sender));
    });
  };
  comment->setToolTip(LetteredList({UIString(KXID_DRAG_THE_COMMENT_TO_MOVE), UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT),
                                    UIString(KXID_DRAG_THE_SYMBOL_TO_MOVE)}));

  CommentRelPos(comment);
  FComments.push_back(comment);
  FHeldLinesOrComments = true;
  // Adds the empty arrow list belonging to the comment just appended. The two vectors must grow
  // and shrink together, since one index serves both.
  FCommentLines.emplace_back();
  CommentPopup();
  LinePopup();
  comment->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(comment, &QWidget::customContextMenuRequested, this, [this, comment](const QPoint& at) {
    QMenu* popup = CommentPopup();
    // One menu serves all comments and popup() returns before an item is chosen, so the menu has
    // to carry the comment until CommentMenuClick runs.
    popup->setProperty(kPopupComponent, QVariant::fromValue<QObject*>(comment));
    popup->popup(comment->mapToGlobal(at));
  });
  FActions.acClear->setEnabled(true);
  FActions.acRemoveAllComments->setEnabled(true);
  // Each call sends a box to the very bottom. Going from last to first with A, B and C leaves A
  // lowest and C highest, so newer comments lie over older ones but below the other child widgets.
  for (auto it = FComments.rbegin(); it != FComments.rend(); ++it) (*it)->lower();
  comment->show();
  return comment;
}

// Keeps arrows and relative position in step with a box that was dragged or resized. Moves made by
// the graph itself, and reports during destruction or before the comment is listed, are ignored.
void TDXGraph::CommentMoved(TCustomComment* AComment) {
  if (FDestroying || FCommentMoving) return;
  const int32_t index = IndexOfComment(AComment);
  if (index < 0) return;
  // Arrows are toggled in the images right away only when no resize or repaint is pending;
  // otherwise just their bounds are renewed.
  const bool direct = !FResized && !DrawRectNeedsPaint();
  QPoint centre = CentreOf(AComment) - QPoint(FDrawRect.Left, FDrawRect.Top);
  // FCommentHoldSetPos lets the box go anywhere: it is not clamped, arrow tips stay put, and the
  // stored relative position is left as it was.
  if (!FCommentHoldSetPos) {
    const QPoint clamped(std::clamp(centre.x(), 0, RectWidthIncl(FDrawRect)),
                         std::clamp(centre.y(), 0, RectHeightIncl(FDrawRect) - 1));
    if (clamped != centre) {
      centre = clamped;
      // Guards the correcting move, which would otherwise enter this method again through OnMoved.
      FCommentMoving = true;
      AComment->move(FDrawRect.Left + centre.x() - AComment->width() / 2,
                     FDrawRect.Top + centre.y() - AComment->height() / 2);
      FCommentMoving = false;
    }
  }
  TArrowArray& arrows = FCommentLines[size_t(index)];
  if (!arrows.empty()) {
    // The arrows of one comment share their start, so the first one still tells where the centre
    // was before this move.
    const int32_t dx = centre.x() - arrows[0].Bounds.Left, dy = centre.y() - arrows[0].Bounds.Top;
    // With Ctrl held the tips travel along by the same distance; without it only the starts follow
    // the box.
    const bool targetsMove = (KeyShiftState() & ssCtrl) && !FCommentHoldSetPos;
    for (TArrow& arrow : arrows) {
      if (direct) DrawArrowNow(arrow);
      arrow.Bounds.Left = centre.x();
      arrow.Bounds.Top = centre.y();
      if (targetsMove) {
        arrow.Bounds.Right += dx;
        arrow.Bounds.Bottom += dy;
        // The shifted tip has to be stored in relative form, because PlaceArrowEnd recomputes
        // Right and Bottom from rX and rY and would undo the shift.
        ScreenToRel(arrow.Bounds.Right, arrow.Bounds.Bottom, arrow.rX, arrow.rY);
      }
      PlaceArrowEnd(arrow);
      if (direct) DrawArrowNow(arrow);
    }
  }
  if (!FCommentHoldSetPos) CommentRelPos(AComment);
}

// rX and rY give the tip in relative coordinates. The arrow is drawn once here, so it is visible
// without a repaint; a comment that is not listed gets none.
void TDXGraph::AddCommentLine(TCustomComment* AComment, double rX, double rY) {
  const int32_t index = IndexOfComment(AComment);
  if (index < 0) return;
  const QPoint centre = CentreOf(AComment) - QPoint(FDrawRect.Left, FDrawRect.Top);
  TArrow arrow;
  arrow.Bounds.Left = centre.x();
  arrow.Bounds.Top = centre.y();
  arrow.rX = rX;
  arrow.rY = rY;
  PlaceArrowEnd(arrow);
  FCommentLines[size_t(index)].push_back(arrow);
  DrawArrowNow(arrow);
}

void TDXGraph::DeleteCommentLine(TCommentLineIndex AIndex) {
  if (AIndex.nCommentIndex < 0 || AIndex.nCommentIndex >= CommentCount()) return;
  TArrowArray& arrows = FCommentLines[size_t(AIndex.nCommentIndex)];
  if (AIndex.nLineIndex < 0 || AIndex.nLineIndex >= int32_t(arrows.size())) return;
  // Wipes the arrow from the picture while its bounds are still at hand; after the erase nothing
  // would know where it was.
  DrawArrowNow(arrows[size_t(AIndex.nLineIndex)]);
  arrows.erase(arrows.begin() + AIndex.nLineIndex);
}

// The comment leaves FComments first, so a report it might still send finds no index. Its arrow
// list stays at the same index until the arrows have been wiped. AComment is invalid once this
// returns.
void TDXGraph::DeleteComment(TCustomComment* AComment) {
  const int32_t index = IndexOfComment(AComment);
  if (index < 0) return;
  FComments.erase(FComments.begin() + index);
  if (testAttribute(Qt::WA_WState_Created))
    for (const TArrow& arrow : FCommentLines[size_t(index)]) DrawArrowNow(arrow);
  FCommentLines.erase(FCommentLines.begin() + index);
  // The menu must forget the comment before it is deleted, or a later click would read a dangling
  // pointer.
  if (FCommentPopup && FCommentPopup->property(kPopupComponent).value<QObject*>() == AComment)
    FCommentPopup->setProperty(kPopupComponent, QVariant());
  delete AComment;
  if (FComments.empty()) {
    UpdateClearAction();
    FActions.acRemoveAllComments->setEnabled(false);
  }
}

// Adds the graph's part to what the comment saves itself: FCOO holds the relative centre as two
// doubles, FCLI one pair of doubles per arrow tip, so three arrows take 48 bytes. The result is
// that of the comment's own save.
uint32_t TDXGraph::SaveCommentToIFF(TCustomComment* AComment, TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk,
                                    uint32_t dwOptions) {
  const uint32_t result = AComment->SaveToIFFStream(AIFF, AChunk, bParentChunk, dwOptions);
  const std::array<double, 2> position{AComment->rX, AComment->rY};
  AIFF->WriteChunkIn(AChunk, "FCOO", position.data(), sizeof position, true);
  const int32_t index = IndexOfComment(AComment);
  // FCLI is left out when there are no arrows or they are not wanted; AddCommentFromIFF reads a
  // missing chunk as no arrows.
  if (!(dwOptions & kCommentOptionNoArrows) && index >= 0 && !FCommentLines[size_t(index)].empty()) {
    std::vector<double> pairs;
    for (const TArrow& arrow : FCommentLines[size_t(index)]) pairs.insert(pairs.end(), {arrow.rX, arrow.rY});
    AIFF->WriteChunkIn(AChunk, "FCLI", pairs.data(), uint32_t(pairs.size() * sizeof(double)), true);
  }
  return result;
}

// Starts from an ordinary new comment in the middle of the plot and lets the stored data replace
// its content. Without a complete FCOO chunk the comment stays in the middle.
TCustomComment* TDXGraph::AddCommentFromIFF(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  TCustomComment* comment = AddComment(UIString(KXID_EDIT_COMMENT));
  try {
    comment->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  } catch (...) {
    // A damaged file leaves no half-made comment behind.
    DeleteComment(comment);
    throw;
  }
  // Data a truncated file does not hold counts as missing.
  const auto bytesInStream = [AIFF](PChunkItem chunk) {
    // The data starts after the 8 bytes of id and size. If a chunk claims 48 bytes but the stream
    // holds 40 of them, 40 counts, which makes two whole arrow pairs; a start beyond the end
    // counts as 0.
    const int64_t held = AIFF->Stream()->Size() - (chunk->nPosition + 8);
    return uint32_t(std::clamp<int64_t>(held, 0, AIFF->GetChunkSize(chunk)));
  };
  std::array<double, 2> position{};
  if (const PChunkItem coordinates = AIFF->FindChunkIn(AChunk, {"FCOO"}, 1);
      coordinates && bytesInStream(coordinates) >= sizeof position &&
      AIFF->ReadChunkData(coordinates, position.data(), sizeof position)) {
    // The stored numbers are kept as read and the box is placed from them. Going through
    // CommentRelPos would round them to pixels.
    comment->rX = position[0];
    comment->rY = position[1];
    PlaceComment(comment);
  }
  if (dwOptions & kCommentOptionNoArrows) return comment;
  const PChunkItem lines = AIFF->FindChunkIn(AChunk, {"FCLI"}, 1);
  // Whole pairs only: a damaged size keeps the pairs it holds completely.
  const uint32_t pairCount = lines ? bytesInStream(lines) / 16 : 0;
  for (uint32_t i = 0; i < pairCount; ++i) {
    std::array<double, 2> pair{};
    // The offset picks pair i out of the chunk. A pair that cannot be read is skipped, and the
    // ones after it are still tried.
    if (!AIFF->ReadChunkData(lines, pair.data(), sizeof pair, i * 16)) continue;
    ReportExceptions([&] { AddCommentLine(comment, pair[0], pair[1]); });
  }
  return comment;
}

// Copies by saving and loading, so what SaveCommentToIFF writes is what the clone gets. The same
// options go to both sides. A comment that is not on this graph gives null.
TCustomComment* TDXGraph::CloneComment(TCustomComment* AComment, bool bWithArrows) {
  if (IndexOfComment(AComment) < 0) return nullptr;
  const uint32_t options = bWithArrows ? 0 : kCommentOptionNoArrows;
  // Declared before the IFF stream that is built on its address, so it is destroyed after it.
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  SaveCommentToIFF(AComment, iff.get(), chunk, parent, options);
  TCustomComment* clone = AddCommentFromIFF(iff.get(), chunk, options);
  AComment->lower();
  // The clone has the same centre as its original, so it is brought to the front where the mouse
  // can reach it.
  clone->raise();
  return clone;
}

// The caption is replaced only when the editor was accepted; false means that nothing changed.
bool TDXGraph::EditComment(TCustomComment* AComment) {
  if (!AComment) return false;
  QString text = AComment->Caption();
  if (!ExecuteCommentEditor(this, AComment->mapToGlobal(QPoint(0, 0)), text)) return false;
  AComment->SetCaption(text);
  return true;
}

// Built at the first request and then shared by the graph's comments; the graph owns it as its
// parent.
QMenu* TDXGraph::CommentPopup() {
  if (FCommentPopup) return FCommentPopup;
  FCommentPopup = new QMenu(this);
  const std::array<QString, 4> captions{UIString(KXID_EDIT_COMMENT) + QStringLiteral("..."), UIString(KXID_DUPLICATE),
                                        UIString(KXID_CLONE_WITH_ARROWS), UIString(KXID_DELETE)};
  // A tag is the item's place plus one. The captions here and the trace names and cases in
  // CommentMenuClick have to keep the same order.
  for (int32_t tag = 1; tag <= 4; ++tag) {
    QAction* item = FCommentPopup->addAction(captions[size_t(tag - 1)]);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag] { ReportExceptions([&] { CommentMenuClick(tag); }); });
  }
  return FCommentPopup;
}

void TDXGraph::CommentMenuClick(int32_t tag) {
  auto* comment = qobject_cast<TCustomComment*>(FCommentPopup->property(kPopupComponent).value<QObject*>());
  // The target is checked when the item runs: a cleared property gives null, and a comment outside
  // the list is refused.
  if (!comment || IndexOfComment(comment) < 0) return;
  static const std::array<QString, 4> kTraceNames{QStringLiteral("Edit"), QStringLiteral("Clone"),
                                                  QStringLiteral("CloneWithArrows"), QStringLiteral("Delete")};
  if (tag < 1 || tag > 4) return;
  TUsageStatistics::TracePrefixPush(QStringLiteral("Graph.Comment.PopupMenu"));
  // Pops the trace prefix when the scope is left, also when one of the commands below throws.
  struct TPop {
    ~TPop() { TUsageStatistics::TracePrefixPop(); }
  } pop;
  TUsageStatistics::Trace(kTraceNames[size_t(tag - 1)]);
  switch (tag) {
    case 1: EditComment(comment); break;
    case 2: CloneComment(comment, false); break;
    case 3: CloneComment(comment, true); break;
    default: DeleteComment(comment); break;
  }
}

// FRightClickLine is read when the item is chosen, so it must be set before the menu opens.
// DeleteCommentLine ignores an index out of range.
QMenu* TDXGraph::LinePopup() {
  if (FLinePopup) return FLinePopup;
  FLinePopup = new QMenu(this);
  connect(FLinePopup->addAction(UIString(KXID_DELETE)), &QAction::triggered, this,
          [this] { ReportExceptions([&] { DeleteCommentLine(FRightClickLine); }); });
  return FLinePopup;
}

void TDXGraph::RemoveAllComments() {
  if (MessageDlgIDs({KXID_REMOVE_ALL_COMMENTS_10038D}, TMessageKind::Confirmation, Buttons({mbYes, mbNo})) != mrYes) {
    TUsageStatistics::TraceValue(QStringLiteral("Graph.Comments.RemoveAll"), QStringLiteral("No"));
    return;
  }
  while (!FComments.empty()) DeleteComment(FComments.back());
  // Numbering starts again, so the next event mark carries 1.
  FManualTriggerEventCount = 0;
  TUsageStatistics::TraceValue(QStringLiteral("Graph.Comments.RemoveAll"), QStringLiteral("Yes"));
}

void TDXGraph::ConnectCommentCommands() {
  // A menu hides before its item runs: where it was opened is kept until the item has run.
  connect(FPopup.get(), &QMenu::aboutToHide, this, [this] {
    FPopupPoint = FPopup->pos();
    // The zero timer fires once control is back in the event loop, after the chosen item has run.
    // Resetting at once would make a comment added from the menu land in the middle of the plot.
    QTimer::singleShot(0, this, [this] { FPopupPoint.reset(); });
  });
  connect(FActions.acAddComment, &QAction::triggered, this, [this] {
    ReportExceptions([&] {
      TUsageStatistics::Trace(QStringLiteral("Graph.Comments.Add"));
      // From the menu, the new comment is centred on the menu's top left corner. Triggered in
      // another way, the command uses the middle of the plot.
      if (FPopupPoint) {
        const QPoint at = mapFromGlobal(*FPopupPoint);
        AddComment(UIString(KXID_EDIT_COMMENT), at.x(), at.y());
      } else {
        AddComment(UIString(KXID_EDIT_COMMENT));
      }
    });
  });
  connect(FActions.acRemoveAllComments, &QAction::triggered, this,
          [this] { ReportExceptions([&] { RemoveAllComments(); }); });
}

QMenu* TDXGraph::PeaksPopup() {
  if (FPeaksPopup) return FPeaksPopup;
  FPeaksPopup = new QMenu(this);
  // The second capture makes a copy under the same name, since a lambda in C++17 cannot capture a
  // structured binding directly. The menu's own position later stands for the point that was
  // clicked.
  for (const auto& [item, text] : {std::pair{1, KXID_COPY_TO_CLIPBOARD}, std::pair{2, KXID_COPY_PEAKS}})
    connect(FPeaksPopup->addAction(UIString(text)), &QAction::triggered, this,
            [this, item = item] { ReportExceptions([&] { CopyPeakText(mapFromGlobal(FPeaksPopup->pos()), item); }); });
  return FPeaksPopup;
}

void TDXGraph::ShowPeaksPopup(const QPoint& AScreenPoint) { PeaksPopup()->popup(AScreenPoint); }

void TDXGraph::CopyPeakText(const QPoint& AClientPoint, int32_t AItem) {
  QVariant tag;
  // Does nothing unless the point lies in a region that carries a TPeakInfo. Item 1 copies
  // PeakText, the other item PeaksText.
  if (!FRegionList.SearchRegion(AClientPoint.x(), AClientPoint.y(), tag) || !tag.canConvert<TPeakInfo>()) return;
  const TPeakInfo info = tag.value<TPeakInfo>();
  CopyTextToClipboard(AItem == 1 ? info.PeakText : info.PeaksText);
}

void TDXGraph::MarkEventExecute() {
  ComPtr<IDataCollector> collector;
  // Stops at the first line that leads to a data collector. Without one no mark is made and the
  // event count stays as it is.
  for (int32_t i = 0; i < LineCount() && !collector; ++i) FindDataCollector(GetLine(i), collector);
  if (!collector) return;
  const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(collector.get());
  const ComPtr<ISource> output =
      outputs && outputs->GetOutputCount() > 0 ? outputs->GetOutput(0) : QueryAs<ISource>(collector.get());
  // GetDateTime counts in days, hence the factor: a start of 0.5 is 43200 s, so a clock at 43210
  // gives t = 10 s after the start.
  const double t = EventClock() - (output ? output->GetDateTime() : 0) * 86400;
  ++FManualTriggerEventCount;
  auto* comment = static_cast<TComment*>(
      AddComment(FormatText(UIString(KXID_MANUAL_TRIGGER), {FManualTriggerEventCount}), -1, -1, -1, -1));
  comment->ResizeToCaption();
  comment->move(comment->x(), FDrawRect.Top + 2);
  CommentRelPos(comment);
  double rX = 0;
  if (const TCustomScale* bottom = FBottomScales->Scales(0)) {
    const double span = bottom->MaxVal() - bottom->MinVal();
    // On a base scale from 0 to 20, t = 10 gives 0.5. An empty scale gives 0, and the clamp below
    // puts an event outside the scale at its nearer edge.
    rX = span != 0 ? (t - bottom->MinVal()) / span : 0;
  }
  // Replaces the middle position that CommentRelPos stored; only the height from that call is
  // kept.
  comment->rX = std::isfinite(rX) ? std::clamp(rX, 0.0, 1.0) : 0;
  PlaceComment(comment);
  // Puts the tip 10 pixels below the box, but at least a quarter and at most the whole height
  // down. With the lower edge at 70 and a height of 400, 80 / 400 = 0.2 is raised to 0.25, and the
  // tip gets 0.75 because relative heights count from the bottom.
  const double l = std::min(double(comment->y() + comment->height() + 10) / RectHeightIncl(FDrawRect), 1.0);
  AddCommentLine(comment, comment->rX, 1 - std::max(l, 0.25));
}
