#include "scheme/object_scheme.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

TObjectScheme::TObjectScheme(QWidget* parent)
    : QWidget(parent), FObjects(std::make_unique<TObjectReferences>(false)), FPopupMenu(new QMenu(this)) {
  setFocusPolicy(Qt::StrongFocus);
  // Every way out of the list (going away, Remove) passes here, so the shapes stay parallel.
  FObjects->OnObjectRemoving = [this](TObjectReferences*, IInterface*, int32_t index) { ObjectRemoving(index); };
}

TObjectScheme::~TObjectScheme() {
  FObjects->OnObjectRemoving = nullptr;
  FObjects->Clear();
}

void TObjectScheme::Add(IInterface* object) {
  if (!object || IndexOf(object) >= 0) return;
  FObjects->Add(object);
  FShapes.append(TShape{});
  Relayout();
}

void TObjectScheme::Remove(IInterface* object) {
  if (IndexOf(object) >= 0) FObjects->Remove(object);
}

void TObjectScheme::ObjectRemoving(int32_t index) {
  if (index < 0 || index >= FShapes.size()) return;
  FShapes.removeAt(index);
  Relayout();
}

void TObjectScheme::Move(IInterface* object, IInterface* target, bool before) {
  const int32_t from = IndexOf(object), to = IndexOf(target);
  if (from < 0 || to < 0 || from == to) return;
  // The target's index once the moved entry has left its place.
  const int32_t targetAfterRemoval = to > from ? to - 1 : to;
  const int32_t insertAt = before ? targetAfterRemoval : targetAfterRemoval + 1;
  FObjects->Move(from, insertAt);
  FShapes.move(from, insertAt);
  Relayout();
}

int32_t TObjectScheme::GetObjectsCount() const { return FObjects->Count(); }

ComPtr<IInterface> TObjectScheme::GetObject(int32_t index) const {
  if (index < 0 || index >= FObjects->Count()) return nullptr;
  return ComPtr<IInterface>(FObjects->Sources(index));
}

int32_t TObjectScheme::IndexOf(IInterface* object) const { return object ? FObjects->IndexOf(object) : -1; }

int32_t TObjectScheme::GetLevel(IInterface* object) const {
  const int32_t i = IndexOf(object);
  return i < 0 ? 0 : FShapes[i].Level;
}

void TObjectScheme::SetLevel(IInterface* object, int32_t level) {
  const int32_t i = IndexOf(object);
  if (i < 0 || FShapes[i].ReadOnly) return;
  FShapes[i].Level = std::max(level, 0);
  update();
}

bool TObjectScheme::GetReadOnly(IInterface* object) const {
  const int32_t i = IndexOf(object);
  return i >= 0 && FShapes[i].ReadOnly;
}

void TObjectScheme::SetReadOnly(IInterface* object, bool readOnly) {
  if (const int32_t i = IndexOf(object); i >= 0) FShapes[i].ReadOnly = readOnly;
}

QRect TObjectScheme::ShapeRect(IInterface* object) const {
  const int32_t i = IndexOf(object);
  if (i < 0) return {};
  const int32_t left = kMargin + FShapes[i].Level * kIndent;
  return QRect(left, kMargin + i * kRowHeight, std::max(width() - left - kMargin, 40), kRowHeight - 4);
}

int32_t TObjectScheme::RowAt(int32_t y) const {
  if (y < kMargin) return -1;
  const int32_t row = (y - kMargin) / kRowHeight;
  return row < FShapes.size() ? row : -1;
}

TSchemeHitInfo TObjectScheme::GetHitTestInfoAt(const QPoint& point, bool insertPosition) const {
  TSchemeHitInfo info;
  const int32_t row = RowAt(point.y());
  if (row < 0) return info;
  const ComPtr<IInterface> object = GetObject(row);
  if (insertPosition) {
    const int32_t top = kMargin + row * kRowHeight;
    info.HitObject = object;
    info.HitPlace = point.y() < top + kRowHeight / 2 ? plBefore : plAfter;
    info.HitLevel = std::max(0, (point.x() - kMargin) / kIndent);
  } else if (ShapeRect(object.get()).contains(point)) {
    info.HitObject = object;
    info.HitPlace = plOn;
    info.HitLevel = FShapes[row].Level;
  }
  return info;
}

QList<ComPtr<IInterface>> TObjectScheme::Selection() const {
  QList<ComPtr<IInterface>> selected;
  for (int32_t i = 0; i < FShapes.size(); ++i)
    if (FShapes[i].Selected) selected << GetObject(i);
  return selected;
}

bool TObjectScheme::Selected(IInterface* object) const {
  const int32_t i = IndexOf(object);
  return i >= 0 && FShapes[i].Selected;
}

void TObjectScheme::SetSelected(IInterface* object, bool selected) {
  if (const int32_t i = IndexOf(object); i >= 0 && FShapes[i].Selected != selected) {
    FShapes[i].Selected = selected;
    update();
  }
}

void TObjectScheme::ClearSelection() {
  for (TShape& shape : FShapes) shape.Selected = false;
  update();
}

QSize TObjectScheme::sizeHint() const { return QSize(200, 2 * kMargin + int(FShapes.size()) * kRowHeight); }

void TObjectScheme::Relayout() {
  setMinimumHeight(sizeHint().height());
  updateGeometry();
  update();
}

void TObjectScheme::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  for (int32_t i = 0; i < FShapes.size(); ++i) {
    const ComPtr<IInterface> object = GetObject(i);
    const QRect shape = ShapeRect(object.get());
    painter.fillRect(shape, FShapes[i].Selected ? palette().highlight() : palette().button());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(shape.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(FShapes[i].Selected ? QPalette::HighlightedText : QPalette::ButtonText));
    const ComPtr<IKXObject> named = QueryAs<IKXObject>(object.get());
    painter.drawText(shape.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     named ? named->GetName() : QString());
  }
}

void TObjectScheme::mousePressEvent(QMouseEvent* event) {
  const TSchemeHitInfo hit = GetHitTestInfoAt(event->position().toPoint(), false);
  const bool extend = event->modifiers() & Qt::ControlModifier;
  if (!extend && !(hit.HitObject && Selected(hit.HitObject.get()) && event->button() == Qt::RightButton))
    ClearSelection();
  if (hit.HitObject) SetSelected(hit.HitObject.get(), !(extend && Selected(hit.HitObject.get())));
  QWidget::mousePressEvent(event);
}

void TObjectScheme::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDblClick) OnDblClick(this);
  QWidget::mouseDoubleClickEvent(event);
}

void TObjectScheme::contextMenuEvent(QContextMenuEvent* event) {
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  const QPoint mousePos = keyboard ? QPoint(-1, -1) : event->pos();
  FPopupMenu->clear();
  bool handled = true;
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
  if (!handled && !FPopupMenu->isEmpty()) FPopupMenu->popup(event->globalPos());
  event->accept();
}

void TObjectScheme::keyPressEvent(QKeyEvent* event) {
  const bool copy = event->matches(QKeySequence::Copy) ||
                    (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier);
  if (copy && OnCopy) {
    OnCopy(this);
    return;
  }
  QWidget::keyPressEvent(event);
}
