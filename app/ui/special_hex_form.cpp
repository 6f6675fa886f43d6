/*
 * Lets the user choose among a device's configurations in a tree that is filled once, during
 * construction. The constructor reads the device's current ID, lays out the controls, and then
 * BuildTree adds a top-level node for each configuration with its functions below. From then on
 * HEXTreeChange keeps FSelectedNode and FSelectedHEXID in step with the selection and turns back
 * attempts to land on a child node. The chosen ID stays readable after the dialog closes.
 */
#include "ui/special_hex_form.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

namespace {

// BuildTree lists this ID first for a device with special settings, even if the device reports the
// same ID itself; it then appears twice.
constexpr uint16_t kBuiltInHEXID = 2;
constexpr int kBottomPanelHeight = 37, kButtonWidth = 75, kButtonHeight = 25, kButtonTop = 7;

// A chip with pins: a HEX configuration.
QIcon HEXImage() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(0x40, 0x40, 0x40));
  // x takes 4, 7 and 10: three pins above and three below. The body is drawn afterwards, over
  // their inner ends.
  for (int x = 4; x <= 11; x += 3) {
    p.drawLine(x, 1, x, 3);
    p.drawLine(x, 12, x, 14);
  }
  p.setBrush(QColor(0x30, 0x60, 0xA0));
  p.drawRect(2, 3, 11, 9);
  return QIcon(pixmap);
}

// A small green arrow: a function a configuration gives.
QIcon FunctionImage() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x90, 0x30));
  p.drawPolygon(QPolygon({{3, 3}, {12, 8}, {3, 13}}));
  return QIcon(pixmap);
}

// Codes 1 and 2 have names; another code, say 42, is shown as its number, so it still gets a
// readable node.
QString FunctionCaption(uint32_t code) {
  switch (code) {
    case 1: return UIString(KXID_READ);
    case 2: return UIString(KXID_WRITE);
    default: return QString::number(code);
  }
}

}  // namespace

// Members are initialised in the order the class declares them, so BottomPanel has to stay
// declared ahead of the two buttons that take it as parent.
TSpecialHEXForm::TSpecialHEXForm(QWidget* AOwner, ISpecialHW* ASpecial)
    : QDialog(AOwner),
      BottomPanel(new QWidget(this)),
      btOK(new QPushButton(BottomPanel)),
      btCancel(new QPushButton(BottomPanel)),
      HEXTree(new QTreeWidget(this)),
      FSpecial(ASpecial),
      FHEXImage(HEXImage()),
      FFunctionImage(FunctionImage()) {
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  btOK->setDefault(true);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  HEXTree->setHeaderHidden(true);
  HEXTree->setIndentation(19);
  HEXTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  HEXTree->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(HEXTree, &QTreeWidget::itemSelectionChanged, this, [this] { HEXTreeChange(); });
  resize(381, 248);
  // Must come before BuildTree, which selects the node with this ID. Without settings the ID stays
  // 0 and the tree stays empty.
  if (const ComPtr<ISpecialSettings> settings = FSpecial ? FSpecial->GetSpecialSettings() : nullptr)
    FSelectedHEXID = settings->GetHEXID();
  FormCreate();
  BuildTree();
}

TSpecialHEXForm::~TSpecialHEXForm() = default;

void TSpecialHEXForm::FormCreate() {
  // 165 by 67 pixels: room for both buttons side by side and for 30 pixels of tree above the
  // panel.
  setMinimumSize(kButtonWidth * 2 + 15, kBottomPanelHeight + 30);
  btOK->setText(UIString(KXID_OK));
  btCancel->setText(UIString(KXID_CANCEL));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  FormResize();
}

// Places the controls by hand, as the dialog has no layout object. At the initial width of 381, w
// / 2 is 190: OK covers 113 to 187 and Cancel starts at 192, leaving a gap of 4 pixels around the
// middle.
void TSpecialHEXForm::FormResize() {
  const int w = width(), h = height();
  BottomPanel->setGeometry(0, h - kBottomPanelHeight, w, kBottomPanelHeight);
  HEXTree->setGeometry(0, 0, w, std::max(0, h - kBottomPanelHeight));
  btOK->setGeometry(w / 2 - kButtonWidth - 2, kButtonTop, kButtonWidth, kButtonHeight);
  btCancel->setGeometry(w / 2 + 2, kButtonTop, kButtonWidth, kButtonHeight);
}

void TSpecialHEXForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

QTreeWidgetItem* TSpecialHEXForm::AddConfiguration(uint16_t id, const QString& name, uint16_t current) {
  auto* node = new QTreeWidgetItem(HEXTree, {name + QStringLiteral(" (") + QString::number(id) + QStringLiteral(" )")});
  // The ID has to be stored before the node is selected below: selecting it runs HEXTreeChange,
  // which reads this value back into FSelectedHEXID.
  node->setData(0, Qt::UserRole, id);
  node->setIcon(0, FHEXImage);
  // If an ID is listed more than once, each match takes over the selection and the last one keeps
  // it.
  if (id == current) {
    HEXTree->setCurrentItem(node);
    node->setSelected(true);
    FSelectedNode = node;
  }
  return node;
}

void TSpecialHEXForm::AddFunctions(QTreeWidgetItem* parent, ISpecialSettings* part, uint16_t id) {
  const uint32_t count = part->GetHEXFunctionCount(id);
  for (uint32_t i = 0; i < count; ++i) {
    auto* node = new QTreeWidgetItem(parent, {FunctionCaption(part->GetHEXFunction(id, i))});
    node->setIcon(0, FFunctionImage);
    // Only configurations can be picked.
    node->setFlags(Qt::ItemIsEnabled);
  }
}

void TSpecialHEXForm::BuildTree() {
  const ComPtr<ISpecialSettings> device = FSpecial ? FSpecial->GetSpecialSettings() : nullptr;
  if (!device) return;
  HEXTree->setUpdatesEnabled(false);
  // A copy, because selecting a node during the build makes HEXTreeChange write FSelectedHEXID.
  const uint16_t current = FSelectedHEXID;
  AddConfiguration(kBuiltInHEXID, UIString(KXID_BUILT_IN), current);
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(FSpecial.get());
  const uint32_t count = device->GetHEXCount();
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t id = device->GetHEXIDAt(i);
    QTreeWidgetItem* node = AddConfiguration(id, device->GetHEXDisplayName(id), current);
    // A device that is not an instrument has no channels to tell apart, so its functions hang
    // directly under the configuration.
    if (!instrument) {
      AddFunctions(node, device.get(), id);
      continue;
    }
    // A part without functions for this ID gets no node, so channel captions can skip a number,
    // such as Ch1 followed by Ch3.
    auto addPart = [&](const QString& caption, ISpecialSettings* part) {
      if (part->GetHEXFunctionCount(id) == 0) return;
      auto* partNode = new QTreeWidgetItem(node, {caption});
      partNode->setIcon(0, FFunctionImage);
      partNode->setFlags(Qt::ItemIsEnabled);
      AddFunctions(partNode, part, id);
    };
    addPart(UIString(KXID_INSTRUMENT), device.get());
    const uint32_t channels = instrument->GetChannelCount();
    for (uint32_t c = 0; c < channels; ++c) {
      // Channels without special settings are passed over. Captions count from 1, so index 0
      // becomes Ch1.
      const ComPtr<ISpecialHW> channel = QueryAs<ISpecialHW>(instrument->GetChannel(int32_t(c)).get());
      if (const ComPtr<ISpecialSettings> settings = channel ? channel->GetSpecialSettings() : nullptr)
        addPart(UIString(KXID_CH) + QString::number(c + 1), settings.get());
    }
  }
  HEXTree->expandAll();
  HEXTree->setUpdatesEnabled(true);
}

void TSpecialHEXForm::HEXTreeChange() {
  const QList<QTreeWidgetItem*> selected = HEXTree->selectedItems();
  if (!selected.isEmpty() && !selected.first()->parent()) {
    FSelectedNode = selected.first();
    FSelectedHEXID = uint16_t(FSelectedNode->data(0, Qt::UserRole).toUInt());
    return;
  }
  // A function, instrument or channel node cannot be selected: the previous selection stays.
  if (!FSelectedNode) return;
  // Setting the selection back would emit itemSelectionChanged and enter this method again.
  const QSignalBlocker blocker(HEXTree);
  HEXTree->setCurrentItem(FSelectedNode);
  FSelectedNode->setSelected(true);
}
