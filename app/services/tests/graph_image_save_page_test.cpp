// SPDX-License-Identifier: GPL-3.0-or-later
// The image appearance page inside the graph image save dialog, against the shared INI store.

#include "services/settingspages/graph_image_save_page.h"

#include "core/resources/tests/app_environment.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_settings.h"
#include "scheme/graph_image_appearance.h"
#include "scheme/graph_image_save_dialog.h"
#include "scheme/named_graph_schemes.h"
#include "services/settingspages/graph_appearance_frame.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks that a save dialog built after the page is installed carries the image page, and that the
// page reads and writes its scheme through the shared INI store. The fixture shows a window with a
// graph view and adds two empty graphs, which the dialog addresses by number. The frame factory is
// process-wide, so teardown clears it before the environment goes; otherwise a later dialog would
// still get the page.
class GraphImageSavePage : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    view.resize(800, 300);
    window.show();
    view.CreateEmptyGraph(-1);
    view.CreateEmptyGraph(-1);
  }
  void TearDown() override {
    SetGraphImageAppearanceFrameFactory(nullptr);
    AppEnvironmentTest::TearDown();
  }
  // Applies the scheme to fresh settings, so a test compares with what the scheme gives and not
  // with a colour written here.
  static TColor BackgroundOfScheme(const char* name) {
    TGraphSettings settings(nullptr);
    EXPECT_TRUE(ApplyNamedScheme(settings, QString::fromLatin1(name)));
    return settings.BackGndColor();
  }
  QWidget window;
  // The window is the Qt parent and deletes the view, so the fixture holds only a reference.
  TDXView& view = *new TDXView(&window);
};

TEST_F(GraphImageSavePage, TheDialogEmbedsTheImagePageInPlaceOfItsChoosers) {
  InstallGraphImageSavePage();
  TGraphImageSaveDialog dialog(nullptr);
  TGraphImageAppearancePage* page = dialog.AppearanceFrame();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->findChild<TGraphImageAppearanceFrame*>());
  EXPECT_EQ(dialog.GraphBox(), nullptr);
  EXPECT_EQ(dialog.SchemeBox(), nullptr);
}

TEST_F(GraphImageSavePage, ThePagePreviewsTheGraphBeingSavedByItsNumber) {
  InstallGraphImageSavePage();
  TGraphImageSaveDialog dialog(nullptr);
  dialog.SetViewAndGraph(&view, view.GetGraph(2)->Number());
  EXPECT_EQ(dialog.GetGraph(), view.GetGraph(2));
  // No graph has the number -5, and the graph chosen by the call before must not linger.
  dialog.SetViewAndGraph(&view, -5);
  EXPECT_EQ(dialog.GetGraph(), nullptr);
}

TEST_F(GraphImageSavePage, ThePageLoadsAndStoresTheImageSchemeInTheSharedStore) {
  {
    // The access object lives only in this block, so it is gone before the page uses the store.
    TAppIniAccess ini;
    ini->WriteString(QStringLiteral("GraphAppearance"), QStringLiteral("ImageUses"), QStringLiteral("Display: Arctic"));
    ini->UpdateFile();
  }
  InstallGraphImageSavePage();
  auto dialog = std::make_unique<TGraphImageSaveDialog>(nullptr);
  TGraphImageAppearancePage* page = dialog->AppearanceFrame();
  ASSERT_TRUE(page);
  page->Load();
  EXPECT_EQ(dialog->GetGraphScheme().BackGndColor(), BackgroundOfScheme("Display: Arctic"));
  auto* frame = page->findChild<TGraphImageAppearanceFrame*>();
  frame->ChooseScheme(frame->IndexOfScheme(QStringLiteral("Display: Forest")));
  page->Save();
  // The file is read only once the dialog is gone; page and frame must not be used from here on.
  dialog.reset();
  QFile file(AppIniFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("ImageUses=Display: Forest")));
}

}  // namespace
