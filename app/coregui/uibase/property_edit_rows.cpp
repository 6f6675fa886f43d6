#include "coregui/uibase/property_edit_rows.h"

#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/routines/value_stepping.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <exception>

namespace {

QVariantList AllowedSet(IKxProperty* property) {
  QVariant v;
  if (!property || !TryGetItemAttributeValue(property, QStringLiteral("s"), v)) return {};
  return v.toList();
}

}  // namespace

TCustomEditRowFrame::TCustomEditRowFrame(QWidget* owner) : QWidget(owner) {
  FRow = new QHBoxLayout(this);
  FRow->setContentsMargins(0, 0, 0, 0);
  FCaption = new QLabel(this);
  FRow->addWidget(FCaption);
}

TCustomEditRowFrame::~TCustomEditRowFrame() {
  if (FItemEvents) FItemEvents->DisconnectAll();
}

void TCustomEditRowFrame::SetItem(IKxInterfaceItem* item) {
  FProperty = QueryAs<IKxProperty>(item);
  if (!FItemEvents) {
    FItemEvents = std::make_unique<TKxChangedEventSinkMulti>();
    FItemEvents->OnChangedHandler = [this](TKxChangedEventSinkMulti*, IInterface*) {
      setEnabled(FProperty && FProperty->GetEnabled());
      Refresh();
    };
  }
  FItemEvents->DisconnectAll();
  if (FProperty) FItemEvents->TryConnect(FProperty.get());
  FCaption->setText(item ? item->GetItemDisplayName() : QString());
  setEnabled(FProperty && FProperty->GetEnabled());
  Refresh();
}

int TCustomEditRowFrame::CaptionWidth() const { return FCaption->sizeHint().width(); }
void TCustomEditRowFrame::SetCaptionWidth(int width) { FCaption->setFixedWidth(width); }

void TCustomEditRowFrame::Apply(const QString& text) {
  if (!FProperty) return;
  // What the property refuses is not taken: the row shows the value it kept. No error leaves a
  // control's handler.
  try {
    SetPropertyFromUIString(FProperty.get(), text);
  } catch (const std::exception&) {
  }
  Refresh();
  if (OnChanged) OnChanged();
}

void TCustomEditRowFrame::ApplyValue(const QVariant& value) {
  if (!FProperty) return;
  try {
    FProperty->SetValue(value);
  } catch (const std::exception&) {
  }
  Refresh();
  if (OnChanged) OnChanged();
}

// ---- combo box ----

TKxPropertyEditRowFrameComboBox::TKxPropertyEditRowFrameComboBox(QWidget* owner)
    : TCustomEditRowFrame(owner), FCombo(new QComboBox(this)) {
  FCombo->setEditable(true);
  Row()->addWidget(FCombo, 1);
  connect(FCombo, &QComboBox::textActivated, this, [this](const QString& text) { Apply(text); });
}

void TKxPropertyEditRowFrameComboBox::Refresh() {
  const QSignalBlocker block(FCombo);
  FCombo->clear();
  if (!Property()) return;
  for (const QVariant& v : AllowedSet(Property())) FCombo->addItem(v.toString());
  FCombo->setCurrentText(PropertyToUIString(Property(), 0));
}

// ---- edit box with up/down buttons ----

TKxPropertyEditRowFrameEditBoxDownUp::TKxPropertyEditRowFrameEditBoxDownUp(QWidget* owner)
    : TCustomEditRowFrame(owner), FEdit(new QLineEdit(this)) {
  Row()->addWidget(FEdit, 1);
  for (int direction : {-1, 1}) {
    auto* button = new QToolButton(this);
    button->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
    Row()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, direction] { StepBy(direction); });
  }
  connect(FEdit, &QLineEdit::editingFinished, this, [this] { Apply(FEdit->text()); });
}

void TKxPropertyEditRowFrameEditBoxDownUp::Refresh() {
  FEdit->setText(Property() ? PropertyToUIString(Property(), 0) : QString());
}

void TKxPropertyEditRowFrameEditBoxDownUp::StepBy(int direction) {
  if (!Property()) return;
  const double value = Property()->GetValue().toDouble();
  const double next = StepAlgorithm == csaFixed ? value + direction * Step : Step125(value, direction > 0);
  Apply(QString::number(next, 'g', 15));
}

// ---- check box ----

TKxPropertyEditRowFrameCheckBox::TKxPropertyEditRowFrameCheckBox(QWidget* owner)
    : TCustomEditRowFrame(owner), FCheck(new QCheckBox(this)) {
  Row()->addWidget(FCheck, 1);
  connect(FCheck, &QCheckBox::toggled, this, [this](bool on) { ApplyValue(on); });
}

void TKxPropertyEditRowFrameCheckBox::Refresh() {
  const QSignalBlocker block(FCheck);
  FCheck->setChecked(Property() && Property()->GetValue().toBool());
}

void TKxPropertyEditRowFrameCheckBox::SetIsSub(bool value) { Row()->setContentsMargins(value ? 16 : 0, 0, 0, 0); }

// ---- button group ----

TKxPropertyEditRowFrameButtonGroup::TKxPropertyEditRowFrameButtonGroup(QWidget* owner)
    : TCustomEditRowFrame(owner), FButtons(new QButtonGroup(this)), FPanel(new QWidget(this)) {
  new QGridLayout(FPanel);
  Row()->addWidget(FPanel, 1);
  connect(FButtons, &QButtonGroup::idClicked, this, [this](int id) { ApplyValue(id); });
}

TKxPropertyEditRowFrameButtonGroup* TKxPropertyEditRowFrameButtonGroup::CreateControl(IKxInterfaceItem* item,
                                                                                      QWidget* parent,
                                                                                      int buttonsPerRow) {
  auto* row = new TKxPropertyEditRowFrameButtonGroup(parent);
  row->setObjectName(QStringLiteral("__frame_") + (item ? item->GetItemName() : QString()));
  row->FButtonsPerRow = buttonsPerRow;
  row->SetItem(item);
  return row;
}

void TKxPropertyEditRowFrameButtonGroup::Refresh() {
  if (!Property()) return;
  const PTypeInfo kind = Property()->GetKind();
  if (FButtons->buttons().isEmpty() && kind) {
    auto* grid = static_cast<QGridLayout*>(FPanel->layout());
    for (int32_t value = 0; value < int32_t(kind->EnumNames.size()); ++value) {
      auto* button = new QRadioButton(EnumValueToUIString(kind, uint32_t(value)), FPanel);
      FButtons->addButton(button, value);
      const int perRow = FButtonsPerRow > 0 ? FButtonsPerRow : 1 << 16;  // -1: one row
      grid->addWidget(button, value / perRow, value % perRow);
    }
  }
  if (QAbstractButton* current = FButtons->button(Property()->GetValue().toInt())) {
    const QSignalBlocker block(FButtons);
    current->setChecked(true);
  }
}

// ---- dual edit box ----

TKxPropertyEditRowFrameEditBoxDualDownUp::TKxPropertyEditRowFrameEditBoxDualDownUp(QWidget* owner)
    : TCustomEditRowFrame(owner), FLow(new QLineEdit(this)), FHigh(new QLineEdit(this)) {
  Row()->addWidget(FLow, 1);
  Row()->addWidget(FHigh, 1);
  for (QLineEdit* edit : {FLow, FHigh})
    connect(edit, &QLineEdit::editingFinished, this, [this] { Apply(RangeToText(FLow->text(), FHigh->text())); });
}

void TKxPropertyEditRowFrameEditBoxDualDownUp::Refresh() {
  QString low, high;
  if (Property()) PropertyRangeToTexts(Property(), low, high);
  FLow->setText(low);
  FHigh->setText(high);
}

TCustomEditRowFrame* CreateInterfaceItemEditRowFrame(IKxInterfaceItem* item, QWidget* owner) {
  const ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item);
  TCustomEditRowFrame* row;
  if (property && PropertyIsBoolean(property.get())) {
    auto* check = new TKxPropertyEditRowFrameCheckBox(owner);
    check->SetIsSub(PropertyControlIsSub(property.get()));
    row = check;
  } else if (property && PropertyIsEnumeration(property.get())) {
    row = new TKxPropertyEditRowFrameButtonGroup(owner);
  } else if (property && !AllowedSet(property.get()).isEmpty()) {
    row = new TKxPropertyEditRowFrameComboBox(owner);
  } else {
    row = new TKxPropertyEditRowFrameEditBoxDownUp(owner);
  }
  row->SetItem(item);
  return row;
}
