/*
 * Builds and paints the trigger diagram from ordinary child widgets over a paint box that lies
 * beneath them. Panels are arranged first, because the rows are placed below them; rebuilding the
 * rows then shifts the panels sideways to fit the longest name and sets the minimum size. A change
 * to one item refreshes its row, while a change to the collection as a whole rebuilds all rows.
 * Edits in the boxes are read as seconds and go through the same setters a driver uses, which drop
 * equal values and fire the change events. The painted lines are computed from the widgets'
 * current positions and the time-out, so anything that moves a widget or changes a path must
 * repaint the box.
 */
#include "instrumentui/triggerframes/trigger_input_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/routines/canvas_drawing.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/own_dialog.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kDelayImage = 403;
// The kind images of the tool dialogs' icon set, by kind code; -1 for none.
constexpr int kInputKindImages[15] = {404, 405, 406, 407, 408, 409, 410, 411, 412, -1, -1, -1, -1, 413, 414};

// Negative (NaN included), zero or positive.
int TimeOutSignClass(double v) { return v > 0 ? 1 : v == 0 ? 0 : -1; }

// An image of the tool dialogs' icons, masked by its corner colour; none for an index outside.
QIcon DialogIcon(int index) {
  // Without an image list, or with an index outside it, the result is an empty icon, so callers
  // can pass -1.
  const TPNGImageList* images = GetOwnDialogImages();
  if (!images || index < 0 || index >= images->Count()) return QIcon();
  return GlyphIcon(images->Image(index), 1);
}

QIcon KindIcon(TTriggerKind kind) {
  // Kinds past the end of the table are treated like those marked -1: kind 13 gives image 413,
  // kinds 9 and 15 give none.
  return DialogIcon(kind < std::size(kInputKindImages) ? kInputKindImages[kind] : -1);
}

// SetTimeOut looks this text up among the combo box items, so its spelling has to agree with
// theirs for an item to be selected.
QString SecondsText(double v) { return FloatToEngString(v, 6, 3, 0) + QLatin1Char('s'); }

// The typed text without its first "s", evaluated; SI prefixes such as "m" are understood.
bool EvaluateSecondsText(QString text, double& value) {
  // Only the unit is dropped, so "100 ms" becomes "100 m" and the evaluator applies the prefix.
  // Infinite and NaN results are refused; value is meaningful only when true is returned.
  const qsizetype s = text.indexOf(QLatin1Char('s'));
  if (s >= 0) text.remove(s, 1);
  return TryEvaluateToFloat(text, value) && std::isfinite(value);
}

// The item the combo box shows, or -1 when its text is no item's.
int ShownItem(const QComboBox* box) {
  // An editable box keeps its current index while the user types, so the index alone is not
  // enough: with "100 ms" selected and "250 ms" typed, the texts differ and the result is -1.
  const int index = box->currentIndex();
  return index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
}

// The delay arrow's place among the diagram lines: after the time-out and force-trigger lines.
constexpr size_t kDelayArrowLine = 2;

template <typename T>
void DeleteRowControls(std::vector<T*>& controls) {
  // Deleting a child widget also takes it out of its parent, so only the pointers held here remain
  // to be cleared.
  for (T* control : controls) delete control;
  controls.clear();
}

QFrame* NewPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::Box);
  // The white window colour is painted only with background filling switched on.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::white);
  panel->setPalette(palette);
  return panel;
}

QComboBox* NewSecondsBox(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  // Typed values never become items, which keeps the first and last positions fixed for the
  // time-out box. Without a completer, typed text is not extended to a listed value.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->addItems(items);
  return box;
}

// These edges are one pixel past the widget, unlike QRect::right() and bottom(), so widths and
// gaps add up without corrections.
int RightEdge(const QWidget* w) { return w->x() + w->width(); }
int BottomEdge(const QWidget* w) { return w->y() + w->height(); }
int MiddleY(const QWidget* w) { return w->y() + w->height() / 2; }

}  // namespace

// The paint box under the rows and panels.
class TTriggerInputFrame::TDiagramBox : public QWidget {
 public:
  explicit TDiagramBox(TTriggerInputFrame* frame) : QWidget(frame), FFrame(frame) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter canvas(this);
    FFrame->PaintDiagram(canvas);
  }

 private:
  TTriggerInputFrame* FFrame;
};

TTriggerInputFrame::TTriggerInputFrame(QWidget* AOwner) : QWidget(AOwner) {
  setAutoFillBackground(true);
  pbMain = new TDiagramBox(this);
  pnlTimeOut = NewPanel(this);
  lblTimeOut = new QLabel(UIString(KXID_TIME_OUT), pnlTimeOut);
  lblTimeOut->setAlignment(Qt::AlignCenter);
  // The order matters: SetTimeOut and TimeOutEdited take the first item as 0 and the last one as
  // waiting for ever.
  cbTimeOut = NewSecondsBox(pnlTimeOut, {QStringLiteral("0 s / ") + UIString(KXID_AT_ONCE), QStringLiteral("10 ms"),
                                         QStringLiteral("100 ms"), QStringLiteral("1 s"), QStringLiteral("10 s"),
                                         UIString(KXID_INFINITE) + QStringLiteral(" / ") + UIString(KXID_OFF)});
  // Changes the display only. FTimeOut stays at -2 until it is set, so a first SetTimeOut(-1)
  // still counts as a change.
  cbTimeOut->setCurrentIndex(2);
  pnlForceTrigger = NewPanel(this);
  lblForceTrigger = new QLabel(UIString(KXID_FORCE_TRIGGER), pnlForceTrigger);
  lblForceTrigger->setAlignment(Qt::AlignCenter);
  // The force button has a caption of its own, not the parity name "Space" (KXID_PARITY_SPACE).
  btnForceTrigger = new QPushButton(UIString(KXID_FORCE), pnlForceTrigger);
  pnlDelay = NewPanel(this);
  imgDelay = new QLabel(pnlDelay);
  imgDelay->setAlignment(Qt::AlignCenter);
  if (const TPNGImageList* images = GetOwnDialogImages())
    imgDelay->setPixmap(DialogIcon(kDelayImage).pixmap(images->Width(), images->Height()));
  lblDelay = new QLabel(UIString(KXID_DELAY), pnlDelay);
  lblDelay->setAlignment(Qt::AlignCenter);
  cbDelay =
      NewSecondsBox(pnlDelay, {"0 s", "10 µs", "20 µs", "50 µs", "100 µs", "200 µs", "500 µs", "1 ms", "2 ms", "5 ms",
                               "10 ms", "20 ms", "50 ms", "100 ms", "200 ms", "500 ms", "1 s", "2 s", "5 s"});
  cbDelay->setMaxVisibleItems(20);

  // One edit can raise both activated and editingFinished; the second finds the value already set
  // and does nothing. Neither is raised by the setters' own changes to the box.
  connect(cbTimeOut, &QComboBox::activated, this, [this] { TimeOutEdited(); });
  connect(cbTimeOut->lineEdit(), &QLineEdit::editingFinished, this, [this] { TimeOutEdited(); });
  connect(cbDelay, &QComboBox::activated, this, [this] { DelayEdited(); });
  connect(cbDelay->lineEdit(), &QLineEdit::editingFinished, this, [this] { DelayEdited(); });
  connect(btnForceTrigger, &QPushButton::clicked, this, [this] {
    if (OnForceTriggerClicked) OnForceTriggerClicked(this);
  });
  FInputCollection.OnFrameUpdate = [this](TInputCollection*, TInputItem* item) { InputsUpdated(item); };
  ArrangePanels();
  RebuildRows();
}

// The collection is destroyed after this body, and must not call back into a frame that is being
// taken down.
TTriggerInputFrame::~TTriggerInputFrame() { FInputCollection.OnFrameUpdate = nullptr; }

int TTriggerInputFrame::Scale(int n) const { return ScaleForDpi(n); }

void TTriggerInputFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A move to a screen of another density arranges the panels and rows anew.
  if (QWindow* window = windowHandle(); window && !FScreenWatched) {
    // Later shows must not connect a second time, or each screen change would rebuild the rows
    // repeatedly.
    FScreenWatched = true;
    connect(window, &QWindow::screenChanged, this, [this] {
      ArrangePanels();
      RebuildRows();
    });
  }
}

void TTriggerInputFrame::ArrangePanels() {
  const QFontMetrics metrics = fontMetrics();
  const int margin = Scale(8);
  // Both left panels share one width, taken from the wider of their two captions.
  const int t =
      std::max(metrics.horizontalAdvance(lblTimeOut->text()), metrics.horizontalAdvance(lblForceTrigger->text())) +
      Scale(4);
  // With a scale of 1 the margin is 8, so the controls are at least 94 wide and the panel at least
  // 110.
  const int b = std::max(110 - 2 * margin, t);
  const auto arrange = [&](QFrame* panel, int top, QLabel* label, QWidget* control) {
    // A panel already moved by RebuildRows keeps its x; one still at 0 starts at the margin.
    panel->setGeometry(panel->x() ? panel->x() : margin, top, 2 * margin + b, Scale(54));
    label->setGeometry(margin, Scale(4), b, metrics.height() + Scale(2));
    control->setGeometry(margin, Scale(24), b, Scale(24));
  };
  arrange(pnlTimeOut, Scale(8), lblTimeOut, cbTimeOut);
  arrange(pnlForceTrigger, Scale(72), lblForceTrigger, btnForceTrigger);
  const int c = std::max(98 - 2 * margin, metrics.horizontalAdvance(lblDelay->text()) + Scale(4));
  pnlDelay->resize(2 * margin + c, Scale(86));
  const QSize image =
      GetOwnDialogImages() ? QSize(GetOwnDialogImages()->Width(), GetOwnDialogImages()->Height()) : QSize(32, 32);
  imgDelay->setGeometry((pnlDelay->width() - image.width()) / 2, Scale(4), image.width(), image.height());
  lblDelay->setGeometry(margin, BottomEdge(imgDelay) + Scale(2), c, metrics.height() + Scale(2));
  cbDelay->setGeometry(margin, BottomEdge(lblDelay) + Scale(2), c, Scale(24));
  pbMain->setGeometry(rect());
  // Keeps the paint box beneath the panels and rows, which it would otherwise cover and cut off
  // from the mouse.
  pbMain->lower();
}

// Stores and shows the time-out, then fires the event, whoever made the call. A driver that writes
// the value back from the event is stopped by the equality test.
void TTriggerInputFrame::SetTimeOut(double Value) {
  if (Value == FTimeOut) return;  // a NaN always differs
  // The lines depend only on whether the time-out is negative, zero or positive, so going from 0.1
  // to 0.5 needs no repaint.
  if (TimeOutSignClass(Value) != TimeOutSignClass(FTimeOut)) pbMain->update();
  FTimeOut = Value;
  if (Value > 0) {
    const QString text = SecondsText(Value);
    const int index = cbTimeOut->findText(text, Qt::MatchExactly);
    // An index of -1 empties the box, so the free text has to be set afterwards.
    cbTimeOut->setCurrentIndex(index);
    if (index < 0) cbTimeOut->setEditText(text);
  } else {
    // Negative values and NaN both show the last item.
    cbTimeOut->setCurrentIndex(Value == 0 ? 0 : cbTimeOut->count() - 1);
  }
  if (OnTimeOutChanged) OnTimeOutChanged(this);
}

void TTriggerInputFrame::SetDelay(double Value) {
  if (Value == FDelay) return;
  FDelay = Value;
  cbDelay->setEditText(SecondsText(Value));
  if (OnDelayChanged) OnDelayChanged(this);
}

// Asks for the panel's own hidden flag, because isVisible() would be false for as long as the
// frame itself is not on screen.
bool TTriggerInputFrame::IsDelaySupported() const { return !pnlDelay->isHidden(); }

void TTriggerInputFrame::SetIsDelaySupported(bool Value) {
  pnlDelay->setVisible(Value);
  // The minimum width depends on whether the delay panel is shown.
  RebuildRows();
}

void TTriggerInputFrame::TimeOutEdited() {
  const int item = ShownItem(cbTimeOut);
  double value = 0;
  // The first and last items are recognised by position, as their captions are not plain numbers;
  // those between are evaluated like typed text. Typed negative numbers are accepted and shown as
  // the last item. Text that begins with the word for infinite also counts; the emptiness test is
  // needed because every text starts with an empty string. Anything else leaves the time-out as it
  // was.
  if (item == 0)
    SetTimeOut(0);
  else if (item == cbTimeOut->count() - 1)
    SetTimeOut(-1);
  else if (EvaluateSecondsText(cbTimeOut->currentText(), value))
    SetTimeOut(value);
  else if (const QString infinite = UIString(KXID_INFINITE);
           !infinite.isEmpty() && cbTimeOut->currentText().trimmed().startsWith(infinite, Qt::CaseInsensitive))
    SetTimeOut(-1);
}

void TTriggerInputFrame::DelayEdited() {
  double value = 0;
  // Text that cannot be evaluated leaves the delay unchanged.
  if (EvaluateSecondsText(cbDelay->currentText(), value)) SetDelay(value);
}

void TTriggerInputFrame::InputsUpdated(TInputItem* Item) {
  if (Item)
    RefreshRow(Item);
  else
    RebuildRows();
}

void TTriggerInputFrame::RefreshRow(TInputItem* Item) {
  const size_t i = size_t(Item->Index());
  // An item can be newer than the rows; it gets its controls with the next rebuild.
  if (i >= FLabels.size()) return;
  FLabels[i]->setEnabled(Item->Available());
  FLabels[i]->setText(Item->Name);
  // A source usable only on its own has a greyed name but a box that can still be ticked.
  FCheckBoxes[i]->setEnabled(Item->Available() || Item->AvailableSingle());
  // Setting the tick from code raises no clicked signal, so a refresh does not come back as a
  // user's change.
  FCheckBoxes[i]->setChecked(Item->Used());
  FButtons[i]->setIcon(KindIcon(Item->Kind()));
  FButtons[i]->setVisible(Item->Used() && Item->Kinds() != 0);
  pbMain->update();
}

void TTriggerInputFrame::ClearRows() {
  DeleteRowControls(FLabels);
  DeleteRowControls(FCheckBoxes);
  DeleteRowControls(FButtons);
}

// Replaces all row controls and then fits the panels, the minimum size and the painting to them.
// The three control lists grow together, so index i is the same item in each.
void TTriggerInputFrame::RebuildRows() {
  ClearRows();
  const QFontMetrics metrics = fontMetrics();
  // The name column is as wide as the longest name, but no narrower than the time-out panel.
  int a = std::max(Scale(90), pnlTimeOut->width());
  for (int i = 0; i < FInputCollection.Count(); ++i)
    a = std::max(a, metrics.horizontalAdvance(FInputCollection.Items(i)->Name));
  // Lines the panels' right edges up with the name column: with a scale of 1, a = 150 and a panel
  // 110 wide, x is 48 and the right edge 158.
  pnlTimeOut->move(a + Scale(8) - pnlTimeOut->width(), pnlTimeOut->y());
  pnlForceTrigger->move(pnlTimeOut->x(), pnlForceTrigger->y());
  const TPNGImageList* images = GetOwnDialogImages();
  const QSize imageSize = images ? QSize(images->Width(), images->Height()) : QSize(24, 24);
  for (int i = 0; i < FInputCollection.Count(); ++i) {
    TInputItem* item = FInputCollection.Items(i);
    auto* label = new QLabel(item->Name, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(Scale(10), BottomEdge(pnlForceTrigger) + Scale(10) + i * Scale(18), a, metrics.height() + 2);
    label->setEnabled(item->Available());
    auto* check = new QCheckBox(this);
    const int checkHeight = check->sizeHint().height();
    check->setGeometry(RightEdge(label) + Scale(5), label->y() - 2, std::max(checkHeight - 4, Scale(13)), checkHeight);
    check->setEnabled(item->Available() || item->AvailableSingle());
    check->setChecked(item->Used());
    // Captures the index instead of the item, and tests it on each click, since the collection may
    // have shrunk by then.
    connect(check, &QCheckBox::clicked, this, [this, i](bool checked) {
      if (i < FInputCollection.Count()) FInputCollection.Items(i)->SetUsed(checked);
    });
    auto* button = new QToolButton(this);
    button->setIconSize(imageSize);
    // Every second button is set 30 pixels to the right, because the buttons are taller than the
    // distance between rows and would otherwise overlap.
    button->setGeometry(RightEdge(check) + Scale(5) + (i % 2 ? 30 : 0), label->y() - 6, imageSize.width() + 6,
                        imageSize.height() + 6);
    button->setIcon(KindIcon(item->Kind()));
    button->setVisible(item->Used() && item->Kinds() != 0);
    connect(button, &QToolButton::clicked, this, [this, i] {
      if (OnInputKindClicked && i < FInputCollection.Count()) OnInputKindClicked(this, FInputCollection.Items(i));
    });
    // Children added to a parent that is already on screen stay hidden until shown. The button is
    // left out, as its visibility was set above.
    label->show();
    check->show();
    FLabels.push_back(label);
    FCheckBoxes.push_back(check);
    FButtons.push_back(button);
  }
  const int rows = FInputCollection.Count();
  // Places the delay panel 80 + 100 + 50 units right of the tick boxes, which are the gap to the
  // gate, its width and the arrow's lead-in. GateRect and DiagramLines use the same distances, so
  // they must change together. Vertically the panel is centred on the gate.
  if (rows > 0)
    pnlDelay->move(FCheckBoxes.front()->x() + Scale(80) + Scale(100) + Scale(50),
                   (pnlTimeOut->y() + BottomEdge(FCheckBoxes.back()) + Scale(10)) / 2 - pnlDelay->height() / 2);
  else
    pnlDelay->move(RightEdge(pnlTimeOut) + Scale(150), pnlTimeOut->y());
  // At most 20 rows count towards the minimum height. With a scale of 1 the force panel ends at
  // 126, so 3 rows need 126 + 10 + 54 + 10 = 200 pixels.
  const int minHeight = BottomEdge(pnlForceTrigger) + Scale(10) + std::min(rows, 20) * Scale(18) + Scale(10);
  // Leaves room for the arrow, which runs 20 units beyond a visible delay panel but stops at the
  // left edge of a hidden one.
  const int minWidth = IsDelaySupported() ? RightEdge(pnlDelay) + Scale(20) + Scale(5) : pnlDelay->x() + Scale(5);
  setMinimumSize(minWidth, minHeight);
  pbMain->update();
}

void TTriggerInputFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  pbMain->setGeometry(rect());
}

// Spans from the top of the time-out panel to just below the last tick box; a null rectangle
// without rows.
QRect TTriggerInputFrame::GateRect() const {
  if (FCheckBoxes.empty()) return QRect();
  const int left = FCheckBoxes.front()->x() + Scale(80);
  const int bottom = BottomEdge(FCheckBoxes.back()) + Scale(10);
  return QRect(left, pnlTimeOut->y(), Scale(100), bottom - pnlTimeOut->y());
}

// The order is fixed: time-out, force trigger, delay arrow, then one line per row. PaintDiagram
// picks out the arrow by its position.
std::vector<TTriggerDiagramLine> TTriggerInputFrame::DiagramLines() const {
  std::vector<TTriggerDiagramLine> lines;
  if (FCheckBoxes.empty()) return lines;
  const QRect gate = GateRect();
  // Lines run to the middle of the gate, whose white filling later hides their ends, so they meet
  // its outline whatever its curve.
  const int cx = gate.left() + gate.width() / 2;
  const auto toGate = [&](const QWidget* w, bool active) {
    lines.push_back({QPoint(RightEdge(w), MiddleY(w)), QPoint(cx, MiddleY(w)), active});
  };
  toGate(pnlTimeOut, FTimeOut >= 0);
  // With a time-out of 0 the trigger comes at once, so the force and source paths are drawn as
  // inactive.
  toGate(pnlForceTrigger, FTimeOut != 0);
  const int y = MiddleY(pnlDelay);
  // Starts at the gate's right side, 50 units before the delay panel, and passes beneath that
  // panel when it is shown.
  lines.push_back({QPoint(pnlDelay->x() - Scale(50), y),
                   QPoint(IsDelaySupported() ? RightEdge(pnlDelay) + Scale(20) : pnlDelay->x(), y), true});
  for (const QCheckBox* check : FCheckBoxes) toGate(check, FTimeOut != 0 && check->isChecked());
  return lines;
}

void TTriggerInputFrame::PaintDiagram(QPainter& Canvas) {
  const std::vector<TTriggerDiagramLine> lines = DiagramLines();
  if (lines.empty()) return;
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setBrush(Qt::NoBrush);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TTriggerDiagramLine& line = lines[i];
    Canvas.setPen(line.Active ? QPen(Qt::black, 3) : QPen(Qt::black, 1, Qt::DotLine));
    if (i == kDelayArrowLine)
      DrawArrowLine(Canvas, line.From, line.To, 6, false);
    else
      CanvasLine(Canvas, line.From, line.To);
  }
  // The gate has to be painted after the lines, so that its filling covers the parts that reach
  // inside it.
  Canvas.setPen(QPen(Qt::black, 1));
  Canvas.setBrush(Qt::white);
  const QRect gate = GateRect();
  DrawOrGate(Canvas, gate);
  QFont font = Canvas.font();
  font.setPointSize(12);
  font.setBold(true);
  Canvas.setFont(font);
  Canvas.drawText(gate, Qt::AlignCenter, UIString(KXID_OR));
}
