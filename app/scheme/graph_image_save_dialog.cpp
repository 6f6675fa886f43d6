#include "scheme/graph_image_save_dialog.h"

#include "coregui/uibase/dialog_presenter.h"
#include "core/resources/kx_strings.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_settings.h"
#include "scheme/named_graph_schemes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QSpinBox>

namespace {

constexpr uint32_t kTextGraph = 0x1000DC;
constexpr int32_t kDefaultWidth = 800, kDefaultHeight = 600, kLargestSide = 20000;
const QString kDefaultScheme = QStringLiteral("Image standard");

QSpinBox* NewSideEdit(QWidget* parent, int32_t value) {
  auto* edit = new QSpinBox(parent);
  edit->setRange(1, kLargestSide);
  edit->setValue(value);
  return edit;
}

}  // namespace

TGraphImageSaveDialog::TGraphImageSaveDialog(QWidget* owner) : QFileDialog(owner) {
  // The extension needs the dialog's own widgets, not the desktop's native dialog.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);
  auto* extension = new QWidget(this);
  FWidth = NewSideEdit(extension, kDefaultWidth);
  FHeight = NewSideEdit(extension, kDefaultHeight);
  FGraphs = new QComboBox(extension);
  FSchemes = new QComboBox(extension);
  FSchemes->addItems(GraphSchemeNames());
  FSchemes->setCurrentText(kDefaultScheme);
  auto* form = new QFormLayout(extension);
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(QStringLiteral("Width"), FWidth);
  form->addRow(QStringLiteral("Height"), FHeight);
  form->addRow(UIString(kTextGraph), FGraphs);
  form->addRow(QStringLiteral("Scheme"), FSchemes);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(extension, grid->rowCount(), 0, 1, -1);
  connect(this, &QFileDialog::filterSelected, this, &TGraphImageSaveDialog::UseExtensionOf);
}

void TGraphImageSaveDialog::UseExtensionOf(const QString& nameFilter) {
  const qsizetype star = nameFilter.lastIndexOf(QStringLiteral("*."));
  if (star >= 0) setDefaultSuffix(nameFilter.mid(star + 2).chopped(nameFilter.endsWith(u')') ? 1 : 0));
}

TGraphImageSaveDialog::~TGraphImageSaveDialog() = default;

void TGraphImageSaveDialog::AddFileType(TGraphicClass graphicClass, const QString& filter) {
  FTypes.push_back({graphicClass, filter.section(u'|', 0, 0)});
  QStringList filters;
  for (const TFileType& type : FTypes) filters.append(type.nameFilter);
  setNameFilters(filters);
  selectNameFilter(filters.front());
  UseExtensionOf(filters.front());
}

void TGraphImageSaveDialog::SetViewAndGraph(TDXView* view, int32_t graphNumber) {
  FView = view;
  FGraphs->clear();
  if (!view) return;
  for (int32_t i = 0; i < view->GraphCount(); ++i) {
    const TDXGraph* graph = view->GetGraph(i);
    FGraphs->addItem(UIString(kTextGraph) + u' ' + QString::number(graph->Number() + 1));
    if (graph->Number() == graphNumber) FGraphs->setCurrentIndex(i);
  }
}

bool TGraphImageSaveDialog::Execute() {
  return DialogPresenter().ExecuteDialog(*this) && !selectedFiles().isEmpty();
}

TGraphicClass TGraphImageSaveDialog::GetGraphicClass() const {
  for (const TFileType& type : FTypes)
    if (type.nameFilter == selectedNameFilter()) return type.graphicClass;
  return TGraphicClass::None;
}

int32_t TGraphImageSaveDialog::GetImageWidth() const { return FWidth->value(); }
int32_t TGraphImageSaveDialog::GetImageHeight() const { return FHeight->value(); }

TDXGraph* TGraphImageSaveDialog::GetGraph() const {
  const int index = FGraphs->currentIndex();
  return FView && index >= 0 && index < FView->GraphCount() ? FView->GetGraph(index) : nullptr;
}

const TGraphSettings& TGraphImageSaveDialog::GetGraphScheme() {
  FScheme = std::make_unique<TGraphSettings>(nullptr);
  LoadGraphScheme(*FScheme, FSchemes->currentText());
  return *FScheme;
}

QString TGraphImageSaveDialog::FileName() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}
