/*
 * Implements the note panel in two layers: the base class holds the texts, the colours and their
 * chunk storage, and the derived one adds a label, a rounded mask, a drag handle and printing.
 * Panel and settings pass a colour change to each other, and the equality checks in their setters
 * end that loop. The label only shows a copy of the caption, so it is refreshed after a caption
 * change or a load. A resize recomputes the mask, the label's place and the handle rectangle that
 * painting and the mouse methods then use.
 */
#include "graph/comment.h"

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "coregui/uibase/dpi_scaling.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int kLabelMargin = 5;
constexpr int kCornerSize = 5;
constexpr int kMeasureWidth = 95;
constexpr int64_t kLargestSize = 32767;

}  // namespace

// --- TCustomComment -------------------------------------------------------------------------

TCustomComment::TCustomComment(QWidget* AOwner)
    : TCustomSizeableControl(AOwner),
      FStrings(std::make_unique<TMultiLanguageTextIFF>()),
      FSettings(std::make_unique<TCommentSettings>(this)) {
  FStrings->SetActiveLanguageID(CurrentLanguageID);
  setAutoFillBackground(false);
  // Panel and settings start from the same default constant, so this call returns early and no
  // colour notice is sent during construction.
  SetColor(FSettings->BackGndColor());
  SetFontColor(FSettings->TextColor());
}

TCustomComment::~TCustomComment() = default;

void TCustomComment::SetColor(TColor Value) {
  // Ends the loop with the settings: ColorChanged may call SetBackGndColor, which calls back here
  // with the value already stored.
  if (Value == FColor) return;
  FColor = Value;
  ColorChanged();
}

// The font colour has no field of its own; the widget's palette holds it.
TColor TCustomComment::FontColor() const { return FromQColor(palette().color(QPalette::WindowText)); }

void TCustomComment::SetFontColor(TColor Value) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(Value));
  setPalette(p);
}

void TCustomComment::ColorChanged() { FSettings->SetBackGndColor(FColor); }

uint32_t TCustomComment::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) {
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "COMM");
    bParentChunk = false;
  }
  const QRect g = geometry();
  // Right and bottom are stored as one past the last pixel, since QRect::right() is left + width -
  // 1. A panel at left 10 and 100 wide stores 10 and 110, and loading gets the width back as the
  // difference.
  const int32_t bounds[4] = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  AIFF->WriteChunkIn(AChunk, "RECT", bounds, sizeof bounds, true);
  const uint16_t ppi = uint16_t(ScreenPixelsPerInch());
  AIFF->WriteChunkIn(AChunk, "SPPI", &ppi, sizeof ppi, true);
  // A copy goes in, so AChunk keeps naming this comment's own container for the caller.
  PChunkItem texts = AChunk;
  bool parent = true;
  FStrings->SaveToIFFStream(AIFF, texts, parent, dwOptions);
  return 0;
}

uint32_t TCustomComment::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  if (!AIFF || !AChunk) return 0;
  const PChunkItem rect = AIFF->FindChunkIn(AChunk, {"RECT"}, 1);
  int32_t bounds[4] = {};
  // The panel keeps its present geometry unless all four numbers could be read; the texts below
  // are replaced either way.
  if (rect && AIFF->GetChunkSize(rect) >= sizeof bounds && AIFF->ReadChunkData(rect, bounds, sizeof bounds)) {
    uint16_t ppi = 96;
    if (!AIFF->ReadChunkFrom(AChunk, "SPPI", &ppi, sizeof ppi)) ppi = 96;
    const TRect scaled = ScaleRectForDpi({bounds[0], bounds[1], bounds[2], bounds[3]}, ppi);
    // A damaged size no comment can have counts as missing (a window region that large also
    // costs memory the window system does not give back).
    const int64_t width = int64_t(scaled.Right) - scaled.Left, height = int64_t(scaled.Bottom) - scaled.Top;
    // The sizes are taken in 64 bits because damaged edges, such as -2000000000 and 2000000000,
    // can lie further apart than an int can hold.
    if (width >= 0 && height >= 0 && width <= kLargestSize && height <= kLargestSize)
      setGeometry(scaled.Left, scaled.Top, int(width), int(height));
  }
  // Cleared even when no text container follows, so no text from before the load survives.
  FStrings->Clear();
  if (const PChunkItem texts = AIFF->FindStdChunkIn(AChunk, {iffid::RIFF, "MLTX"}, 1))
    FStrings->LoadFromIFFStream(AIFF, texts, dwOptions);
  return 0;
}

// --- TComment -------------------------------------------------------------------------------

TComment::TComment(QWidget* AOwner) : TCustomComment(AOwner), FLabel(new TMouseTroughLabel(this)) {
  FLabel->setWordWrap(true);
  FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FLabel->setAutoFillBackground(true);
  // The base constructor cannot reach this override, so the label gets its first background here.
  ColorChanged();
  BeginDragAndDrop = [](TComment* comment) {
    auto* drag = new QDrag(comment);
    auto* mime = new QMimeData;
    // The data is the comment's address as decimal text, so it has a meaning only within this
    // process and while the comment exists.
    mime->setData("application/x-lumetra-comment", QByteArray::number(quintptr(comment)));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
  };
}

void TComment::SetCaption(const QString& Value) {
  TCustomComment::SetCaption(Value);
  FLabel->setText(Value);
}

uint32_t TComment::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomComment::LoadFromIFFStream(AIFF, AChunk, dwOptions);
  // The base class loads the texts without going through SetCaption, so the label would otherwise
  // still show the old one.
  FLabel->setText(Caption());
  return result;
}

void TComment::ColorChanged() {
  // Replaces the settings' following of the colour: a comment keeps its settings.
  QPalette p = FLabel->palette();
  p.setColor(QPalette::Window, ToQColor(FColor));
  FLabel->setPalette(p);
  update();
}

void TComment::resizeEvent(QResizeEvent* event) {
  TCustomComment::resizeEvent(event);
  // The mask limits both what is visible and where the mouse is felt, so it has to follow each new
  // size.
  UpdateRegion();
  const QRect client = rect();
  // The label ends 7 pixels above the bottom edge, which leaves the drag handle below it
  // uncovered.
  FLabel->setGeometry(client.adjusted(kLabelMargin, kLabelMargin, -kLabelMargin, -kLabelMargin - 2));
  const int left = (client.width() - 9) / 2;
  // Both corner points belong to a QRect, so at width 105 the handle covers columns 48 to 58.
  FDragRect = QRect(QPoint(left, client.height() - 7), QPoint(left + 10, client.height()));
}

void TComment::UpdateRegion() {
  const int corner = ScaleForDpi(kCornerSize);
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), corner / 2.0, corner / 2.0);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
  update();
}

void TComment::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  if (frameShape() != QFrame::NoFrame) {
    const int w = std::max(1, lineWidth());
    p.setPen(QPen(palette().color(QPalette::Dark), w));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QPen(palette().color(QPalette::Light), w));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    r.adjust(w, w, -w, -w);
  }
  p.fillRect(r, ToQColor(FColor));
  // Painted after the background, which would otherwise cover the handle. The text is left to the
  // child label.
  p.fillRect(FDragRect, QColor(255, 0, 0));
}

// Shared by measuring and printing, so that both wrap and align the text alike.
int TComment::TextFlags() const {
  int flags = Qt::TextExpandTabs | int(FLabel->alignment() & Qt::AlignHorizontal_Mask);
  if (FLabel->wordWrap()) flags |= Qt::TextWordWrap;
  return flags;
}

void TComment::ResizeToCaption() {
  QString text = FLabel->text();
  // An empty caption is measured as a space, so that the panel keeps the height of a line.
  if (text.isEmpty()) text = QStringLiteral(" ");
  const QRect measured = fontMetrics().boundingRect(QRect(0, 0, kMeasureWidth, 1), TextFlags(), text);
  // With wrapping the width is at least 95, so the panel gets 95 + 10 = 105; without it a text 40
  // pixels wide gives 50.
  const int right = FLabel->wordWrap() ? std::max(measured.right() + 1, kMeasureWidth) : measured.right() + 1;
  resize(right + 10, measured.bottom() + 1 + 14);
}

void TComment::UpdateCursor(int X, int Y) {
  if (FDragRect.contains(X, Y))
    setCursor(Qt::CrossCursor);
  else
    TCustomComment::UpdateCursor(X, Y);
}

void TComment::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (FDragRect.contains(X, Y)) {
    FDragPending = true;  // the drag begins once the mouse has moved far enough
    FDragStart = QPoint(X, Y);
    return;
  }
  TCustomComment::MouseDown(Button, Shift, X, Y);
}

void TComment::MouseMove(Qt::MouseButtons Buttons, int X, int Y) {
  if (FDragPending) {
    if ((QPoint(X, Y) - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
      // Cleared before the call because the default handler blocks until the drop, and later moves
      // must not start a second drag.
      FDragPending = false;
      if (BeginDragAndDrop) BeginDragAndDrop(this);
    }
    return;
  }
  TCustomComment::MouseMove(Buttons, X, Y);
}

void TComment::MouseUp(Qt::MouseButton Button) {
  // A release before the start distance is reached drops the waiting drag.
  FDragPending = false;
  TCustomComment::MouseUp(Button);
}

void TComment::PrintTo(QPainter& ACanvas, const QPoint& Center, const TCommentSettings* Looks) {
  if (!Looks) Looks = Settings();
  static const QString kSample = QStringLiteral("AaBbCcDdEdFfGgHhIi");
  // The same sample measured in the widget's font and in the canvas's font gives the scale, so the
  // caller sets the canvas font first. A sample 120 wide on screen and 600 in print makes rx 5,
  // and a panel 105 wide prints 525 wide.
  const QRect screenExtent = fontMetrics().boundingRect(kSample);
  const QRect printExtent = QFontMetrics(ACanvas.font(), ACanvas.device()).boundingRect(kSample);
  const double rx = screenExtent.width() > 0 ? double(printExtent.width()) / screenExtent.width() : 1;
  const double ry = screenExtent.height() > 0 ? double(printExtent.height()) / screenExtent.height() : 1;
  const int radius = int(std::lrint((rx + ry) / 2 * kCornerSize));
  const int w = int(std::lrint(width() * rx)), h = int(std::lrint(height() * ry));
  QRect r(Center.x() - (w + 1) / 2, Center.y() - (h + 1) / 2, w, h);
  ACanvas.save();
  ACanvas.setBrush(ToQColor(Looks->BackGndColor()));
  ACanvas.setPen(ToQColor(Looks->TextColor()));
  ACanvas.drawRoundedRect(r, radius / 2.0, radius / 2.0);
  ACanvas.setBrush(Qt::NoBrush);
  // Keeps the text clear of the rounded corners: a radius of 25 insets it by 20.
  const int inset = int(std::lrint(radius * 0.8));
  r.adjust(inset, inset, -inset, -inset);
  ACanvas.drawText(r, TextFlags(), FLabel->text());
  ACanvas.restore();
}
