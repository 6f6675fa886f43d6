/*
 * Puts drop-down lists and up/down buttons for bandwidth, range and coupling on the toolbars and
 * ties them to the next settings. One item can have a widget on several toolbars, so it keeps a
 * list of the boxes that are ready and applies each change to all of them; changes that arrive
 * while no box is ready wait in FPendingNextChanges. List entries carry an object number as item
 * data, not the setting's value. A user's choice goes through Choose, which turns that number back
 * into a value and writes it. The up/down items keep no list and look for the neighbouring value
 * at each step.
 */
#include "toolbars/scope_list_items.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/kx_toolbar_combo_box.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"
#include "toolbars/scope_label_items.h"
#include "toolbars/up_down_button.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolBar>

#include <array>
#include <bit>

namespace ss = scope_setting;

namespace {

constexpr int kListImage = 116, kUpDownImage = 119;
constexpr int kBoxStartWidth = 60, kBoxDropDownCount = 15, kBoxTextMargin = 25, kCouplingBoxMargin = 22;
constexpr int kCouplingCount = 5;
// Indexed by the coupling's bit number, so the order must match the bits and the length
// kCouplingCount: bit 0 draws image 113, bit 4 image 114.
constexpr std::array<int, kCouplingCount> kCouplingImages = {113, 110, 112, 108, 114};

constexpr TSettingMask Bits(std::initializer_list<TSettingIndex> settings) {
  TSettingMask mask = 0;
  for (TSettingIndex s : settings) mask |= SettingBit(s);
  return mask;
}

// Asks for the present access and so serves the enabled state; the native variant below serves the
// visibility.
bool ReadsAndWrites(const TFollowedSettings& next, TSettingIndex setting) {
  return next.CanRead(setting) && next.CanWrite(setting);
}

bool NativelyReadsAndWrites(const TFollowedSettings& next, TSettingIndex setting) {
  return next.NativeReadable(setting) && next.NativeWritable(setting);
}

// Choosing a range needs the current range, the table and its count to be readable, but only the
// range itself to be writable. The flag selects between native and present access.
bool RangesReadable(const TFollowedSettings& next, bool native) {
  for (TSettingIndex s : {ss::Range, ss::Ranges, ss::RangeCount})
    if (!(native ? next.NativeReadable(s) : next.CanRead(s))) return false;
  return native ? next.NativeWritable(ss::Range) : next.CanWrite(ss::Range);
}

// Searches by item data because rows and object numbers differ: the bandwidth and range lists are
// filled from the highest number down. Without a match the selection stays as it is.
void SelectListObject(TKxSpTBXComboBox& box, int64_t object) {
  for (int entry = 0; entry < box.count(); ++entry)
    if (box.itemData(entry).toLongLong() == object) {
      box.setCurrentIndex(entry);
      return;
    }
}

// The entry whose object equals the entry index at which the list holds the current value.
void SelectCurrent(const TFollowedSettings& next, TKxSpTBXComboBox& box, TSettingIndex list, int64_t first,
                   int64_t count, int64_t current) {
  // The parameter first is the settings index of object 0: 1 for bandwidths, whose entries count
  // from 1, and 0 for ranges. A bandwidth found at index 3 thus selects the entry with object 2. A
  // failed read ends the search and leaves the selection alone.
  for (int64_t i = 0; i < count; ++i) {
    int64_t value = 0;
    if (!next.Read(list, value, i + first)) return;
    if (value == current) {
      SelectListObject(box, i);
      return;
    }
  }
}

// Draws the coupling's image from the item data; the item's text does not appear in the popup.
class TCouplingImagesDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    if (option.state & QStyle::State_Selected) {
      painter->setPen(option.palette.color(QPalette::Highlight));
      // The outline of a one-pixel pen reaches one pixel past the rectangle's width and height, so
      // the size is reduced to keep it inside the item.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    // Either the view or the single item can be disabled; both must be enabled for the normal
    // image.
    const bool enabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
    DrawCouplingImage(*painter, option.rect.topLeft(), index.data(Qt::UserRole).toLongLong(), enabled);
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    const TImageList& images = CouplingImages();
    return {images.Width() + 2, images.Height() + 2};
  }

  // Shared by the popup and the closed box so that both draw a coupling alike. A number without an
  // image draws nothing.
  static void DrawCouplingImage(QPainter& painter, QPoint at, int64_t coupling, bool enabled) {
    const int index = CouplingImageIndex(coupling);
    const TImageList& images = CouplingImages();
    if (index < 0 || index >= images.Count()) return;
    if (enabled) {
      painter.drawImage(at, images.Image(index));
    } else {
      // QIcon derives the greyed picture from the normal one, so the image list needs no disabled
      // images.
      painter.drawPixmap(
          at, QIcon(QPixmap::fromImage(images.Image(index))).pixmap(images.Width(), images.Height(), QIcon::Disabled));
    }
  }
};

// Draws the selected coupling's image in place of a text.
class TCouplingComboBox : public TKxSpTBXComboBox {
 public:
  explicit TCouplingComboBox(QWidget* parent) : TKxSpTBXComboBox(parent) {
    setItemDelegate(new TCouplingImagesDelegate(this));
  }

 protected:
  // The style draws just the frame and the arrow. The label element is not drawn, because the
  // entry's text is merely the coupling's bit number; the image takes its place, centred
  // vertically in the edit field.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const TImageList& images = CouplingImages();
    const QPoint at(field.left(), field.top() + (field.height() - images.Height()) / 2);
    TCouplingImagesDelegate::DrawCouplingImage(painter, at, currentData().toLongLong(), isEnabled());
  }
};

}  // namespace

const TImageList& CouplingImages() {
  const int size = ScaleImageSize(16);
  return *TGlobalImageLists::GetImageList(size, size);
}

// Takes a bit number, not a mask: 4 gives image 114, while the mask 16 is out of range and gives
// -1.
int CouplingImageIndex(int64_t coupling) {
  return coupling >= 0 && coupling < kCouplingCount ? kCouplingImages[size_t(coupling)] : -1;
}

// relevantBits names the changes worth keeping while no box is ready; others are dropped then.
TCustomItemScopeListBox::TCustomItemScopeListBox(QObject* owner, uint32_t hintID, TSettingMask relevantBits)
    : TCustomControlItemScopeNext(owner), FRelevantBits(relevantBits) {
  setText(UIString(hintID));
  setToolTip(UIString(hintID));
}

// The QPointers become null when a toolbar destroys its box, so such boxes are left out here.
QList<TKxSpTBXComboBox*> TCustomItemScopeListBox::Boxes() const {
  QList<TKxSpTBXComboBox*> boxes;
  for (const QPointer<TKxSpTBXComboBox>& box : FReadyBoxes)
    if (box) boxes.append(box);
  return boxes;
}

// Virtual so that a list can supply another kind of box; createWidget attaches the same handlers
// to whatever it returns.
TKxSpTBXComboBox* TCustomItemScopeListBox::NewBox(QWidget* parent) {
  auto* box = new TKxSpTBXComboBox(parent);
  box->setFixedWidth(kBoxStartWidth);
  return box;
}

// Qt calls this for each container the item is added to. Outside a toolbar it returns null, and
// the item appears there as an ordinary action with its text.
QWidget* TCustomItemScopeListBox::createWidget(QWidget* parent) {
  if (!qobject_cast<QToolBar*>(parent)) return nullptr;
  TKxSpTBXComboBox* box = NewBox(parent);
  box->setFocusPolicy(Qt::NoFocus);
  box->setMaxVisibleItems(kBoxDropDownCount);
  box->setToolTip(toolTip());
  // Creation does not make the box a target of changes; it joins FReadyBoxes when it reports that
  // it can be filled.
  box->OnReadyToBeFilled = [this](TKxSpTBXComboBox* sender) { BoxReady(sender); };
  box->OnCreateWnd = [this](TKxSpTBXComboBox* sender) { BoxCreated(sender); };
  // QComboBox emits activated for the user's choice and not for setCurrentIndex, so updates coming
  // from the settings are not written back.
  connect(box, &QComboBox::activated, this, [this, box](int index) {
    if (index >= 0) Choose(box->itemData(index).toLongLong());
  });
  return box;
}

// Entries of destroyed boxes are removed on this occasion. An unbound item has nothing to read, so
// its box stays unfilled.
void TCustomItemScopeListBox::BoxReady(TKxSpTBXComboBox* box) {
  FReadyBoxes.removeAll(nullptr);
  FReadyBoxes.append(box);
  if (Next().Get()) Fill(*box);
}

void TCustomItemScopeListBox::BoxCreated(TKxSpTBXComboBox* box) {
  if (const TSettingMask pending = FPendingNextChanges) {
    // Cleared before the call because ScopeHWNextChanged stores the bits again if there is still
    // no ready box; clearing afterwards would lose them.
    FPendingNextChanges = 0;
    ScopeHWNextChanged(pending);
  }
  FitWidth(*box);
}

// A widest text of 48 pixels gives 48 + 25 = 73. An empty box is sized by its font instead: 60
// pixels at 8 points, 75 at 10.
void TCustomItemScopeListBox::FitWidth(TKxSpTBXComboBox& box) {
  int widest = 0;
  const QFontMetrics metrics(box.font());
  for (int i = 0; i < box.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box.itemText(i)));
  box.setFixedWidth(box.count() > 0 ? widest + kBoxTextMargin : int(box.font().pointSizeF() * 60 / 8));
}

// The enabled state belongs to the item and is updated even without a box. With no ready box the
// relevant bits are collected and the result is 0, as nothing has been shown yet.
int TCustomItemScopeListBox::ScopeHWNextChanged(TSettingMask changes) {
  if (changes & Bits({ss::SupportsGet, ss::SupportsSet})) setEnabled(EnabledNow());
  const QList<TKxSpTBXComboBox*> boxes = Boxes();
  if (boxes.isEmpty()) {
    FPendingNextChanges |= changes & FRelevantBits;
    return 0;
  }
  for (TKxSpTBXComboBox* box : boxes) {
    // Listeners of the box get no index or text signals for a selection that merely follows the
    // settings.
    const QSignalBlocker quiet(box);
    ApplyChanges(*box, changes);
  }
  return -1;
}

TItemScopeBandwidths::TItemScopeBandwidths(QObject* owner)
    : TCustomItemScopeListBox(owner, KXID_BANDWIDTH, SettingBit(ss::Bandwidth)) {
  SetImageIndex(kListImage);
}

// The base call stores the settings that Next() reads. Native access decides the visibility, so a
// bandwidth that is inaccessible just for now disables the item through EnabledNow and does not
// hide it.
void TItemScopeBandwidths::SetScopeHWNext(ISettings* settings) {
  TCustomItemScopeListBox::SetScopeHWNext(settings);
  if (settings) setVisible(NativelyReadsAndWrites(Next(), ss::Bandwidth));
}

bool TItemScopeBandwidths::EnabledNow() const { return ReadsAndWrites(Next(), ss::Bandwidth); }

// Object i is settings index i + 1. With a count of 3 the rows are index 3, shown as off, then 2,
// then 1. Current value and count are read before the box is cleared, so a failure there keeps the
// old rows.
void TItemScopeBandwidths::Fill(TKxSpTBXComboBox& box) {
  int64_t current = 0, count = 0;
  if (!Next().Read(ss::Bandwidth, current) || !Next().Read(ss::Bandwidth, count, -1) || count <= 0) return;
  const QSignalBlocker quiet(&box);
  box.clear();
  for (int64_t i = count - 1; i >= 0; --i) {
    int64_t bandwidth = 0;
    if (!Next().Read(ss::Bandwidth, bandwidth, i + 1)) break;
    box.addItem(i + 1 == count ? UIString(KXID_OFF) : EngText(SettingToHertz(bandwidth)) + UIString(KXID_UNIT_HERTZ),
                QVariant::fromValue<qlonglong>(i));
    // The row just added is the last one, hence count() - 1.
    if (bandwidth == current) box.setCurrentIndex(box.count() - 1);
  }
  if (box.count() > 0) FitWidth(box);
}

// Moves the selection only; the rows stay as Fill made them.
void TItemScopeBandwidths::ApplyChanges(TKxSpTBXComboBox& box, TSettingMask changes) {
  if (!HasSettingBit(changes, ss::Bandwidth)) return;
  int64_t current = 0, count = 0;
  if (!Next().Read(ss::Bandwidth, current) || !Next().Read(ss::Bandwidth, count, -1)) return;
  SelectCurrent(Next(), box, ss::Bandwidth, 1, count, current);
}

// Reads the value again by its index, so the exact setting is written and not the rounded number
// in the row's text.
void TItemScopeBandwidths::Choose(int64_t object) {
  int64_t bandwidth = 0;
  if (Next().Read(ss::Bandwidth, bandwidth, object + 1)) Next().Write(ss::Bandwidth, bandwidth);
}

TItemScopeRanges::TItemScopeRanges(QObject* owner)
    : TCustomItemScopeListBox(owner, KXID_RANGE, Bits({ss::Coupling, ss::Range, ss::Ranges, ss::RangeCount})) {
  SetImageIndex(kListImage);
}

void TItemScopeRanges::SetScopeHWNext(ISettings* settings) {
  TCustomItemScopeListBox::SetScopeHWNext(settings);
  if (settings) setVisible(RangesReadable(Next(), true));
}

bool TItemScopeRanges::EnabledNow() const { return RangesReadable(Next(), false); }

// Ranges have a count setting of their own and are indexed from 0, so the object is the table
// index itself. With a count of 3 the rows are indexes 2, 1, 0. A failed read ends the list with
// the rows added so far.
void TItemScopeRanges::Fill(TKxSpTBXComboBox& box) {
  const QString unit = CouplingUnitOf(Next());
  int64_t current = 0, count = 0;
  if (!Next().Read(ss::Range, current) || !Next().Read(ss::RangeCount, count)) return;
  const QSignalBlocker quiet(&box);
  box.clear();
  for (int64_t n = count - 1; n >= 0; --n) {
    int64_t range = 0;
    if (!Next().Read(ss::Ranges, range, n)) break;
    box.addItem(EngText(SettingToRange(range)) + unit, QVariant::fromValue<qlonglong>(n));
    if (range == current) box.setCurrentIndex(box.count() - 1);
  }
  if (box.count() > 0) FitWidth(box);
}

// The coupling supplies the unit in each row's text, so its change rebuilds the list just as a
// changed table does. Fill also selects the current range, which is why a change of the range
// alone is handled separately.
void TItemScopeRanges::ApplyChanges(TKxSpTBXComboBox& box, TSettingMask changes) {
  if (changes & Bits({ss::Coupling, ss::Ranges, ss::RangeCount})) {
    Fill(box);
  } else if (HasSettingBit(changes, ss::Range)) {
    int64_t current = 0, count = 0;
    if (Next().Read(ss::Range, current) && Next().Read(ss::RangeCount, count))
      SelectCurrent(Next(), box, ss::Ranges, 0, count, current);
  }
}

void TItemScopeRanges::Choose(int64_t object) {
  int64_t range = 0;
  if (Next().Read(ss::Ranges, range, object)) Next().Write(ss::Range, range);
}

TItemScopeCouplings::TItemScopeCouplings(QObject* owner)
    : TCustomItemScopeListBox(owner, KXID_COUPLING, SettingBit(ss::Couplings)) {}

// Needs the set of available couplings to be natively readable, besides native read and write
// access to the coupling itself.
void TItemScopeCouplings::SetScopeHWNext(ISettings* settings) {
  TCustomItemScopeListBox::SetScopeHWNext(settings);
  if (settings)
    setVisible(Next().NativeWritable(ss::Coupling) && Next().NativeReadable(ss::Coupling) &&
               Next().NativeReadable(ss::Couplings));
}

TKxSpTBXComboBox* TItemScopeCouplings::NewBox(QWidget* parent) {
  auto* box = new TCouplingComboBox(parent);
  box->setFixedWidth(CouplingImages().Height() + kCouplingBoxMargin);
  return box;
}

bool TItemScopeCouplings::EnabledNow() const {
  return Next().CanWrite(ss::Coupling) && Next().CanRead(ss::Coupling) && Next().CanRead(ss::Couplings);
}

// Couplings is a mask of what is available and Coupling a mask with one bit set; the object is the
// bit number. An available mask of 19 (16 + 2 + 1) gives entries 0, 1 and 4, and a current value
// of 16 selects entry 4.
void TItemScopeCouplings::Fill(TKxSpTBXComboBox& box) {
  int64_t current = 0, available = 0;
  if (!Next().Read(ss::Coupling, current) || !Next().Read(ss::Couplings, available)) return;
  const QSignalBlocker quiet(&box);
  box.clear();
  for (int64_t coupling = 0; coupling < kCouplingCount; ++coupling) {
    if (!(available & (int64_t(1) << coupling))) continue;
    box.addItem(QString::number(coupling), QVariant::fromValue<qlonglong>(coupling));
    if (current == (int64_t(1) << coupling)) box.setCurrentIndex(box.count() - 1);
  }
}

void TItemScopeCouplings::ApplyChanges(TKxSpTBXComboBox& box, TSettingMask changes) {
  if (HasSettingBit(changes, ss::Couplings)) {
    Fill(box);
  } else if (HasSettingBit(changes, ss::Coupling)) {
    int64_t current = 0;
    // Turns the one-bit mask into the object number, 16 into 4. Zero is excluded because it has no
    // set bit and countr_zero would return 64; the cast is needed as the function takes unsigned
    // types only.
    if (Next().Read(ss::Coupling, current) && current != 0) SelectListObject(box, std::countr_zero(uint64_t(current)));
  }
}

// The reverse step: object 4 is written as 16. The range check also keeps the shift within the
// known couplings.
void TItemScopeCouplings::Choose(int64_t object) {
  if (object >= 0 && object < kCouplingCount) Next().Write(ss::Coupling, int64_t(1) << object);
}

TCustomItemScopeUpDown::TCustomItemScopeUpDown(QObject* owner, uint32_t hintID, TSettingIndex setting)
    : TCustomControlItemScopeNext(owner), FSetting(setting) {
  setText(UIString(hintID));
  setToolTip(UIString(hintID));
  SetImageIndex(kUpDownImage);
}

QWidget* TCustomItemScopeUpDown::createWidget(QWidget* parent) {
  if (!qobject_cast<QToolBar*>(parent)) return nullptr;
  auto* button = new TUpDownButton(parent);
  button->setToolTip(toolTip());
  button->OnStep = [this](bool up) { Step(up); };
  return button;
}

// Besides a change of access, a change of the setting itself rechecks the enabled state. There is
// no value to display, so the buttons need no further update.
int TCustomItemScopeUpDown::ScopeHWNextChanged(TSettingMask changes) {
  if (!(changes & Bits({ss::SupportsGet, ss::SupportsSet, FSetting}))) return 0;
  setEnabled(EnabledNow());
  return -1;
}

TItemScopeBandwidthUpDown::TItemScopeBandwidthUpDown(QObject* owner)
    : TCustomItemScopeUpDown(owner, KXID_BANDWIDTH, ss::Bandwidth) {}

void TItemScopeBandwidthUpDown::SetScopeHWNext(ISettings* settings) {
  TCustomItemScopeUpDown::SetScopeHWNext(settings);
  int64_t count = 0;
  // With fewer than two bandwidths there is nothing to step to. The count is read at binding,
  // after the access test has passed.
  if (settings)
    setVisible(NativelyReadsAndWrites(Next(), ss::Bandwidth) && Next().Read(ss::Bandwidth, count, -1) && count > 1);
}

bool TItemScopeBandwidthUpDown::EnabledNow() const { return ReadsAndWrites(Next(), ss::Bandwidth); }

// Compares values and not positions, so a current value missing from the list can still step to a
// neighbour. This relies on ascending entries. With 20, 100 and 250 MHz at indexes 1 to 3 and 100
// MHz current, up skips index 2 and writes 250 MHz, down skips index 2 and writes 20 MHz. At
// either end no entry qualifies and nothing is written.
void TItemScopeBandwidthUpDown::Step(bool up) {
  int64_t current = 0, count = 0, bandwidth = 0;
  if (!Next().Read(ss::Bandwidth, current) || !Next().Read(ss::Bandwidth, count, -1)) return;
  if (up) {
    for (int64_t i = 2; i <= count; ++i) {
      if (!Next().Read(ss::Bandwidth, bandwidth, i)) return;
      if (bandwidth > current) {
        Next().Write(ss::Bandwidth, bandwidth);
        return;
      }
    }
  } else {
    for (int64_t i = count - 1; i >= 1; --i) {
      if (!Next().Read(ss::Bandwidth, bandwidth, i)) return;
      if (bandwidth < current) {
        Next().Write(ss::Bandwidth, bandwidth);
        return;
      }
    }
  }
}

TItemScopeRangeUpDown::TItemScopeRangeUpDown(QObject* owner) : TCustomItemScopeUpDown(owner, KXID_RANGE, ss::Range) {}

void TItemScopeRangeUpDown::SetScopeHWNext(ISettings* settings) {
  TCustomItemScopeUpDown::SetScopeHWNext(settings);
  int64_t count = 0;
  // As with the bandwidth, a single range leaves nothing to step to and hides the buttons.
  if (settings) setVisible(RangesReadable(Next(), true) && Next().Read(ss::RangeCount, count) && count > 1);
}

bool TItemScopeRangeUpDown::EnabledNow() const { return RangesReadable(Next(), false); }

// The same search over the range table, whose indexes run from 0 to count - 1. With ranges 2, 4
// and 8 and 4 current, up tries indexes 1 and 2 and writes 8; down tries 1 and 0 and writes 2. A
// failed read ends the step without writing.
void TItemScopeRangeUpDown::Step(bool up) {
  int64_t current = 0, count = 0, range = 0;
  if (!Next().Read(ss::Range, current) || !Next().Read(ss::RangeCount, count)) return;
  if (up) {
    for (int64_t n = 1; n <= count - 1; ++n) {
      if (!Next().Read(ss::Ranges, range, n)) return;
      if (range > current) {
        Next().Write(ss::Range, range);
        return;
      }
    }
  } else {
    for (int64_t n = count - 2; n >= 0; --n) {
      if (!Next().Read(ss::Ranges, range, n)) return;
      if (range < current) {
        Next().Write(ss::Range, range);
        return;
      }
    }
  }
}
