/*
 * Lays out and colours a row made of a caption, a segment display and a unit label. Sizes are
 * settled once, in a call queued by the first show; until then FCreated is false and the setters
 * store their values without placing the controls. After that, changes to the texts, the digit
 * count or the row's size place the controls again from right to left. The minimum width follows
 * from the same parts, and a changed unit width is reported to the owner.
 */
#include "generator/generator_property_row.h"

#include "generator/round_label.h"
#include "objectmodel/values/units.h"
#include "ui/up_down_segment_display.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace {

// kRowEdge stays free at the right and below the caption and the display, kRowUnitBottom below the
// unit.
constexpr int kRowEdge = 8, kRowUnitBottom = 3, kRowDigitSpace = 6;

TLCDColors OceanColors() {
  TGeneratorDisplaySettings ocean;
  AssignScheme(&ocean, QStringLiteral("Ocean"));
  return ocean.LCDColors();
}

bool SameLCDColors(const TLCDColors& a, const TLCDColors& b) {
  return a.BackGround == b.BackGround && a.On == b.On && a.Half == b.Half && a.Off == b.Off;
}

// A unit that starts with the degree sign shows the ring above, which sits at the unit's height
// in the large unit font.
QString RowUnitText(const QString& unit) {
  QString text = UnitToUIString(unit);
  if (text.startsWith(QChar(0x00B0))) text[0] = QChar(0x02DA);
  return text;
}

}  // namespace

TGeneratorPropertyRow::TGeneratorPropertyRow(QWidget* parent)
    : QWidget(parent),
      FDescriptionLabel(new TRoundLabel(this)),
      FDisplay(new TUpDownSegmentDisplay(this)),
      FUnitLabel(new QLabel(this)) {
  // Without this the window colour set by ApplyColors would not be painted.
  setAutoFillBackground(true);
  QFont description = font();
  description.setPointSize(8);
  description.setBold(true);
  FDescriptionLabel->setFont(description);
  FDescriptionLabel->move(0, FDescriptionLabel->y());
  // Goes through the virtual method, so a derived row can give the click another meaning.
  FDescriptionLabel->SetOnClick([this] { DescriptionClick(); });

  FDisplay->move(FDisplay->x(), FBorderTopSize);
  FDisplay->SetSpace(kRowDigitSpace);
  FDisplay->SetGroupSpace(kRowDigitSpace);
  FDisplay->OnDigitCountChanged = [this](TSegmentDisplay*) {
    // Before the first layout there is no final height to compute a width from;
    // LayoutAfterCreation catches up.
    if (!FCreated) return;
    // The new width must be set first, as PlaceControls positions the display by it.
    FDisplay->resize(DisplayWidth(), FDisplay->height());
    PlaceControls();
    UpdateMinimumWidth();
  };

  QFont unit = font();
  unit.setPointSize(18);
  FUnitLabel->setFont(unit);
  FUnitLabel->setAttribute(Qt::WA_TranslucentBackground);
  UpdateUnitText();
  FLCDColors = OceanColors();
  ApplyColors();
}

void TGeneratorPropertyRow::SetUnit(const QString& value) {
  if (UnitsEqual(value, FUnit)) return;
  FUnit = value;
  UpdateUnitText();
}

void TGeneratorPropertyRow::SetUnitPrefix(const QString& value) {
  if (value == FUnitPrefix) return;
  FUnitPrefix = value;
  UpdateUnitText();
}

void TGeneratorPropertyRow::SetUnitPrefixPossible(bool value) {
  if (value == FUnitPrefixPossible) return;
  FUnitPrefixPossible = value;
  UpdateUnitText();
}

void TGeneratorPropertyRow::SetUnitWidthMin(int value) {
  if (value == FUnitWidthMin) return;
  FUnitWidthMin = value;
  if (FCreated) PlaceControls();
  UpdateMinimumWidth();
}

QString TGeneratorPropertyRow::Description() const { return FDescriptionLabel->Caption(); }

void TGeneratorPropertyRow::SetDescription(const QString& value) {
  FDescriptionLabel->SetCaption(value);
  if (FCreated) PlaceControls();
  UpdateMinimumWidth();
}

void TGeneratorPropertyRow::SetLCDColors(const TLCDColors& value) {
  if (SameLCDColors(value, FLCDColors)) return;
  FLCDColors = value;
  ApplyColors();
}

// A digit is half the height plus 1 wide. Height 40, five digits with two decimals and both spaces
// 6 give 5 * 21 + 4 * 6 + 1 * 6 = 135.
int TGeneratorPropertyRow::DisplayWidth() const {
  const int32_t digits = FDisplay->DigitCount(), decimals = FDisplay->DecimalCount();
  int32_t groups = 0;
  if (FDisplay->Style() == csNumbersOnly && FDisplay->GroupSpace() > 0) {
    // Integer digits get a gap per three, counted from the decimal point: four digits give (4 - 1)
    // / 3 = 1, three give 0. Decimals add one gap at the point and one after each three that more
    // digits follow, so four decimals give 2.
    groups = std::max(0, (digits - decimals - 1) / 3);
    if (decimals > 0) groups += (decimals - 1) / 3 + 1;
  }
  return digits * (FDisplay->height() / 2 + 1) + std::max(0, digits - 1) * FDisplay->Space() +
         groups * FDisplay->GroupSpace();
}

void TGeneratorPropertyRow::setVisible(bool visible) {
  const bool was = isVisible();
  QWidget::setVisible(visible);
  // Compares what is really on screen: a row shown inside a hidden parent stays invisible and
  // reports nothing.
  if (OnVisibleChanged && was != isVisible()) OnVisibleChanged(this);
}

void TGeneratorPropertyRow::DescriptionClick() {
  if (isEnabled() && OnDescriptionClick) OnDescriptionClick(this);
}

void TGeneratorPropertyRow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The sizes hold only once the window is shown and laid out: the layout runs after that.
  if (FCreated || FLayoutQueued) return;
  // Keeps a row that is hidden and shown again before the event loop runs from queuing a second
  // layout.
  FLayoutQueued = true;
  QMetaObject::invokeMethod(this, &TGeneratorPropertyRow::LayoutAfterCreation, Qt::QueuedConnection);
}

void TGeneratorPropertyRow::LayoutAfterCreation() {
  if (FCreated) return;
  FCreated = true;
  // The height comes first because DisplayWidth derives from it. A row of 60 with a top border of
  // 4 leaves 60 - 4 - 8 = 48; the lower limit of 1 covers rows too low for the borders.
  FDisplay->resize(FDisplay->width(), std::max(1, height() - FBorderTopSize - kRowEdge));
  FDisplay->resize(DisplayWidth(), FDisplay->height());
  UpdateMinimumWidth();
  PlaceControls();
}

void TGeneratorPropertyRow::PlaceControls() {
  FDescriptionLabel->move(0, height() - FDescriptionLabel->height() - kRowEdge);
  FUnitLabel->adjustSize();
  // The wider of the minimum and the label counts. In a row of 400 with a minimum of 50 and a
  // label of 30 the unit starts at 400 - 50 - 8 = 342, and a display of 135 with space 6 starts at
  // 201.
  const int unitLeft = width() - std::max(FUnitWidthMin, FUnitLabel->width()) - kRowEdge;
  FUnitLabel->move(unitLeft, height() - FUnitLabel->height() - kRowUnitBottom);
  FDisplay->move(unitLeft - FDisplay->width() - FDisplay->Space(), FBorderTopSize);
}

void TGeneratorPropertyRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FCreated) PlaceControls();
}

void TGeneratorPropertyRow::UpdateMinimumWidth() {
  setMinimumWidth(FDescriptionLabel->width() + DisplayWidth() + 3 * FDisplay->Space() +
                  std::max(FUnitWidthMin, FUnitLabel->width()) + kRowEdge);
}

void TGeneratorPropertyRow::UpdateUnitText() {
  const QString unit = RowUnitText(FUnit);
  FUnitLabel->setText(FUnitPrefix + unit);
  FUnitLabel->adjustSize();
  // Room is measured with an "M" wherever a prefix may appear, so the width does not jump as
  // prefixes come and go. A wider present text still wins.
  const QString room = UnitPrefixPossible() ? QStringLiteral("M") + unit : unit;
  const int width = std::max(FUnitLabel->fontMetrics().horizontalAdvance(room), FUnitLabel->width());
  if (FCreated) PlaceControls();
  if (width == FUnitWidth) return;
  // Stored before the callback, so a handler that reads UnitWidth gets the new value.
  FUnitWidth = width;
  if (OnUnitWidthChanged) OnUnitWidthChanged(this);
  UpdateMinimumWidth();
}

void TGeneratorPropertyRow::ApplyColors() {
  // A disabled row uses the half-lit colour for caption and unit. The caption is drawn inverted,
  // background colour on a lit tag.
  const TColor lit = isEnabled() ? FLCDColors.On : FLCDColors.Half;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(FLCDColors.BackGround));
  setPalette(palette);
  FDescriptionLabel->SetFontColor(FLCDColors.BackGround);
  FDescriptionLabel->SetColor(lit);
  FDisplay->SetColor(FLCDColors.BackGround);
  FDisplay->SetOnColor(FLCDColors.On);
  FDisplay->SetOffColor(FLCDColors.Off);
  FDisplay->SetHalfColor(FLCDColors.Half);
  QPalette unit = FUnitLabel->palette();
  unit.setColor(QPalette::WindowText, ToQColor(lit));
  unit.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(lit));
  FUnitLabel->setPalette(unit);
}

void TGeneratorPropertyRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt also sends this event when a parent is enabled or disabled, so the colours follow that as
  // well.
  if (event->type() == QEvent::EnabledChange) ApplyColors();
}
