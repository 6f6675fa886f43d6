/*
 * Extends the file dialog with an image size, a graph and a colour scheme for saving a graph as a
 * picture. The graph and scheme come from an installed page if there is one, otherwise from two
 * combo boxes, and the getters follow the same split. File types must be added before Execute(),
 * which shows the dialog and stores the accepted type and size for next time. The getters read the
 * widgets afterwards.
 */
#include "scheme/graph_image_save_dialog.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form_dbl.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_settings.h"
#include "objectmodel/values/expression_front_ends.h"
#include "scheme/graph_image_appearance.h"
#include "scheme/named_graph_schemes.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int32_t kDefaultWidth = 800, kDefaultHeight = 600;
// The order matters: a row's position is also its index in the size combo box, and the size
// getters look it up that way.
constexpr int32_t kPresetSizes[TGraphImageSaveDialog::kPresetCount][2] = {{320, 240},  {640, 480},   {800, 600},
                                                                          {1024, 768}, {1280, 1024}, {1600, 1200}};
const QString kDefaultScheme = QStringLiteral("Image standard");
const QString kImageSaveSection = QStringLiteral("ImageSave");

// "%4s x %4s": both sides right-aligned in four places.
QString ImageSizeText(int32_t width, int32_t height) { return QStringLiteral("%1 x %2").arg(width, 4).arg(height, 4); }

// The static is created on first use, so a factory can be installed even during the start-up of
// another source file.
TGraphImageAppearanceFrameFactory& InstalledAppearanceFrameFactory() {
  static TGraphImageAppearanceFrameFactory factory;
  return factory;
}

}  // namespace

void SetGraphImageAppearanceFrameFactory(TGraphImageAppearanceFrameFactory factory) {
  InstalledAppearanceFrameFactory() = std::move(factory);
}

const TGraphImageAppearanceFrameFactory& GraphImageAppearanceFrameFactory() {
  return InstalledAppearanceFrameFactory();
}

TGraphImageSaveDialog::TGraphImageSaveDialog(QWidget* owner) : QFileDialog(owner) {
  // The extension needs the dialog's own widgets, not the desktop's native dialog.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);
  auto* extension = new QWidget(this);
  auto* column = new QVBoxLayout(extension);
  column->setContentsMargins(0, 0, 0, 0);
  auto* sizeRow = new QHBoxLayout;
  FSizeCombo = new QComboBox(extension);
  for (const auto& preset : kPresetSizes) FSizeCombo->addItem(ImageSizeText(preset[0], preset[1]));
  FCustomSizeButton = new QPushButton(UIString(KXID_CUSTOM_IMAGE_SIZE) + QStringLiteral("..."), extension);
  sizeRow->addWidget(FSizeCombo, 1);
  sizeRow->addSpacing(4);
  sizeRow->addWidget(FCustomSizeButton);
  column->addLayout(sizeRow);
  // Without a factory, or when it returns null, the dialog falls through to its own choosers.
  if (const TGraphImageAppearanceFrameFactory& factory = GraphImageAppearanceFrameFactory())
    FFrame = factory(extension);
  if (FFrame) {
    column->addWidget(FFrame, 1);
  } else {
    FGraphs = new QComboBox(extension);
    FSchemes = new QComboBox(extension);
    FSchemes->addItems(GraphSchemeNames());
    // If no scheme has this name, the combo box keeps its current entry.
    FSchemes->setCurrentText(kDefaultScheme);
    auto* form = new QFormLayout;
    form->addRow(UIString(KXID_GRAPH_1000DC), FGraphs);
    form->addRow(QStringLiteral("Scheme"), FSchemes);
    column->addLayout(form);
  }
  // The column span of -1 stretches the extension to the right edge, in a new row below the
  // dialog's own widgets.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(extension, grid->rowCount(), 0, 1, -1);
  connect(FCustomSizeButton, &QPushButton::clicked, this, &TGraphImageSaveDialog::EditCustomSize);
  connect(this, &QFileDialog::filterSelected, this, &TGraphImageSaveDialog::UseExtensionOf);

  TAppIniAccess ini;
  // Stored counting from 1, so 0 means that no type is remembered. It is only applied in
  // AddFileType(), since no types exist yet.
  FStoredTypeIndex = ini->ReadInteger(kImageSaveSection, QStringLiteral("ImageFileType"), 0);
  SetImageSize(ini->ReadInteger(kImageSaveSection, QStringLiteral("ImageSizeX"), kDefaultWidth),
               ini->ReadInteger(kImageSaveSection, QStringLiteral("ImageSizeY"), kDefaultHeight));
}

TGraphImageSaveDialog::~TGraphImageSaveDialog() = default;

// Only the text before the first bar is kept: "PNG (*.png)|*.png" gives "PNG (*.png)". Every call
// sets the whole list again and selects anew, so with a stored index of 3 the first type is
// selected until the third is added.
void TGraphImageSaveDialog::AddFileType(TGraphicClass graphicClass, const QString& filter) {
  FTypes.push_back({graphicClass, filter.section(u'|', 0, 0)});
  QStringList filters;
  for (const TFileType& type : FTypes) filters.append(type.nameFilter);
  setNameFilters(filters);
  // The type chosen last time, once it has been added; else the first.
  const size_t chosen =
      FStoredTypeIndex >= 1 && size_t(FStoredTypeIndex) <= FTypes.size() ? size_t(FStoredTypeIndex) - 1 : 0;
  selectNameFilter(filters[qsizetype(chosen)]);
  UseExtensionOf(filters[qsizetype(chosen)]);
}

// Makes the default suffix and the typed name follow the chosen type. The last pattern counts:
// "JPEG (*.jpg;*.jpeg)" gives "jpeg". A filter without "*." changes nothing.
void TGraphImageSaveDialog::UseExtensionOf(const QString& nameFilter) {
  const qsizetype star = nameFilter.lastIndexOf(QStringLiteral("*."));
  if (star < 0) return;
  QString extension = nameFilter.mid(star + 2);
  extension = extension.left(extension.indexOf(QRegularExpression(QStringLiteral("[;) ]"))));
  setDefaultSuffix(extension);
  auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!nameEdit) return;
  const QString name = QFileInfo(nameEdit->text()).fileName();
  // An empty name or an existing folder is left alone, as adding an extension would turn it into a
  // file name.
  if (name.isEmpty() || QFileInfo(directory(), nameEdit->text()).isDir()) return;
  // Only the last suffix is replaced: with "png", "plot.v2.bmp" becomes "plot.v2.png" and "plot"
  // becomes "plot.png".
  const QString base = QFileInfo(name).suffix().isEmpty() ? name : name.left(name.lastIndexOf(u'.'));
  nameEdit->setText(base + u'.' + extension);
}

// Matches by filter text, so of two types with equal text the first is found; -1 means that none
// matches.
int32_t TGraphImageSaveDialog::TypeIndex() const {
  for (size_t i = 0; i < FTypes.size(); ++i)
    if (FTypes[i].nameFilter == selectedNameFilter()) return int32_t(i);
  return -1;
}

// Entries are added in the view's order, because GetGraph() uses the combo index as the graph's
// index. The number shown is one higher than the graph's own. If no graph has the wanted number,
// the first entry stays selected.
void TGraphImageSaveDialog::SetViewAndGraph(TDXView* view, int32_t graphNumber) {
  FView = view;
  if (FFrame) {
    FFrame->SetViewAndGraph(view, graphNumber);
    return;
  }
  FGraphs->clear();
  if (!view) return;
  for (int32_t i = 0; i < view->GraphCount(); ++i) {
    const TDXGraph* graph = view->GetGraph(i);
    FGraphs->addItem(UIString(KXID_GRAPH_1000DC) + u' ' + QString::number(graph->Number() + 1));
    if (graph->Number() == graphNumber) FGraphs->setCurrentIndex(i);
  }
}

// Limits both sides first, then selects the matching size: 1024 by 768 picks index 3. Any other
// size goes into one extra entry after the presets.
void TGraphImageSaveDialog::SetImageSize(int32_t width, int32_t height) {
  width = std::clamp(width, kSizeMin, kSizeMax);
  height = std::clamp(height, kSizeMin, kSizeMax);
  if (width == FCustomWidth && height == FCustomHeight) return;
  FCustomWidth = width;
  FCustomHeight = height;
  for (int32_t i = 0; i < kPresetCount; ++i)
    if (kPresetSizes[i][0] == width && kPresetSizes[i][1] == height) {
      FSizeCombo->setCurrentIndex(i);
      return;
    }
  // The extra entry is created once and then relabelled, so the list never holds more than one
  // custom size.
  if (FSizeCombo->count() <= kPresetCount) FSizeCombo->addItem(QString());
  FSizeCombo->setItemText(kPresetCount, ImageSizeText(width, height));
  FSizeCombo->setCurrentIndex(kPresetCount);
}

void TGraphImageSaveDialog::EditCustomSize() {
  TEditFormDbl form(this);
  form.setWindowTitle(UIString(KXID_IMAGE_SIZE));
  form.SetLabelText(0, UIString(KXID_IMAGE_WIDTH) + u':');
  form.SetLabelText(1, UIString(KXID_IMAGE_HEIGHT) + u':');
  form.Edit1->setText(QString::number(std::max(FCustomWidth, kSizeMin)));
  form.Edit2->setText(QString::number(std::max(FCustomHeight, kSizeMin)));
  form.ValidateType1 = form.ValidateType2 = vtInteger;
  form.Min1 = form.Min2 = kSizeMin;
  form.Max1 = form.Max2 = kSizeMax;
  if (!DialogPresenter().ExecuteDialog(form)) return;
  int32_t width = 0, height = 0;
  // Both texts must evaluate to integers; otherwise the current size stays as it was.
  if (TryEvaluateToInt(form.Edit1->text(), width) && TryEvaluateToInt(form.Edit2->text(), height))
    SetImageSize(width, height);
}

// The page loads its settings before the dialog is shown and saves them only after acceptance, so
// cancelling stores nothing.
bool TGraphImageSaveDialog::Execute() {
  if (FFrame) FFrame->Load();
  if (!DialogPresenter().ExecuteDialog(*this) || selectedFiles().isEmpty()) return false;
  if (FFrame) FFrame->Save();
  TAppIniAccess ini;
  // With no matching type, -1 becomes 0, which the constructor reads back as nothing remembered.
  ini->WriteInteger(kImageSaveSection, QStringLiteral("ImageFileType"), TypeIndex() + 1);
  ini->WriteInteger(kImageSaveSection, QStringLiteral("ImageSizeX"), GetImageWidth());
  ini->WriteInteger(kImageSaveSection, QStringLiteral("ImageSizeY"), GetImageHeight());
  ini->UpdateFile();
  return true;
}

TGraphicClass TGraphImageSaveDialog::GetGraphicClass() const {
  const int32_t index = TypeIndex();
  return index >= 0 ? FTypes[size_t(index)].graphicClass : TGraphicClass::None;
}

// Picking a preset in the combo box does not update the custom fields, so its width comes from the
// table; the fields serve only the extra entry or no selection.
int32_t TGraphImageSaveDialog::GetImageWidth() const {
  const int index = FSizeCombo->currentIndex();
  return index >= 0 && index < kPresetCount ? kPresetSizes[index][0] : FCustomWidth;
}

int32_t TGraphImageSaveDialog::GetImageHeight() const {
  const int index = FSizeCombo->currentIndex();
  return index >= 0 && index < kPresetCount ? kPresetSizes[index][1] : FCustomHeight;
}

TDXGraph* TGraphImageSaveDialog::GetGraph() const {
  if (FFrame) return FFrame->GetGraph();
  const int index = FGraphs->currentIndex();
  // The index is checked against the view's present count, as graphs may have gone since the list
  // was filled. Without a view the result is null.
  return FView && index >= 0 && index < FView->GraphCount() ? FView->GetGraph(index) : nullptr;
}

const TGraphSettings& TGraphImageSaveDialog::GetGraphScheme() {
  if (FFrame) return FFrame->GetGraphScheme();
  // Every call builds new settings and frees the previous ones, so a reference from an earlier
  // call must not be used after the next.
  FScheme = std::make_unique<TGraphSettings>(nullptr);
  LoadGraphScheme(*FScheme, FSchemes->currentText());
  return *FScheme;
}

QString TGraphImageSaveDialog::FileName() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}
