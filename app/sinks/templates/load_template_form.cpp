#include "sinks/templates/load_template_form.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/application_help.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/link_opening.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/routines/desktop_routines.h"
#include "sinks/templates/set_file_info.h"
#include "sinks/templates/template_tile.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLoadTemplateHelpContext = 1178;
constexpr int kGap = 8;
constexpr int kNoFolderNarrowing = 5;  // a column without folder tiles needs no room for arrows

struct TLastSelectedItem {
  QString wsPath;
  QString wsItem;
};

std::vector<TLastSelectedItem>& LastSelectedItems() {
  static std::vector<TLastSelectedItem> items;
  return items;
}

const QString* LastSelectedItem(const QString& path) {
  for (const TLastSelectedItem& item : LastSelectedItems())
    if (item.wsPath == path) return &item.wsItem;
  return nullptr;
}

void SetLastSelectedItem(const QString& path, const QString& name) {
  for (TLastSelectedItem& item : LastSelectedItems())
    if (item.wsPath == path) {
      item.wsItem = name;
      return;
    }
  LastSelectedItems().push_back({path, name});
}

QString DescriptionText(const QString& description, const QString& url) {
  QString html = description.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
  if (!url.isEmpty())
    html += QStringLiteral("<br><br><a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">") +
            UIString(KXID_MEASUREMENT_TEMPLATES).toHtmlEscaped() + QStringLiteral("</a>");
  return html;
}

}  // namespace

void ClearLastSelectedItems() { LastSelectedItems().clear(); }

struct TLoadMeasurementTemplateForm::TColumn {
  QScrollArea* area;
  QWidget* content;
  std::vector<TUserControl*> tiles;
};

TLoadMeasurementTemplateForm::TLoadMeasurementTemplateForm(QWidget* owner)
    : QDialog(owner), FPixelsPerInch(ScreenPixelsPerInch()) {
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlMain = new QWidget(this);
  auto* mainLayout = new QHBoxLayout(pnlMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  splitter = new QSplitter(Qt::Horizontal, pnlMain);
  splitter->setHandleWidth(2);
  splitter->setChildrenCollapsible(true);
  mainLayout->addWidget(splitter);
  sbNavigation = new QScrollArea(splitter);
  sbNavigation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sbNavigation->setWidgetResizable(false);
  sbNavigation->setBackgroundRole(QPalette::Base);
  FColumnsHost = new QWidget(sbNavigation);
  sbNavigation->setWidget(FColumnsHost);
  sbNavigation->viewport()->installEventFilter(this);
  sbInfo = new QScrollArea(splitter);
  sbInfo->setFrameShape(QFrame::NoFrame);
  sbInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sbInfo->setWidgetResizable(true);
  auto* info = new QWidget(sbInfo);
  auto* infoLayout = new QVBoxLayout(info);
  lblTitle = new QLabel(info);
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblTitle->setWordWrap(true);
  lblDescription = new QLabel(info);
  lblDescription->setWordWrap(true);
  lblDescription->setTextFormat(Qt::RichText);
  lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(lblDescription, &QLabel::linkActivated, this, [](const QString& link) { OpenURL(link); });
  infoLayout->addWidget(lblTitle);
  infoLayout->addWidget(lblDescription, 1);
  sbInfo->setWidget(info);
  connect(splitter, &QSplitter::splitterMoved, this, [this] {
    if (pnlMain->width() > 0) FSplitterPosition = double(sbNavigation->width()) / double(pnlMain->width());
  });
  layout->addWidget(pnlMain, 1);

  // As high as its two stacked check boxes ask for at the window's font, never squeezed.
  auto* pnlBottom = new QWidget(this);
  pnlBottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* bottom = new QHBoxLayout(pnlBottom);
  auto* checks = new QVBoxLayout();
  chkOnlyShowCompatible = new QCheckBox(pnlBottom);
  chkShowAtStartup = new QCheckBox(pnlBottom);
  checks->addWidget(chkOnlyShowCompatible);
  checks->addWidget(chkShowAtStartup);
  bottom->addLayout(checks);
  bottom->addStretch(1);
  btOK = new QPushButton(pnlBottom);
  btCancel = new QPushButton(pnlBottom);
  btOK->setDefault(true);
  for (QPushButton* button : {btOK, btCancel}) {
    button->setFixedSize(90, 25);
    bottom->addWidget(button);
  }
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(chkOnlyShowCompatible, &QCheckBox::clicked, this, [this] {
    if (isVisible()) Rebuild();
  });
  layout->addWidget(pnlBottom);
  chkOnlyShowCompatible->setVisible(false);

  const QRect screen =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1050, 675);
  resize(std::min(int(std::lround(screen.width() * 0.9)), 1050),
         std::min(int(std::lround(screen.height() * 0.9)), 675));
}

bool TLoadMeasurementTemplateForm::OnlyShowCompatible() const { return chkOnlyShowCompatible->isChecked(); }

void TLoadMeasurementTemplateForm::SetOnlyShowCompatible(bool value) { chkOnlyShowCompatible->setChecked(value); }

void TLoadMeasurementTemplateForm::SetSplitterPosition(double value) {
  value = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0);
  if (value == FSplitterPosition) return;
  FSplitterPosition = value;
  ApplySplitterPosition();
}

void TLoadMeasurementTemplateForm::ApplySplitterPosition() {
  const int total = std::max(pnlMain->width(), 0);
  const int navigation = int(std::lround(FSplitterPosition * total));
  splitter->setSizes({navigation, total - navigation});
}

IKXFileIndexItem TLoadMeasurementTemplateForm::RootItem() const {
  return chkOnlyShowCompatible->isChecked() && FRootItemCompatible ? FRootItemCompatible : FRootItemAll;
}

void TLoadMeasurementTemplateForm::SetRootItemAll(IKXFileIndexItem value) {
  if (value == FRootItemAll) return;
  FRootItemAll = std::move(value);
  if (isVisible() && RootItem() == FRootItemAll) Rebuild();
}

void TLoadMeasurementTemplateForm::SetRootItemCompatible(IKXFileIndexItem value) {
  if (value == FRootItemCompatible) return;
  FRootItemCompatible = std::move(value);
  chkOnlyShowCompatible->setVisible(FRootItemCompatible != nullptr);
  if (isVisible() && RootItem() == FRootItemCompatible) Rebuild();
}

void TLoadMeasurementTemplateForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  setWindowTitle(UIString(KXID_MEASUREMENT_TEMPLATES));
  btOK->setEnabled(false);
  btOK->setText(UIString(KXID_OK));
  btCancel->setText(UIString(KXID_CANCEL));
  chkOnlyShowCompatible->setText(UIString(KXID_ONLY_SHOW_COMPATIBLE_TEMPLATES));
  chkShowAtStartup->setText(UIString(KXID_SHOW_AT_START_UP));
  chkOnlyShowCompatible->setVisible(FRootItemCompatible != nullptr);
  lblTitle->hide();
  lblDescription->hide();
  if (!FFollowsScreen && windowHandle()) {
    FFollowsScreen = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
      if (screen) ScaleForPPI(int32_t(std::lround(screen->logicalDotsPerInch())));
    });
  }
  if (QScreen* shownOn = screen()) ScaleForPPI(int32_t(std::lround(shownOn->logicalDotsPerInch())));
  ApplySplitterPosition();
  Rebuild();
  MoveOntoDesktop();
}

void TLoadMeasurementTemplateForm::MoveOntoDesktop() {
  const TRect desktop = DesktopArea();
  if (desktop.Right <= desktop.Left || desktop.Bottom <= desktop.Top) return;
  const QRect frame = frameGeometry();
  TRect bounds{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
  MoveRectInside(bounds, desktop);
  move(bounds.Left, bounds.Top);
}

int32_t TLoadMeasurementTemplateForm::HelpContext() const { return kLoadTemplateHelpContext; }

void TLoadMeasurementTemplateForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    event->accept();
    ShowApplicationHelp(kLoadTemplateHelpContext);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TLoadMeasurementTemplateForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && NavigationWheel(static_cast<QWheelEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

bool TLoadMeasurementTemplateForm::NavigationWheel(QWheelEvent* event) {
  const QPoint mouse = event->globalPosition().toPoint();
  const auto holdsMouse = [&mouse](const QWidget* client) {
    return client->rect().contains(client->mapFromGlobal(mouse));
  };
  if (!holdsMouse(sbNavigation->viewport())) return false;
  QScrollBar* bar = nullptr;
  if (!(event->modifiers() & Qt::ShiftModifier))
    for (TColumn* column : FColumns)
      if (column->area->verticalScrollBar()->isVisible() && holdsMouse(column->area->viewport())) {
        bar = column->area->verticalScrollBar();
        break;
      }
  if (!bar) bar = sbNavigation->horizontalScrollBar();
  const QPoint angle = event->angleDelta();
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const auto step = delta < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
  for (int line = 0; line < QApplication::wheelScrollLines(); ++line) bar->triggerAction(step);
  event->accept();
  return true;
}

int TLoadMeasurementTemplateForm::Scaled(int value) const {
  return int(std::lround(double(value) * FPixelsPerInch / 96.0));
}

void TLoadMeasurementTemplateForm::ScaleForPPI(int32_t ppi) {
  if (ppi <= 0 || ppi == FPixelsPerInch) return;
  FPixelsPerInch = ppi;
  for (TColumn* column : FColumns) {
    for (TUserControl* tile : column->tiles) tile->ScaleForPPI(ppi);
    PlaceTiles(*column);
  }
  LayoutColumns();
}

void TLoadMeasurementTemplateForm::PlaceTiles(TColumn& column) const {
  const int gap = Scaled(kGap);
  int y = gap;
  for (TUserControl* tile : column.tiles) {
    tile->move(gap, y);
    y += gap + tile->height();
  }
  column.content->resize(gap + Scaled(TUserControl::kTileWidth) + gap, y);
}

void TLoadMeasurementTemplateForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ApplySplitterPosition();
  LayoutColumns();
}

std::vector<std::vector<TUserControl*>> TLoadMeasurementTemplateForm::Columns() const {
  std::vector<std::vector<TUserControl*>> columns;
  for (const TColumn* column : FColumns) columns.push_back(column->tiles);
  return columns;
}

void TLoadMeasurementTemplateForm::Rebuild() {
  const bool remembered = !LastSelectedItems().empty();
  FSelectedItems.clear();
  FFilename.clear();
  btOK->setEnabled(false);
  RemoveColumnsFrom(0);
  if (IKXFileIndexItem root = RootItem()) AddColumn(root);
  if (remembered) {
    for (auto column = FColumns.rbegin(); column != FColumns.rend(); ++column)
      for (TUserControl* tile : (*column)->tiles)
        if (tile->Selected()) {
          tile->setFocus(Qt::OtherFocusReason);
          ShowItemDetails(tile);
          return;
        }
    return;
  }
  // The first time: descend along the first entry of each level; clicking adds columns.
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (!FColumns[c]->tiles.empty()) FColumns[c]->tiles.front()->Click();
}

void TLoadMeasurementTemplateForm::AddColumn(const IKXFileIndexItem& AItem) {
  auto* column = new TColumn;
  column->area = new QScrollArea(FColumnsHost);
  column->area->setFrameShape(QFrame::NoFrame);
  column->area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->area->setBackgroundRole(QPalette::Base);
  column->content = new QWidget(column->area);
  column->area->setWidget(column->content);
  column->area->viewport()->installEventFilter(this);
  FColumns.push_back(column);

  for (int32_t i = 0; i < AItem->GetChildCount(); ++i) {
    IKXFileIndexItem child = AItem->GetChild(i);
    auto* tile = new TUserControl(column->content);
    tile->ScaleForPPI(FPixelsPerInch);
    tile->OnEnter = [this](TUserControl* t) { ShowItemDetails(t); };
    tile->OnSelect = [this](TUserControl* t) { SelectItem(t); };
    tile->OnKeyDown = [this](TUserControl* t, int& key) { TileKeyDown(t, key); };
    tile->SetItem(child);
    const TKXFileIndexData data = child->GetData();
    if (data) {
      tile->SetPicture(data->GetImage());
      tile->SetTitle(data->GetLabel().isEmpty() ? child->GetBasename() : data->GetLabel());
      if (std::dynamic_pointer_cast<const TKXDirectoryInfo>(data)) tile->SetIsCategory(true);
      if (std::dynamic_pointer_cast<const TKXSetFileInfo>(data)) {
        tile->OnDoubleClick = [this](TUserControl* t) { OpenItem(t); };
        tile->setToolTip(UIString(KXID_CLICK_TO_LOAD_THE_TEMPLATE));
      }
    } else {
      tile->SetIsCategory(QFileInfo(child->GetFilename()).isDir());
      tile->SetTitle(child->GetBasename());
    }
    column->tiles.push_back(tile);
    tile->show();
  }
  PlaceTiles(*column);
  column->area->show();
  LayoutColumns();
  sbNavigation->horizontalScrollBar()->setValue(sbNavigation->horizontalScrollBar()->maximum());

  // A remembered name that no longer exists restores nothing; the first tile is clicked only
  // while nothing is selected.
  if (const QString* name = LastSelectedItem(AItem->GetFilename()))
    for (TUserControl* tile : column->tiles)
      if (tile->Item()->GetBasename() == *name) {
        tile->Select();
        return;
      }
  if (FSelectedItems.empty() && !column->tiles.empty()) column->tiles.front()->Click();
}

// The columns' widgets go with the form; their records are ours.
TLoadMeasurementTemplateForm::~TLoadMeasurementTemplateForm() {
  for (TColumn* column : FColumns) delete column;
}

void TLoadMeasurementTemplateForm::RemoveColumnsFrom(size_t first) {
  // A key handler of a tile may remove that tile's own column: free the widgets later.
  while (FColumns.size() > first) {
    TColumn* column = FColumns.back();
    FColumns.pop_back();
    column->area->hide();
    column->area->deleteLater();
    delete column;
  }
}

void TLoadMeasurementTemplateForm::LayoutColumns() {
  int x = 0;
  const QScrollBar* horizontal = sbNavigation->horizontalScrollBar();
  const int height =
      std::max(0, sbNavigation->height() - 2 * Scaled(kGap) - (horizontal->isVisible() ? horizontal->height() : 0));
  for (TColumn* column : FColumns) {
    bool hasFolder = false;
    for (const TUserControl* tile : column->tiles) hasFolder = hasFolder || tile->IsCategory();
    int width = Scaled(kGap) + Scaled(TUserControl::kTileWidth) + Scaled(kGap);
    if (column->content->height() > height) width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (!hasFolder) width -= kNoFolderNarrowing;
    column->area->setGeometry(x, 0, width, height);
    x += width;
  }
  FColumnsHost->resize(x, height);
}

void TLoadMeasurementTemplateForm::SelectItem(TUserControl* tile) {
  size_t c = 0, row = 0;
  if (!FindTilePosition(tile, c, row)) return;
  for (TUserControl* other : FColumns[c]->tiles)
    if (other != tile) other->SetSelected(false);
  FColumns[c]->area->ensureWidgetVisible(tile);
  FSelectedItems.resize(std::min(FSelectedItems.size(), c));
  RemoveColumnsFrom(c + 1);
  const IKXFileIndexItem parent = FSelectedItems.empty() ? RootItem() : FSelectedItems.back();
  if (parent) SetLastSelectedItem(parent->GetFilename(), tile->Item()->GetBasename());
  FSelectedItems.push_back(tile->Item());
  FFilename = tile->IsCategory() ? QString() : tile->Item()->GetFilename();
  btOK->setEnabled(!FFilename.isEmpty());
  if (tile->IsCategory()) AddColumn(tile->Item());
}

void TLoadMeasurementTemplateForm::OpenItem(TUserControl* tile) {
  SelectItem(tile);
  accept();
}

void TLoadMeasurementTemplateForm::ShowItemDetails(TUserControl* tile) {
  const TKXFileIndexData data = tile->Item()->GetData();
  lblTitle->setVisible(true);
  lblTitle->setText(data && !data->GetTitle().isEmpty() ? data->GetTitle() : tile->Item()->GetBasename());
  const bool described = data && !data->GetDescription().isEmpty();
  lblDescription->setVisible(described);
  lblDescription->setText(described ? DescriptionText(data->GetDescription(), data->GetURL()) : QString());
}

void TLoadMeasurementTemplateForm::TileKeyDown(TUserControl* tile, int& key) {
  size_t c = 0, row = 0;
  switch (key) {
    case Qt::Key_Tab:
      for (QWidget* next : std::initializer_list<QWidget*>{chkOnlyShowCompatible, btOK, btCancel})
        if (next->isVisible() && next->isEnabled()) {
          next->setFocus(Qt::TabFocusReason);
          key = 0;
          return;
        }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (FFilename.isEmpty()) return;
      key = 0;
      accept();
      return;
    case Qt::Key_Escape:
      key = 0;
      reject();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: break;
    default: return;
  }
  if (!FindTilePosition(tile, c, row)) return;
  const int pressed = key;
  key = 0;
  const std::vector<TUserControl*>& tiles = FColumns[c]->tiles;
  if (pressed == Qt::Key_Up) {
    tiles[row == 0 ? tiles.size() - 1 : row - 1]->Click();
  } else if (pressed == Qt::Key_Down) {
    tiles[row + 1 == tiles.size() ? 0 : row + 1]->Click();
  } else {
    const bool left = pressed == Qt::Key_Left;
    if (left ? c == 0 : c + 1 >= FColumns.size()) return;
    const std::vector<TUserControl*>& neighbours = FColumns[left ? c - 1 : c + 1]->tiles;
    if (neighbours.empty()) return;
    auto selected = std::find_if(neighbours.begin(), neighbours.end(), [](TUserControl* t) { return t->Selected(); });
    (selected != neighbours.end() ? *selected : neighbours.front())->Click();
  }
}

bool TLoadMeasurementTemplateForm::FindTilePosition(const TUserControl* tile, size_t& column, size_t& row) const {
  for (column = 0; column < FColumns.size(); ++column) {
    const auto& tiles = FColumns[column]->tiles;
    const auto found = std::find(tiles.begin(), tiles.end(), tile);
    if (found != tiles.end()) {
      row = size_t(found - tiles.begin());
      return true;
    }
  }
  return false;
}
