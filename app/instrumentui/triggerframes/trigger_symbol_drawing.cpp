// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing half of the trigger properties frame: the symbol of the kind with the guide lines
// from the value rows, the rows placed at the heights they describe, and the explanation.

#include "instrumentui/triggerframes/trigger_properties_frame.h"

#include "core/resources/kx_strings.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/routines/canvas_drawing.h"
#include "coregui/uibase/own_dialog.h"
#include "graph/trigger_canvas.h"
#include "graph/trigger_painters.h"
#include "instrumentui/triggerframes/trigger_explanation_pictures.h"
#include "instrumentui/triggerframes/trigger_kind_display.h"
#include "instrumentui/triggerframes/trigger_symbol_geometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kSymbolMinimumHeight = 180;

// Asks for the widget's own hidden state. isVisible would be false for every row while a parent is
// not on screen yet, and the layout would then leave no room for them.
bool Shown(const QWidget* w) { return !w->isHidden(); }

// The sketch of one kind between top T and bottom B over the points X.
void DrawKindSketch(TCustomTriggerPainter& painter, TTriggerKind kind, const std::vector<int>& X, int T, int B,
                    int half, int hp, TColor markColor) {
  // The heights at one third, two thirds and the middle: T = 20 and B = 110 give T3 = 50, B3 = 80
  // and M = 65. X is indexed without a check, so it must reach X[2] for edges, X[4] for pulses and
  // X[6] for periods.
  const int T3 = (2 * T + B) / 3, B3 = (T + 2 * B) / 3, M = (T + B) / 2;
  ITriggerCanvas& canvas = *painter.Canvas;
  // Rounding is asked for at the first and last point only, so the open ends are rounded and the
  // corners between are not. The list must hold at least one point.
  const auto path = [&](std::initializer_list<QPoint> points, bool rounded) {
    const QPoint* p = points.begin();
    painter.MoveTo3d(p->x(), p->y(), rounded);
    for (++p; p != points.end(); ++p) painter.LineTo3d(p->x(), p->y(), rounded && p + 1 == points.end());
  };
  const auto windowMark = [&] {
    canvas.Pen = {markColor, 1, TCanvasPenStyle::Dotted};
    canvas.Brush.Style = TCanvasBrushStyle::Clear;
    painter.MoveToEx(X[1], T3);
    painter.LineToEx(X[1], B3);
    // The strokes that follow use the same pen and would come out dotted without this.
    canvas.Pen.Style = TCanvasPenStyle::Solid;
  };
  switch (kind) {
    case tkRisingEdge: path({{X[0], B}, {X[1], B}, {X[1], T}, {X[2], T}}, true); break;
    case tkFallingEdge: path({{X[0], T}, {X[1], T}, {X[1], B}, {X[2], B}}, true); break;
    case tkInWindow:
    case tkOutWindow:
      canvas.Brush.Style = TCanvasBrushStyle::Solid;
      // Swapping the two heights of a triangle turns it round, which is the difference between the
      // two window kinds.
      if (kind == tkInWindow) {
        painter.Triangle(T, T + half);
        painter.Triangle(B, B - half);
      } else {
        painter.Triangle(T + half, T);
        painter.Triangle(B - half, B);
      }
      // The line reaches hp - 1 pixels into each triangle's span, for example 2 pixels at hp = 3,
      // so that no gap shows where they meet.
      path({{X[1], T + half - hp + 1}, {X[1], B - half + hp - 1}}, false);
      break;
    case tkAnyEdge:
      path({{X[0], T}, {X[1], T}, {X[1], B}, {X[0], B}}, true);
      path({{X[1] + 1, M}, {X[2], M}}, true);
      break;
    case tkEnterWindow:
      windowMark();
      path({{X[0], T}, {X[1], T}, {X[1], T3}, {X[2], T3}}, true);
      path({{X[0], B}, {X[1], B}, {X[1], B3}, {X[2], B3}}, true);
      break;
    // The entering shape mirrored: the lines start at the inner thirds and leave to the outer
    // heights.
    case tkExitWindow:
      windowMark();
      path({{X[0], T3}, {X[1], T3}, {X[1], T}, {X[2], T}}, true);
      path({{X[0], B3}, {X[1], B3}, {X[1], B}, {X[2], B}}, true);
      break;
    case tkPulsePositive: path({{X[0], B}, {X[1], B}, {X[1], T}, {X[3], T}, {X[3], B}, {X[4], B}}, true); break;
    case tkPulseNegative: path({{X[0], T}, {X[1], T}, {X[1], B}, {X[3], B}, {X[3], T}, {X[4], T}}, true); break;
    case tkPeriodRising:
      path({{X[0], B}, {X[1], B}, {X[1], T}, {X[3], T}, {X[3], B}, {X[5], B}, {X[5], T}, {X[6], T}}, true);
      break;
    case tkPeriodFalling:
      path({{X[0], T}, {X[1], T}, {X[1], B}, {X[3], B}, {X[3], T}, {X[5], T}, {X[5], B}, {X[6], B}}, true);
      break;
    default:  // the pulse-width and runt kinds have no sketch
      break;
  }
}

}  // namespace

// QRect::right() is the last column inside the panel, so 1 is added to get the first one beside
// it. Painting and the double-click test both start from this position.
int TTriggerPropertiesFrame::SymbolLeft() const { return Level1.Panel->geometry().right() + 1 + Scale(40) + Scale(20); }

int TTriggerPropertiesFrame::LevelModeRowHeight() const {
  return Shown(pnlLevelMode) ? Scale(2) + pnlLevelMode->height() : 0;
}

// The room kept free under the symbol. It follows the set of conditions on offer, not the chosen
// one, so the symbol keeps its height when the user picks another condition. A set of 0b00110
// keeps room for the condition row and the first time row, while bit 3 or 4 adds the second time
// row.
int TTriggerPropertiesFrame::BottomRowsHeight() const {
  int height = 0;
  const TTriggerKind kind = FValues.Kind();
  if (FValues.HasAutoLevel() && (kind == tkFallingEdge || kind == tkPulsePositive))
    height += Scale(2) + chkAutoLevel->height();
  const TTriggerConditions conditions = FValues.Conditions();
  if (conditions != 0) height += Scale(2) + pnlCondition->height() + Scale(16);
  if (conditions & 0b11110) height += Scale(2) + ConditionTime1.Panel->height();
  if (conditions & 0b11000) height += Scale(2) + ConditionTime2.Panel->height();
  return height;
}

void TTriggerPropertiesFrame::ArrangeRows() {
  // The same top and bottom as T and B in PaintSymbol, but moved by pbSymbol->y() because the rows
  // are placed in the coordinates of the symbol's parent. A change to one pair must be made to the
  // other, or the rows no longer line up with the sketch.
  const int top = pbSymbol->y() + Scale(20) + LevelModeRowHeight();
  const int bottom = pbSymbol->y() + pbSymbol->height() - Scale(20) - BottomRowsHeight();
  if (FValues.Conditions() != 0) {
    pnlCondition->move(pnlCondition->x(), bottom + Scale(16) + cbCondition->height() / 2 + Scale(2));
    // Each time row hangs on the one above it, so the condition panel has to be moved first.
    ConditionTime1.Panel->move(ConditionTime1.Panel->x(), pnlCondition->y() + pnlCondition->height() + 1);
    ConditionTime2.Panel->move(ConditionTime2.Panel->x(),
                               ConditionTime1.Panel->y() + ConditionTime1.Panel->height() + 1);
  }
  if (Shown(pnlLevelMode)) pnlLevelMode->move(pnlLevelMode->x(), pbSymbol->y());
  const TTriggerRowCentres centres = TriggerRowCentres(FValues.Kind(), top, bottom, Scale(2));
  const auto place = [this](const std::optional<int>& y, const TTriggerValueRow& row) {
    // A kind without a place for this row gives no centre, and the row then stays where it is.
    if (y) PlaceRow(row.Panel, *y, row.Edit);
  };
  place(centres.Level1, Level1);
  place(centres.Level2, Level2);
  place(centres.Hysteresis1, Hysteresis1);
  place(centres.Hysteresis2, Hysteresis2);
  place(centres.HysteresisLevel1, HysteresisLevel1);
  place(centres.HysteresisLevel2, HysteresisLevel2);
  if (centres.HysteresisLock)
    btnHysteresisLock->move(btnHysteresisLock->x(), *centres.HysteresisLock - btnHysteresisLock->height() / 2);
  // Read after the rows were placed, since both boxes sit directly under the new position of their
  // row.
  if (Shown(chkAutoLevel)) chkAutoLevel->move(chkAutoLevel->x(), Level1.Panel->y() + Level1.Panel->height());
  if (Shown(chkAutoHysteresis))
    chkAutoHysteresis->move(chkAutoHysteresis->x(), Hysteresis1.Panel->y() + Hysteresis1.Panel->height());
  // The guide lines are computed from the row positions while painting, so moved rows need a
  // repaint.
  pbSymbol->update();
}

void TTriggerPropertiesFrame::UpdateSymbolConstraints() {
  const int rows = SymbolRowsNeeded(FValues.Kind());
  // The first and last rows are centred on the ends of the symbol, so n rows need n - 1 distances.
  // At scale 1, 4 rows with edits 20 high need 3 * 22 = 66, and with both margins 106, so the
  // minimum of 180 decides.
  const int needed = Scale(20) + (rows - 1) * (Scale(2) + Level1.Edit->height()) + LevelModeRowHeight() +
                     BottomRowsHeight() + Scale(20) + (FValues.Conditions() != 0 ? Scale(16) : 0);
  pbSymbol->setMinimumHeight(std::max(kSymbolMinimumHeight, needed));
  pnlMain->setMinimumHeight(pbSymbol->minimumHeight() + pnlTop->height());
  lvKind->setMinimumHeight((GetOwnDialogImages()->Height() + 1) * lvKind->count() + 4);
}

void TTriggerPropertiesFrame::UpdateExplanation() {
  // The stored condition counts only while the trigger offers conditions; otherwise it must not
  // influence the text or the picture.
  const TTriggerCondition condition = FValues.Conditions() != 0 ? FValues.Condition() : tcNone;
  const TTriggerExplanation explanation = TriggerExplanation(
      FValues.Kinds() != 0, FValues.ID(), FValues.HasLevelsOrHystereses(), FValues.Kind(), condition);
  lblDescription->setText(explanation.DescriptionID ? UIString(explanation.DescriptionID) : QString());
  const QImage picture =
      explanation.PictureName.isEmpty() ? QImage() : LoadTriggerExplanationPicture(explanation.PictureName);
  // Covers both a kind without a picture and a picture that could not be loaded. The label shrinks
  // to nothing so that no old picture or empty area remains.
  if (picture.isNull()) {
    imgExplanation->clear();
    imgExplanation->resize(0, 0);
    return;
  }
  imgExplanation->setPixmap(QPixmap::fromImage(picture));
  imgExplanation->resize(Scale(picture.width()), Scale(picture.height()));
  // Leaves the same distance below the picture as above it: at y = 8 and a height of 100 the panel
  // needs 116.
  pnlRight->setMinimumHeight(2 * imgExplanation->y() + imgExplanation->height());
}

void TTriggerPropertiesFrame::PaintSymbol(QPainter& canvas) const {
  if (FValues.Kinds() == 0) return;
  const TTriggerKind kind = FValues.Kind();
  const int n = SymbolPointCount(kind);
  const int w = n * Scale(3);
  TPainterTriggerCanvas symbolCanvas(canvas);
  TShadowLines shadowLines;
  shadowLines.Canvas = &symbolCanvas;
  TTriggerPainterScreen painter;
  // The painter holds plain pointers to these locals, so it must not be kept beyond this call.
  painter.Canvas = &symbolCanvas;
  painter.ShadowLines = &shadowLines;
  painter.AbsoluteLeft = SymbolLeft();
  painter.Width = w;
  const int hp = painter.PenWidth() / 2;
  const int half = w / 2;
  const std::vector<int> X = SymbolPointsX(painter.AbsoluteLeft, n, Scale(3), hp);

  // In the symbol's own coordinates; ArrangeRows computes the same two heights for the rows.
  const int T = Scale(20) + LevelModeRowHeight();
  const int B = pbSymbol->height() - Scale(20) - BottomRowsHeight();
  const QRect symbol(QPoint(painter.AbsoluteLeft, T), QPoint(painter.AbsoluteLeft + w, B));
  canvas.fillRect(symbol.adjusted(-Scale(4), -Scale(4), Scale(4), Scale(4)), Qt::black);
  symbolCanvas.Pen.Style = TCanvasPenStyle::Solid;
  // A range test, so it depends on the order of the kinds in the enum. The kinds inside it get the
  // black field, guide lines and scale, but no sketch.
  if (kind < tkPulseWidthEither || kind > tkRuntPulseEither)
    DrawKindSketch(painter, kind, X, T, B, half, hp, shadowLines.Colors[scNormal]);

  // Guide lines from the visible rows, each from the row's right edge at its centre.
  const int left = symbol.left() - Scale(4);
  const auto guide = [&](const QWidget* row, QColor colour, int endX) {
    if (!Shown(row)) return;
    // Rows are positioned in the parent's coordinates, so the symbol's own offset is taken off
    // before drawing.
    const int y = row->y() + row->height() / 2 - pbSymbol->y();
    canvas.setPen(QPen(colour, 1, Qt::DotLine));
    canvas.drawLine(row->geometry().right() + 1, y, endX, y);
  };
  canvas.setBrush(Qt::NoBrush);
  guide(Level1.Panel, QColor(255, 0, 0), left - 18);
  guide(Level2.Panel, QColor(255, 0, 0), left - 18);
  guide(Hysteresis1.Panel, Qt::black, left - 13);
  guide(Hysteresis2.Panel, Qt::black, left - 13);
  if (Shown(btnHysteresisLock)) {
    // Brought into the symbol's coordinates vertically, as in guide above.
    const QRect lock = btnHysteresisLock->geometry().translated(0, -pbSymbol->y());
    const int cx = lock.left() + lock.width() / 2;
    const auto bracket = [&](const TTriggerValueRow& row, int endY) {
      const int x = row.Panel->x() + row.Edit->x();
      const int y = row.Panel->y() + row.Edit->y() + row.Edit->height() / 2 - pbSymbol->y();
      // Runs from the left end of the edit to the middle of the lock button, then straight up or
      // down to the button, so the two brackets join both hysteresis rows to the lock.
      canvas.drawLine(x, y, cx, y);
      canvas.drawLine(cx, y, cx, endY);
    };
    canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
    bracket(Hysteresis1, lock.top());
    bracket(Hysteresis2, lock.bottom() + 1);
  }
  guide(HysteresisLevel1.Panel, QColor(0, 128, 255), left - 13);
  guide(HysteresisLevel2.Panel, QColor(0, 128, 255), left - 13);

  // A digital trigger has no levels, so it gets no scale beside the symbol.
  if (FValues.HasLevelsOrHystereses()) {
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    const int ax = left - 10;
    const int M = (T + B) / 2, T3 = (2 * T + B) / 3, B3 = (T + 2 * B) / 3;
    int ticks = 2;
    // The arrows show the parts into which the scale is divided, and the tick count must fit them:
    // two halves need 3 ticks, and the thirds of the window kinds need 4.
    if (kind == tkAnyEdge) {
      DrawArrowLine(canvas, {ax, T}, {ax, M}, 6, true);
      DrawArrowLine(canvas, {ax, B}, {ax, M}, 6, true);
      ticks = 3;
    } else if (kind == tkEnterWindow || kind == tkExitWindow) {
      DrawArrowLine(canvas, {ax, T}, {ax, T3}, 6, true);
      DrawArrowLine(canvas, {ax, B}, {ax, B3}, 6, true);
      ticks = 4;
    } else {
      DrawArrowLine(canvas, {ax, T}, {ax, B}, 6, true);
    }
    for (int k = 0; k < ticks; ++k) {
      // Multiplying before dividing keeps the integer steps accurate. With T = 20 and B = 110, 4
      // ticks fall on 20, 50, 80 and 110, the same heights as T3 and B3.
      const int y = T + k * (B - T) / (ticks - 1);
      canvas.drawLine(left - 15, y, left - 5, y);
    }
  }
}

void TTriggerPropertiesFrame::SymbolDoubleClicked(const QPoint& at) {
  const QRect hit = SymbolHitRect(SymbolLeft(), SymbolPointCount(FValues.Kind()), Scale(3), Scale(20),
                                  pbSymbol->height(), BottomRowsHeight());
  // SetKind notes the change, so a double click is reported like any other edit. If the opposite
  // is the same kind, SetKind returns without doing anything.
  if (hit.contains(at)) FValues.SetKind(OppositeTriggerKind(FValues.Kind()));
}
