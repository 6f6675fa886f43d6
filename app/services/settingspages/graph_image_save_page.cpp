#include "services/settingspages/graph_image_save_page.h"

#include "core/resources/app_ini.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "scheme/graph_image_appearance.h"
#include "services/settingspages/graph_appearance_frame.h"

#include <QVBoxLayout>

namespace {

// Holds the shared INI store while the dialog lives, so the page reads and stores the choice
// of the settings window.
class TGraphImageSavePage : public TGraphImageAppearancePage {
 public:
  explicit TGraphImageSavePage(QWidget* parent)
      : TGraphImageAppearancePage(parent), FFrame(new TGraphImageAppearanceFrame(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFrame);
    FFrame->SetIniFile(&*FIni);
  }
  // The dialog names the graph by its number, the page by its place in the view.
  void SetViewAndGraph(TDXView* view, int32_t graphNumber) override {
    int32_t index = -1;
    for (int32_t i = 0; view && i < view->GraphCount(); ++i)
      if (view->GetGraph(i)->Number() == graphNumber) index = i;
    FFrame->SetViewAndGraph(view, index);
  }
  TDXGraph* GetGraph() const override { return FFrame->Graph(); }
  const TGraphSettings& GetGraphScheme() override { return FFrame->Scheme(); }
  void Load() override { FFrame->Load(); }
  void Save() override {
    FFrame->Save();
    FIni->UpdateFile();
  }

 private:
  TAppIniAccess FIni;
  TGraphImageAppearanceFrame* FFrame;
};

}  // namespace

void InstallGraphImageSavePage() {
  SetGraphImageAppearanceFrameFactory([](QWidget* parent) { return new TGraphImageSavePage(parent); });
}
