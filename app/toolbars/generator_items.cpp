/*
 * Ties toolbar controls to a generator's current settings and supplies the burst-mode selector.
 * SetGenerator fetches the settings object and hands it to SetGeneratorCurrent, which re-attaches
 * the follower; the follower reports changes to ItemChanged, and that updates the state, hint and
 * selection of the boxes. A user's pick travels the other way, through Choose into SetBurstMode.
 * The mode table supplies captions, pictures and trace names to the boxes, the popup delegate and
 * the usage trace.
 */
#include "toolbars/generator_items.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/kx_toolbar_combo_box.h"
#include "coregui/uibase/usage_trace.h"
#include "toolbars/toolbar_items.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The generator settings the items follow.
constexpr TSettingIndex kItemSupportsGet = 0, kItemSupportsSet = 1, kItemBurstMode = 24;

// One row per burst mode; image is an index into GeneratorModeImages, and traceValue is a fixed
// text for the usage trace, independent of the translated caption.
struct TBurstModeEntry {
  TBurstMode mode;
  uint32_t textID;
  int image;
  const char* traceValue;
};

// In ordinal order.
constexpr TBurstModeEntry kBurstModeEntries[] = {
    {bmDisabled, KXID_CONTINUOUS, 1, "Disabled"},
    {bmCount, KXID_COUNT, 0, "Count"},
    {bmGatedPeriods, KXID_GATED_PERIODS, 5, "GatedPeriods"},
    {bmGated, KXID_GATED, 2, "Gated"},
    {bmGatedPeriodStart, KXID_GATED_PERIOD_START, 4, "GatedPeriodStart"},
    {bmGatedPeriodFinish, KXID_GATED_PERIOD_FINISH, 3, "GatedPeriodFinish"},
    {bmGatedRun, KXID_GATED_RUN, 6, "GatedRun"},
    {bmGatedRunOutput, KXID_GATED_RUN_OUTPUT, 7, "GatedRunOutput"},
    {bmSampleCount, KXID_SAMPLE_COUNT, 8, "SampleCount"},
    {bmSampleCountOutput, KXID_SAMPLE_COUNT_OUTPUT, 9, "SampleCountOutput"},
};

// Rows are found by position and the mode field is not compared, so a row's place must equal its
// ordinal. The modulo keeps the index inside the ten rows: 12 would give row 2. Another row means
// changing the 10 here and in GeneratorBurstModeImageIndex.
const TBurstModeEntry& BurstModeEntry(TBurstMode mode) { return kBurstModeEntries[size_t(mode) % 10]; }

QString BurstModeText(TBurstMode mode) { return UIString(BurstModeEntry(mode).textID); }

// Each entry: its picture, then its text; the selected entry of the list gets an outline.
class TBurstModeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.base());
    if (option.state & QStyle::State_Selected) {
      painter->setPen(option.palette.color(QPalette::Highlight));
      // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the outline
      // is shrunk by one to stay inside the entry.
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    const TImageList& images = GeneratorModeImages();
    const int mode = index.data(Qt::UserRole).toInt();
    const int image = GeneratorBurstModeImageIndex(TBurstMode(mode));
    if (image >= 0 && image < images.Count()) {
      QImage picture = images.Image(image);
      if (!(option.state & QStyle::State_Enabled)) picture = picture.convertToFormat(QImage::Format_Grayscale8);
      painter->drawImage(QPoint(r.left(), r.top() + 1), picture);
    }
    painter->setPen(option.palette.color(QPalette::WindowText));
    // Drawing text at a point places its baseline there, hence the added ascent. With pictures 48
    // pixels wide the text starts 52 pixels from the left edge.
    painter->drawText(QPoint(r.left() + images.Width() + 4, r.top() + 2 + option.fontMetrics.ascent()),
                      index.data(Qt::DisplayRole).toString());
  }
  // The width repeats the text offset used in paint, picture plus 4, so both must change together
  // or captions get cut off.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {GeneratorModeImages().Width() + 4 + option.fontMetrics.horizontalAdvance(index.data().toString()), 18};
  }
};

struct TGeneratorItemClass {
  QString className;
  std::function<QAction*(QObject* owner)> creator;
};

// Built on first use, so the list does not depend on the initialization order of other statics.
std::vector<TGeneratorItemClass>& GeneratorItemClasses() {
  static std::vector<TGeneratorItemClass> classes{
      {QStringLiteral("TItemGeneratorBurstMode"),
       [](QObject* owner) -> QAction* { return new TItemGeneratorBurstMode(owner); }},
  };
  return classes;
}

}  // namespace

// The callback captures this, so a binding must stay at the address where it was constructed.
TGeneratorItemBinding::TGeneratorItemBinding() : FCurrent([this](TSettingMask changes) { ItemChanged(changes); }) {}

// The derived parts are already destroyed here, so a change reported while detaching would reach
// only the empty base ItemChanged.
TGeneratorItemBinding::~TGeneratorItemBinding() { FCurrent.Set(nullptr); }

void TGeneratorItemBinding::SetGenerator(IFunctionGenerator* generator) {
  FGenerator = generator;
  const ComPtr<IFGSettings> settings = generator ? generator->GetCurrent() : nullptr;
  SetGeneratorCurrent(settings.get());
}

// Setting the same object again returns early and causes no new notification. FGeneratorCurrent is
// replaced before the follower attaches, because attaching reports every bit and ItemChanged
// overrides read GeneratorCurrent().
void TGeneratorItemBinding::SetGeneratorCurrent(IFGSettings* settings) {
  if (settings == FGeneratorCurrent.get()) return;
  FCurrent.Set(nullptr);
  FGeneratorCurrent = settings;
  FCurrent.Set(settings);
}

const QList<TBurstMode>& GeneratorBurstModeListOrder() {
  static const QList<TBurstMode> order{bmDisabled, bmCount,         bmSampleCount,      bmSampleCountOutput,
                                       bmGated,    bmGatedPeriods,  bmGatedPeriodStart, bmGatedPeriodFinish,
                                       bmGatedRun, bmGatedRunOutput};
  return order;
}

// The list is made once, at the scale in force on the first call, and lives until the process
// ends. A height of 16 gives pictures of 48 by 16.
TImageList& GeneratorModeImages() {
  static TKxImageList* images = [] {
    auto* list = new TKxImageList;
    const int height = ScaleImageSize(16);
    list->SetSize(3 * height, height);
    LoadStaticImages(list, GeneratorModeImageSet());
    return list;
  }();
  return *images;
}

// An ordinal outside the table gives -1, which the delegate takes as no picture; BurstModeEntry
// alone would wrap 10 round to row 0.
int GeneratorBurstModeImageIndex(TBurstMode mode) { return size_t(mode) < 10 ? BurstModeEntry(mode).image : -1; }

TItemGeneratorBurstMode::TItemGeneratorBurstMode(QObject* owner) : TCustomControlItemGenerator(owner) {
  setText(UIString(KXID_MODE_10036A));
  setToolTip(UIString(KXID_MODE_10036A));
  SetImageIndex(46);
}

// A box dies with its toolbar, which turns its QPointer null; such entries are skipped.
QList<TKxSpTBXComboBox*> TItemGeneratorBurstMode::Boxes() const {
  QList<TKxSpTBXComboBox*> boxes;
  for (const QPointer<TKxSpTBXComboBox>& box : FBoxes)
    if (box) boxes.append(box);
  return boxes;
}

// Each toolbar showing the item gets its own box. Other parents, such as menus, get null and so no
// combo box.
QWidget* TItemGeneratorBurstMode::createWidget(QWidget* parent) {
  if (!qobject_cast<QToolBar*>(parent)) return nullptr;
  auto* box = new TKxSpTBXComboBox(parent);
  const int imageWidth = GeneratorModeImages().Width();
  box->setItemDelegate(new TBurstModeDelegate(box));
  box->setMaxVisibleItems(10);
  box->setFocusPolicy(Qt::NoFocus);
  box->SetAutoDropDownWidthRightMargin(box->AutoDropDownWidthRightMargin() + imageWidth);
  box->setFixedWidth(ScaleImageSize(24) + imageWidth);
  box->setIconSize(QSize(imageWidth, GeneratorModeImages().Height()));
  box->setToolTip(toolTip());
  // Filling waits until the box asks for it; without settings the box stays empty.
  box->OnReadyToBeFilled = [this](TKxSpTBXComboBox* sender) {
    if (GeneratorCurrent()) Fill(*sender);
  };
  box->OnCreateWnd = [](TKxSpTBXComboBox* sender) { sender->DoCalcMaxDropDownWidth(); };
  // Qt emits activated only for a user's choice, so the setCurrentIndex calls in Select do not
  // write the mode back to the generator.
  connect(box, &QComboBox::activated, this, [this, box](int index) { Choose(*box, index); });
  FBoxes.removeAll(nullptr);
  FBoxes.append(box);
  // The item may have been bound before this box existed, so the box takes over the present state
  // instead of waiting for a change.
  box->setEnabled(isEnabled());
  return box;
}

// The base call comes first and may already run ItemChanged. Visibility then depends on native
// support for both reading and writing the mode; with null settings the item stays visible.
void TItemGeneratorBurstMode::SetGeneratorCurrent(IFGSettings* settings) {
  TCustomControlItemGenerator::SetGeneratorCurrent(settings);
  const TSettingMask bit = SettingBit(kItemBurstMode);
  // A toolbar shows or hides an item's control with the item.
  setVisible(!settings || ((settings->GetNativeSupportsGet() & bit) && (settings->GetNativeSupportsSet() & bit)));
}

void TItemGeneratorBurstMode::UpdateBoxStates() {
  for (TKxSpTBXComboBox* box : Boxes()) box->setEnabled(isEnabled());
}

// Changes to the support settings only enable or disable. The code after the burst-mode test
// dereferences GeneratorCurrent(), so that bit may be reported only while settings are bound.
void TItemGeneratorBurstMode::ItemChanged(TSettingMask changes) {
  if (changes & (SettingBit(kItemSupportsGet) | SettingBit(kItemSupportsSet))) {
    setEnabled(Current().CanReadWrite(kItemBurstMode));
    UpdateBoxStates();
  }
  if (!(changes & SettingBit(kItemBurstMode))) return;
  const QString hint =
      UIString(KXID_MODE_10036A) + QStringLiteral(" : ") + BurstModeText(GeneratorCurrent()->GetBurstMode());
  setToolTip(hint);
  for (TKxSpTBXComboBox* box : Boxes()) {
    box->setToolTip(hint);
    if (GeneratorCurrent()->GetBurstModes() != FBurstModes) {
      Fill(*box);
      continue;
    }
    int64_t mask = 0;
    if (Current().Read(kItemBurstMode, mask)) Select(*box, mask);
  }
}

// Needs bound settings. Each entry carries its mode as item data, because list position and
// ordinal differ: an offered mask of 9 has bits 0 and 3, giving two entries, bmDisabled at index 0
// and bmGated at index 1 with data 3.
void TItemGeneratorBurstMode::Fill(TKxSpTBXComboBox& box) {
  FBurstModes = GeneratorCurrent()->GetBurstModes();
  box.clear();
  // The icons are the closed box's: the list's entries are drawn by its delegate.
  const TImageList& images = GeneratorModeImages();
  for (const TBurstMode mode : GeneratorBurstModeListOrder())
    if (FBurstModes & (1u << mode))
      box.addItem(QIcon(QPixmap::fromImage(images.Image(GeneratorBurstModeImageIndex(mode)))), BurstModeText(mode),
                  int(mode));
  Select(box, int64_t(1) << GeneratorCurrent()->GetBurstMode());
}

// The mask has the single bit of the wanted mode: 8 matches the entry whose data is 3. Without a
// match the current entry stays selected.
void TItemGeneratorBurstMode::Select(TKxSpTBXComboBox& box, int64_t modeMask) {
  for (int i = 0; i < box.count(); ++i)
    if ((int64_t(1) << box.itemData(i).toInt()) == modeMask) {
      box.setCurrentIndex(i);
      return;
    }
}

// A negative index or missing settings end the call before anything is traced or written. The hint
// is not touched here; it follows when the settings report the change to ItemChanged.
void TItemGeneratorBurstMode::Choose(TKxSpTBXComboBox& box, int index) {
  if (index < 0 || !GeneratorCurrent()) return;
  const auto mode = TBurstMode(box.itemData(index).toInt());
  TUsageStatistics::TraceValue(QStringLiteral("GeneratorWindow.Toolbar.BurstMode"),
                               QString::fromLatin1(BurstModeEntry(mode).traceValue));
  GeneratorCurrent()->SetBurstMode(mode);
}

void CreateGeneratorItems(TTBItemContainer& container, IFunctionGenerator* generator) {
  for (const auto& entry : GeneratorItemClasses()) {
    QAction* item = entry.creator(&container);
    // QAction and the binding are unrelated bases, so only a dynamic_cast gets from one to the
    // other. An item without a binding is still named and added.
    if (auto* binding = dynamic_cast<TGeneratorItemBinding*>(item)) binding->SetGenerator(generator);
    item->setObjectName(entry.className);
    container.Append(item);
  }
}
