/*
 * Builds the widgets of the trigger properties editor and keeps them in step with FValues, which
 * holds the state. User input goes from a widget signal into a setter or step call on FValues;
 * display goes the other way, through OnShow into Show, which refreshes the one part it is given.
 * FFilling marks list changes made by the program so that they aren't taken for a user's choice.
 * ArrangeLabelColumn sets the columns from the widest label, LayoutMain follows the size of
 * pnlMain, and both end in ArrangeRows.
 */
#include "instrumentui/triggerframes/trigger_properties_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/own_dialog.h"
#include "instrumentui/triggerframes/trigger_kind_display.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

// Indexed by the level mode's code, so the order must follow the enum.
constexpr std::array<uint32_t, 2> kLevelModeTextIDs{KXID_RELATIVE, KXID_ABSOLUTE};
// Indexed by condition code from tcNone to tcOutside; the bit masks in FillConditions rely on the
// same numbering.
constexpr std::array<uint32_t, 5> kConditionTextIDs{KXID_NONE, KXID_SHORTER_THAN, KXID_LONGER_THAN, KXID_INSIDE,
                                                    KXID_OUTSIDE};

// The steppers are as tall as a row, which is why they are placed at the top of the panel while
// the lower edit is centred in it.
constexpr int kEditWidth = 66, kStepperSize = 23, kComboWidth = 112, kInverseWidth = 90;
constexpr int kEditHeight = 21, kRowHeight = 23;
constexpr int kLockWidth = 16;
constexpr int kTopHeight = 49, kRightWidth = 236, kMainMinWidth = 349, kSymbolMinHeight = 180;
constexpr int kRowLeft = 8;

void SetWhite(QWidget* w) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
}

}  // namespace

// Works in a fixed order: create the widgets, connect their signals, hook up OnShow, fill, then
// arrange. The outer layout places only the list, pnlMain and pnlRight; what lies inside those two
// panels has no layout and is positioned by hand.
TTriggerPropertiesFrame::TTriggerPropertiesFrame(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("TriggerPropertiesFrame"));
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  lvKind = new QListWidget(this);
  lvKind->setObjectName(QStringLiteral("lvKind"));
  lvKind->setSelectionMode(QAbstractItemView::SingleSelection);
  lvKind->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvKind->setIconSize(QSize(Scale(24), Scale(24)));
  layout->addWidget(lvKind);

  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setAutoFillBackground(true);
  pnlMain->setMinimumWidth(Scale(kMainMinWidth));
  // Only for its resize events, which stand in for the layout this panel doesn't have.
  pnlMain->installEventFilter(this);
  layout->addWidget(pnlMain, 1);

  pnlRight = new QWidget(this);
  pnlRight->setObjectName(QStringLiteral("pnlRight"));
  SetWhite(pnlRight);
  pnlRight->setFixedWidth(Scale(kRightWidth));
  imgExplanation = new QLabel(pnlRight);
  imgExplanation->setObjectName(QStringLiteral("imgExplanation"));
  imgExplanation->setScaledContents(true);
  imgExplanation->setMinimumWidth(Scale(210));
  imgExplanation->move(Scale(13), Scale(8));
  layout->addWidget(pnlRight);

  pnlTop = new QWidget(pnlMain);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  SetWhite(pnlTop);
  lblDescription = new QLabel(pnlTop);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setWordWrap(true);
  lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Made before the rows, which lie over it.
  pbSymbol = new QWidget(pnlMain);
  pbSymbol->setObjectName(QStringLiteral("pbSymbol"));
  pbSymbol->setMinimumHeight(kSymbolMinHeight);
  // A plain QWidget draws nothing of its own here, so its paint and double-click events are
  // handled in eventFilter.
  pbSymbol->installEventFilter(this);

  pnlLevelMode = CreateChoiceRow("LevelMode", lblLevelMode, cbLevelMode);
  Level1 = CreateRow("Level1", true, false);
  Level2 = CreateRow("Level2", true, false);
  Hysteresis1 = CreateRow("Hysteresis1", true, false);
  Hysteresis2 = CreateRow("Hysteresis2", true, false);
  // The two hysteresis level rows have no label. Their Label stays null, so code that runs over
  // all rows has to test it.
  HysteresisLevel1 = CreateRow("HysteresisLevel1", false, false);
  HysteresisLevel2 = CreateRow("HysteresisLevel2", false, false);
  pnlCondition = CreateChoiceRow("Condition", lblCondition, cbCondition);
  ConditionTime1 = CreateRow("ConditionTime1", true, true);
  ConditionTime2 = CreateRow("ConditionTime2", true, true);

  chkAutoLevel = new QCheckBox(UIString(KXID_AUTOMATIC), pnlMain);
  chkAutoLevel->setObjectName(QStringLiteral("chkAutoLevel"));
  chkAutoHysteresis = new QCheckBox(UIString(KXID_AUTOMATIC), pnlMain);
  chkAutoHysteresis->setObjectName(QStringLiteral("chkAutoHysteresis"));
  // Hidden until UpdateRowVisibility decides otherwise, like the lock button below.
  chkAutoLevel->hide();
  chkAutoHysteresis->hide();
  btnHysteresisLock = new QToolButton(pnlMain);
  btnHysteresisLock->setObjectName(QStringLiteral("btnHysteresisLock"));
  btnHysteresisLock->setCheckable(true);
  btnHysteresisLock->setAutoRaise(true);
  btnHysteresisLock->setIcon(GlyphLock());
  btnHysteresisLock->setFixedSize(Scale(kLockWidth), Scale(kRowHeight));
  btnHysteresisLock->hide();

  Level1.Label->setText(UIString(KXID_LEVEL_1003D5));
  Level2.Label->setText(UIString(KXID_LEVEL_2_1003D6));
  Hysteresis1.Label->setText(UIString(KXID_HYSTERESIS_10025C));
  Hysteresis2.Label->setText(UIString(KXID_HYSTERESIS_2_1003D7));
  lblCondition->setText(UIString(KXID_CONDITION_1003D8));
  lblLevelMode->setText(UIString(KXID_LEVEL_MODE));

  // Selection changes made by FillKinds and SelectKind arrive here too and are dropped by the
  // FFilling test. An empty selection leaves the kind as it is.
  connect(lvKind, &QListWidget::itemSelectionChanged, this, [this] {
    if (FFilling) return;
    const QList<QListWidgetItem*> selected = lvKind->selectedItems();
    if (!selected.isEmpty()) FValues.SetKind(TTriggerKind(selected.first()->data(Qt::UserRole).toInt()));
  });
  // The activated signal comes only from a choice by the user, not from setCurrentIndex or from
  // refilling the combo, so no FFilling test is needed here or for the condition.
  connect(cbLevelMode, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) FValues.SetLevelMode(TTriggerLevelMode(cbLevelMode->itemData(index).toInt()));
  });
  connect(cbCondition, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) FValues.SetCondition(TTriggerCondition(cbCondition->itemData(index).toInt()));
  });
  // The setter runs only if the text converts; otherwise FValues keeps its old value. The percent
  // and time versions below differ only in the conversion.
  const auto commitLevel = [this](QLineEdit* edit, void (TTriggerPropertiesValues::*set)(double)) {
    double value = 0;
    if (FValues.TextToLevel(edit->text(), value)) (FValues.*set)(value);
  };
  const auto commitPercent = [this](QLineEdit* edit, void (TTriggerPropertiesValues::*set)(double)) {
    double value = 0;
    if (FValues.TextToPercent(edit->text(), value)) (FValues.*set)(value);
  };
  const auto commitTime = [this](QLineEdit* edit, void (TTriggerPropertiesValues::*set)(double)) {
    double value = 0;
    if (FValues.TextToTime(edit->text(), value)) (FValues.*set)(value);
  };
  // Unlike the other commits, this one runs its setter inside an update bracket. The early return
  // stands before BeginUpdate, so a failed conversion can't leave the bracket open.
  const auto commitHysteresisLevel = [this](QLineEdit* edit, void (TTriggerPropertiesValues::*set)(double)) {
    double value = 0;
    if (!FValues.TextToLevel(edit->text(), value)) return;
    FValues.BeginUpdate();
    (FValues.*set)(value);
    FValues.EndUpdate();
  };
  using V = TTriggerPropertiesValues;
  // The commit helpers are locals of this constructor, so each connection captures a copy; a
  // reference would dangle once the constructor returns.
  ConnectEdit(Level1.Edit, [=, this] { commitLevel(Level1.Edit, &V::SetLevel); });
  ConnectEdit(Level2.Edit, [=, this] { commitLevel(Level2.Edit, &V::SetLevel2); });
  ConnectEdit(Hysteresis1.Edit, [=, this] { commitPercent(Hysteresis1.Edit, &V::SetHysteresis); });
  ConnectEdit(Hysteresis2.Edit, [=, this] { commitPercent(Hysteresis2.Edit, &V::SetHysteresis2); });
  ConnectEdit(HysteresisLevel1.Edit,
              [=, this] { commitHysteresisLevel(HysteresisLevel1.Edit, &V::SetHysteresisLevel); });
  ConnectEdit(HysteresisLevel2.Edit,
              [=, this] { commitHysteresisLevel(HysteresisLevel2.Edit, &V::SetHysteresisLevel2); });
  ConnectEdit(ConditionTime1.Edit, [=, this] { commitTime(ConditionTime1.Edit, &V::SetConditionTime); });
  ConnectEdit(ConditionTime2.Edit, [=, this] { commitTime(ConditionTime2.Edit, &V::SetConditionTime2); });
  // The first argument picks the value of a pair: 0 for the first row, 1 for the second.
  ConnectSteppers(Level1, [this](bool up) { FValues.StepLevel(0, up); });
  ConnectSteppers(Level2, [this](bool up) { FValues.StepLevel(1, up); });
  ConnectSteppers(Hysteresis1, [this](bool up) { FValues.StepHysteresis(0, up); });
  ConnectSteppers(Hysteresis2, [this](bool up) { FValues.StepHysteresis(1, up); });
  ConnectSteppers(HysteresisLevel1, [this](bool up) { FValues.StepHysteresisLevel(0, up); });
  ConnectSteppers(HysteresisLevel2, [this](bool up) { FValues.StepHysteresisLevel(1, up); });
  ConnectSteppers(ConditionTime1, [this](bool up) { FValues.StepConditionTime(0, up); });
  ConnectSteppers(ConditionTime2, [this](bool up) { FValues.StepConditionTime(1, up); });
  // Uses clicked, not toggled, so that the setChecked call in Show doesn't come back here as a
  // user's action.
  connect(btnHysteresisLock, &QToolButton::clicked, this, [this](bool down) { FValues.HysteresesLockToggled(down); });

  // Show uses the rows, the list and the combos without null checks, so it may be hooked up only
  // after all of them exist.
  FValues.OnShow = [this](TTriggerShown what) { Show(what); };
  UpdateConditionTimeLabels();
  FValues.ShowFirstTime();
  // Comes after every label has its text, since the column is as wide as the widest label.
  ArrangeLabelColumn();
}

// FValues, being a member, is destroyed before the QWidget base deletes the children. An edit or
// list that signalled in between would run a handler on the dead object, so the callbacks are
// cleared, the list handler is muted through FFilling and the edits are disconnected first.
TTriggerPropertiesFrame::~TTriggerPropertiesFrame() {
  // The children go after this: their signals must reach nothing of it.
  FValues.OnShow = nullptr;
  FValues.OnChanged = nullptr;
  FFilling = true;
  // A focused edit reports its editing finished while the widget base deletes it.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->disconnect(this);
}

// Creates the widgets and gives them sizes but no positions; ArrangeLabelColumn sets those. Label
// and Inverse stay null unless asked for. The returned struct only points to the widgets, which
// belong to their Qt parents.
TTriggerValueRow TTriggerPropertiesFrame::CreateRow(const char* name, bool hasLabel, bool hasInverse) {
  const QString n = QString::fromLatin1(name);
  TTriggerValueRow row;
  row.Panel = new QWidget(pnlMain);
  row.Panel->setObjectName(QStringLiteral("pnl") + n);
  row.Panel->setFixedHeight(Scale(kRowHeight));
  if (hasLabel) {
    row.Label = new QLabel(row.Panel);
    row.Label->setObjectName(QStringLiteral("lbl") + n);
  }
  row.Edit = new QLineEdit(row.Panel);
  row.Edit->setObjectName(QStringLiteral("edt") + n);
  row.Edit->setFixedSize(Scale(kEditWidth), Scale(kEditHeight));
  row.Down = new QToolButton(row.Panel);
  row.Down->setObjectName(QStringLiteral("btn") + n + QStringLiteral("Down"));
  row.Down->setIcon(GlyphDown());
  row.Down->setFixedSize(Scale(kStepperSize), Scale(kStepperSize));
  row.Up = new QToolButton(row.Panel);
  row.Up->setObjectName(QStringLiteral("btn") + n + QStringLiteral("Up"));
  row.Up->setIcon(GlyphUp());
  row.Up->setFixedSize(Scale(kStepperSize), Scale(kStepperSize));
  if (hasInverse) {
    row.Inverse = new QLabel(row.Panel);
    // The digit is kept at the end: ConditionTime1 becomes lblConditionTimeInv1.
    row.Inverse->setObjectName(QStringLiteral("lbl") + n.chopped(1) + QStringLiteral("Inv") + n.right(1));
    row.Inverse->setFixedWidth(Scale(kInverseWidth));
  }
  return row;
}

// Hands the label and combo back through the reference parameters and returns their panel. The
// panel starts hidden and is shown by the fill method once there is something to choose.
QWidget* TTriggerPropertiesFrame::CreateChoiceRow(const char* name, QLabel*& label, QComboBox*& combo) {
  const QString n = QString::fromLatin1(name);
  auto* panel = new QWidget(pnlMain);
  panel->setObjectName(QStringLiteral("pnl") + n);
  panel->setFixedHeight(Scale(kRowHeight));
  label = new QLabel(panel);
  label->setObjectName(QStringLiteral("lbl") + n);
  combo = new QComboBox(panel);
  combo->setObjectName(QStringLiteral("cb") + n);
  combo->setFixedWidth(Scale(kComboWidth));
  panel->hide();
  return panel;
}

void TTriggerPropertiesFrame::ConnectEdit(QLineEdit* edit, std::function<void()> commit) {
  // Enter commits exactly as leaving the edit does.
  connect(edit, &QLineEdit::editingFinished, this, std::move(commit));
}

// Both lambdas hold their own copy of step, and row is read only while connecting, so neither
// argument has to outlive this call.
void TTriggerPropertiesFrame::ConnectSteppers(const TTriggerValueRow& row, std::function<void(bool up)> step) {
  connect(row.Up, &QToolButton::clicked, this, [step] { step(true); });
  connect(row.Down, &QToolButton::clicked, this, [step] { step(false); });
}

int TTriggerPropertiesFrame::Scale(int n) const { return ScaleForDpi(n); }

// Copies one part of FValues to the screen. Setting an edit's text doesn't emit editingFinished,
// so a refresh isn't committed back as input.
void TTriggerPropertiesFrame::Show(TTriggerShown what) {
  const TTriggerPropertiesValues& v = FValues;
  switch (what) {
    case TTriggerShown::Level1: Level1.Edit->setText(v.LevelToText(v.Level())); break;
    case TTriggerShown::Level2: Level2.Edit->setText(v.LevelToText(v.Level2())); break;
    case TTriggerShown::Hysteresis1: Hysteresis1.Edit->setText(v.PercentToText(v.Hysteresis())); break;
    case TTriggerShown::Hysteresis2: Hysteresis2.Edit->setText(v.PercentToText(v.Hysteresis2())); break;
    case TTriggerShown::HysteresisLevel1: HysteresisLevel1.Edit->setText(v.LevelToText(v.HysteresisLevel())); break;
    case TTriggerShown::HysteresisLevel2: HysteresisLevel2.Edit->setText(v.LevelToText(v.HysteresisLevel2())); break;
    case TTriggerShown::ConditionTime1:
      // The time and its frequency are two views of one value and must be refreshed together.
      ConditionTime1.Edit->setText(v.TimeToText(v.ConditionTime()));
      ConditionTime1.Inverse->setText(v.FrequencyText(v.ConditionTime()));
      break;
    case TTriggerShown::ConditionTime2:
      ConditionTime2.Edit->setText(v.TimeToText(v.ConditionTime2()));
      ConditionTime2.Inverse->setText(v.FrequencyText(v.ConditionTime2()));
      break;
    case TTriggerShown::KindSelection: SelectKind(); break;
    case TTriggerShown::KindList: FillKinds(); break;
    case TTriggerShown::LevelModeList: FillLevelModes(); break;
    case TTriggerShown::LevelModeSelection: SelectComboData(cbLevelMode, v.LevelMode()); break;
    case TTriggerShown::ConditionList: FillConditions(); break;
    case TTriggerShown::ConditionSelection: SelectComboData(cbCondition, v.Condition()); break;
    case TTriggerShown::ConditionTimeLabels: UpdateConditionTimeLabels(); break;
    case TTriggerShown::HysteresesLock: btnHysteresisLock->setChecked(v.HysteresesSymmetrical()); break;
    case TTriggerShown::Explanation: UpdateExplanation(); break;
    case TTriggerShown::SymbolConstraints: UpdateSymbolConstraints(); break;
    case TTriggerShown::RowPlaces: ArrangeRows(); break;
    case TTriggerShown::RowVisibility: UpdateRowVisibility(); break;
    case TTriggerShown::Symbol: pbSymbol->update(); break;
  }
}

// Rebuilds the list from the kinds on offer. FFilling covers the whole rebuild, because clearing
// and selecting change the selection and would otherwise call SetKind halfway through.
void TTriggerPropertiesFrame::FillKinds() {
  FFilling = true;
  lvKind->clear();
  // clear() deletes the items, so the old pointers must go as well. Kinds that aren't offered keep
  // null, which SelectKind relies on.
  FListItems.fill(nullptr);
  TPNGImageList* images = GetOwnDialogImages();
  for (const TTriggerKindDisplay& entry : kTriggerKindDisplayOrder) {
    if (!KindInSet(FValues.Kinds(), entry.Kind)) continue;
    auto* item = new QListWidgetItem(UIString(entry.TextID), lvKind);
    // Kinds with image index -1, or with one beyond the loaded images, are listed with their text
    // alone.
    if (entry.ImageIndex >= 0 && entry.ImageIndex < images->Count())
      item->setIcon(QIcon(QPixmap::fromImage(images->Image(entry.ImageIndex))));
    item->setData(Qt::UserRole, int(entry.Kind));
    // Indexed by kind code, not by list row, since rows shift when kinds are left out.
    FListItems[entry.Kind] = item;
    if (entry.Kind == FValues.Kind()) item->setSelected(true);
  }
  FFilling = false;
  // At 96 dots per inch a content width of 150 gives 158, while 100 gives 108 and is raised to
  // 120.
  lvKind->setFixedWidth(std::max(lvKind->sizeHintForColumn(0) + Scale(8), Scale(120)));
}

// If the current kind isn't on offer it has no item, and the list's selection is left untouched.
void TTriggerPropertiesFrame::SelectKind() {
  QListWidgetItem* item = FListItems[FValues.Kind()];
  if (!item) return;
  FFilling = true;
  lvKind->setCurrentItem(item);
  item->setSelected(true);
  FFilling = false;
  lvKind->scrollToItem(item);
}

// Bit n of the mask offers the mode with code n. An empty mask hides the row.
void TTriggerPropertiesFrame::FillLevelModes() {
  const TTriggerLevelModes modes = FValues.LevelModes();
  pnlLevelMode->setVisible(modes != 0);
  cbLevelMode->setVisible(modes != 0);
  cbLevelMode->clear();
  for (const TTriggerLevelMode mode : {tlmRelative, tlmAbsolute})
    if ((modes >> mode) & 1u) cbLevelMode->addItem(UIString(kLevelModeTextIDs[mode]), int(mode));
  // Selects by stored code, not by position: if only tlmAbsolute is offered, it stands at index 0.
  SelectComboData(cbLevelMode, FValues.LevelMode());
}

void TTriggerPropertiesFrame::FillConditions() {
  const TTriggerConditions conditions = FValues.Conditions();
  cbCondition->setVisible(conditions != 0);
  cbCondition->clear();
  for (int code = tcNone; code <= tcOutside; ++code)
    if ((conditions >> code) & 1u) cbCondition->addItem(UIString(kConditionTextIDs[code]), code);
  SelectComboData(cbCondition, FValues.Condition());
  pnlCondition->setVisible(conditions != 0);
  // Rows depend on the conditions offered, not on the one selected. Codes 1 to 4 need a time, and
  // codes 3 and 4 a second one: a mask of 0b00111 shows only the first time row, and adding code 3
  // shows both.
  const bool anyTime = conditions & 0b11110;
  ConditionTime1.Panel->setVisible(anyTime);
  ConditionTime2.Panel->setVisible(conditions & 0b11000);
}

void TTriggerPropertiesFrame::SelectComboData(QComboBox* combo, int value) {
  // findData gives -1 for a value that isn't in the combo, which leaves the combo without a
  // selection.
  combo->setCurrentIndex(combo->findData(value));
}

// Covers the value rows, lock and checkboxes only; the level mode, condition and time rows are
// shown or hidden by their fill methods.
void TTriggerPropertiesFrame::UpdateRowVisibility() {
  const TTriggerRowVisibility rows = FValues.RowVisibility();
  Level1.Panel->setVisible(rows.Level1);
  Level2.Panel->setVisible(rows.Level2);
  Hysteresis1.Panel->setVisible(rows.Hysteresis1);
  HysteresisLevel1.Panel->setVisible(rows.HysteresisLevel1());
  Hysteresis2.Panel->setVisible(rows.Hysteresis2);
  HysteresisLevel2.Panel->setVisible(rows.HysteresisLevel2());
  btnHysteresisLock->setVisible(rows.HysteresisLock);
  chkAutoLevel->setVisible(rows.AutoLevel);
  chkAutoHysteresis->setVisible(rows.AutoHysteresis);
}

void TTriggerPropertiesFrame::UpdateConditionTimeLabels() {
  ConditionTime1.Label->setText(UIString(KXID_TIME) + FValues.ConditionTimeSuffix(0));
  ConditionTime2.Label->setText(UIString(KXID_TIME_2) + FValues.ConditionTimeSuffix(1));
  // No layout manages these labels, so they keep their old width unless resized after a text
  // change.
  ConditionTime1.Label->adjustSize();
  ConditionTime2.Label->adjustSize();
}

// Sets the horizontal places of all rows so that their edits share one column. It can be run again
// at any time, since the left edge is taken from the first label, which is then moved to where it
// already stands.
void TTriggerPropertiesFrame::ArrangeLabelColumn() {
  const std::array<QLabel*, 8> labels{lblLevelMode,      Level1.Label, Level2.Label,         Hysteresis1.Label,
                                      Hysteresis2.Label, lblCondition, ConditionTime1.Label, ConditionTime2.Label};
  int w = 0;
  for (QLabel* label : labels) {
    label->adjustSize();
    w = std::max(w, label->width());
  }
  const int labelLeft = Level1.Label->x();
  // With a widest label of 80 at 96 dots per inch and labels at 0, the edits start at 80 + 10 + 16
  // = 106, the steppers at 172 and 195, and the row ends at 218. A frequency label then takes 222
  // to 312.
  const int editLeft = labelLeft + w + Scale(10) + btnHysteresisLock->width();
  const int editWidth = Scale(kEditWidth), stepper = Scale(kStepperSize);
  const auto placeValueRow = [&](const TTriggerValueRow& row) {
    const int editTop = (row.Panel->height() - row.Edit->height()) / 2;
    row.Edit->move(editLeft, editTop);
    row.Down->move(editLeft + editWidth, 0);
    row.Up->move(editLeft + editWidth + stepper, 0);
    int right = editLeft + editWidth + 2 * stepper;
    if (row.Inverse) {
      row.Inverse->move(right + Scale(4), (row.Panel->height() - row.Inverse->sizeHint().height()) / 2);
      right += Scale(4) + row.Inverse->width();
    }
    if (row.Label) row.Label->move(labelLeft, (row.Panel->height() - row.Label->height()) / 2);
    // The panel keeps its y; only left edge and width are decided here.
    row.Panel->setGeometry(Scale(kRowLeft), row.Panel->y(), right, row.Panel->height());
  };
  for (const TTriggerValueRow* row : {&Level1, &Level2, &Hysteresis1, &HysteresisLevel1, &Hysteresis2,
                                      &HysteresisLevel2, &ConditionTime1, &ConditionTime2})
    placeValueRow(*row);
  for (const auto& [panel, label, combo] :
       {std::tuple{pnlCondition, lblCondition, cbCondition}, std::tuple{pnlLevelMode, lblLevelMode, cbLevelMode}}) {
    combo->move(editLeft, (panel->height() - combo->sizeHint().height()) / 2);
    label->move(labelLeft, (panel->height() - label->height()) / 2);
    panel->setGeometry(Scale(kRowLeft), panel->y(), editLeft + combo->width(), panel->height());
  }
  // The checkboxes and the lock are children of pnlMain, not of a row panel, so the panel's x has
  // to be added to positions within the row.
  const int autoLeft = Level1.Panel->x() + w + Scale(10);
  chkAutoLevel->move(autoLeft, chkAutoLevel->y());
  chkAutoHysteresis->move(autoLeft, chkAutoHysteresis->y());
  // Centres the lock in the gap between label and edit: with edits at 106 in a panel at 8, it
  // stands at 8 + 106 - 5 - 16 = 93 and ends 5 before the edit.
  btnHysteresisLock->move(Level1.Panel->x() + Level1.Edit->x() - Scale(10) / 2 - btnHysteresisLock->width(),
                          btnHysteresisLock->y());
  // QRect::right() is the last pixel inside, hence the + 1. A level row 218 wide at x 8 ends at
  // 226, and the reserve of 99 makes 325, so pnlMain keeps its minimum of 349; a label column more
  // than 24 wider pushes it up.
  pbSymbol->setMinimumWidth(Level1.Panel->geometry().right() + 1 + Scale(40) + Scale(20) + 5 * Scale(3) + Scale(20) +
                            Scale(4));
  pnlMain->setMinimumWidth(std::max(Scale(kMainMinWidth), pbSymbol->minimumWidth()));
  ArrangeRows();
}

void TTriggerPropertiesFrame::LayoutMain() {
  const int topHeight = Scale(kTopHeight);
  pnlTop->setGeometry(0, 0, pnlMain->width(), topHeight);
  lblDescription->setGeometry(Scale(6), Scale(4), pnlMain->width() - Scale(12), topHeight - Scale(8));
  // The symbol keeps its minimum height in a low window: with 200 pixels in all and 49 for the
  // top, 151 remain, yet it gets 180 and runs past the lower edge.
  pbSymbol->setGeometry(0, topHeight, pnlMain->width(),
                        std::max(pnlMain->height() - topHeight, pbSymbol->minimumHeight()));
  ArrangeRows();
}

// Puts the row's middle at about y: an edit 21 high moves the panel up by 10. The x set by
// ArrangeLabelColumn stays.
void TTriggerPropertiesFrame::PlaceRow(QWidget* panel, int y, const QLineEdit* edit) {
  panel->move(panel->x(), y - edit->height() / 2);
}

// A resize is acted on and passed along. Paint and double-click of the symbol end here with true,
// so the widget's own handlers don't run.
bool TTriggerPropertiesFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlMain && event->type() == QEvent::Resize) {
    LayoutMain();
  } else if (watched == pbSymbol && event->type() == QEvent::Paint) {
    // Painting on another widget works here because the filter runs during that widget's own paint
    // event.
    QPainter canvas(pbSymbol);
    PaintSymbol(canvas);
    return true;
  } else if (watched == pbSymbol && event->type() == QEvent::MouseButtonDblClick) {
    SymbolDoubleClicked(static_cast<QMouseEvent*>(event)->position().toPoint());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TTriggerPropertiesFrame::event(QEvent* event) {
  // A new pixel density: the label column and the rows are placed again.
  if (event->type() == QEvent::ScreenChangeInternal) ArrangeLabelColumn();
  // The event still goes to QWidget, which needs it for its own handling.
  return QWidget::event(event);
}
