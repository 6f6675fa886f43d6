// The graph image dialog: its file types, graphs, size and scheme as the caller reads them after
// the user confirmed; and the appearance schemes by name, built-in or stored by the user.

#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "coregui/routines/widget_routines.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/scale_settings.h"
#include "scheme/graph_image_save_dialog.h"
#include "scheme/named_graph_schemes.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSpinBox>

namespace {

class NamedGraphSchemes : public AppEnvironmentTest {
 protected:
  void Store(const QString& name, const QString& text) {
    TAppIniAccess ini;
    ini->WriteString(QStringLiteral("GraphSchemes"), name, text);
    ini->UpdateFile();
  }
};

TEST_F(NamedGraphSchemes, BuiltInNamesMatchExactly) {
  struct Case {
    const char* name;
    bool known;
    TColor background, scaleBackground;
  };
  InitializeDXView();
  const TGraphSettings defaults(nullptr);
  const Case cases[] = {
      {"Image standard", true, defaults.BackGndColor(), 0x6600000},
      {"Display: Arctic", true, 0xFFFFFF, 0xFFFFFF},
      {"Print standard B/W", true, 0xFFFFFF, 0xEEEEEE},
      {"display: night", false, 0x123456, 0x654321},
      {"", false, 0x123456, 0x654321},
  };
  for (const Case& c : cases) {
    TGraphSettings settings(nullptr);
    settings.SetBackGndColor(0x123456);
    settings.ScaleSettings().SetBackGndColor(0x654321);
    EXPECT_EQ(ApplyNamedScheme(settings, QString::fromLatin1(c.name)), c.known) << c.name;
    EXPECT_EQ(settings.BackGndColor(), c.background) << c.name;
    EXPECT_EQ(settings.ScaleSettings().BackGndColor(), c.scaleBackground) << c.name;
  }
}

TEST_F(NamedGraphSchemes, AStoredSchemeComesBeforeTheBuiltInOneAndIsListed) {
  TGraphSettings mine(nullptr);
  mine.SetBackGndColor(0x0A0B0C);
  mine.SetShowLegend(true);
  mine.ScaleSettings().SetDefaultTextColor(0x112233);
  const TGraphSettingsComponent component(mine);
  Store(QStringLiteral("Mine"), ComponentToHex(&component));
  Store(QStringLiteral("Image standard"), ComponentToHex(&component));

  for (const char* name : {"Mine", "Image standard"}) {
    TGraphSettings loaded(nullptr);
    EXPECT_TRUE(LoadGraphScheme(loaded, QString::fromLatin1(name)));
    EXPECT_EQ(loaded.BackGndColor(), 0x0A0B0C) << name;
    EXPECT_TRUE(loaded.ShowLegend()) << name;
    EXPECT_EQ(loaded.ScaleSettings().DefaultTextColor(), 0x112233) << name;
  }
  const QStringList names = GraphSchemeNames();
  EXPECT_EQ(names.size(), 10);
  EXPECT_EQ(names.count(QStringLiteral("Image standard")), 1);
  EXPECT_EQ(names.back(), QStringLiteral("Mine"));

  TGraphSettings unknown(nullptr);
  EXPECT_FALSE(LoadGraphScheme(unknown, QStringLiteral("Nobody's")));
}

TEST_F(NamedGraphSchemes, UndecodableStoredTextRaisesAReadError) {
  Store(QStringLiteral("Broken"), QStringLiteral("not hex at all"));
  TGraphSettings settings(nullptr);
  EXPECT_THROW(LoadGraphScheme(settings, QStringLiteral("Broken")), EReadError);
}

class GraphImageDialog : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    view.resize(800, 300);
    window.show();
    view.CreateEmptyGraph(-1);
    view.CreateEmptyGraph(-1);
    dialog.AddFileType(TGraphicClass::Png, QStringLiteral("Portable Network Graphics (*.png)|*.png"));
    dialog.AddFileType(TGraphicClass::Metafile, QStringLiteral("Scalable Vector Graphics (*.svg)|*.svg"));
  }
  TScopedDialogPresenter presenter;
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TGraphImageSaveDialog dialog{nullptr};
};

TEST_F(GraphImageDialog, ReportsWhatTheUserChose) {
  dialog.SetViewAndGraph(&view, view.GetGraph(1)->Number());
  EXPECT_EQ(dialog.GraphBox()->count(), 3);
  EXPECT_EQ(dialog.GetGraph(), view.GetGraph(1));
  EXPECT_EQ(dialog.nameFilters(),
            (QStringList{"Portable Network Graphics (*.png)", "Scalable Vector Graphics (*.svg)"}));
  // Untouched, the dialog offers the first type, 800 x 600 and the image scheme.
  EXPECT_EQ(dialog.GetGraphicClass(), TGraphicClass::Png);
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("png"));
  EXPECT_EQ(dialog.GetImageWidth(), 800);
  EXPECT_EQ(dialog.GetImageHeight(), 600);
  EXPECT_EQ(dialog.SchemeBox()->currentText(), QStringLiteral("Image standard"));

  presenter->OnDialog = [&](QDialog&) {
    dialog.selectNameFilter(QStringLiteral("Scalable Vector Graphics (*.svg)"));
    dialog.selectFile(Path("work/g.svg"));
    dialog.WidthEdit()->setValue(640);
    dialog.HeightEdit()->setValue(0);  // the edit keeps at least 1
    dialog.GraphBox()->setCurrentIndex(2);
    dialog.SchemeBox()->setCurrentText(QStringLiteral("Display: Arctic"));
    return true;
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.GetGraphicClass(), TGraphicClass::Metafile);
  EXPECT_EQ(dialog.GetImageWidth(), 640);
  EXPECT_EQ(dialog.GetImageHeight(), 1);
  EXPECT_EQ(dialog.GetGraph(), view.GetGraph(2));
  EXPECT_EQ(dialog.GetGraphScheme().BackGndColor(), 0xFFFFFF);
  EXPECT_EQ(QFileInfo(dialog.FileName()).fileName(), QStringLiteral("g.svg"));
}

TEST_F(GraphImageDialog, ACancelOrAnUnknownTypeGivesNothingToSave) {
  presenter->OnDialog = [](QDialog&) { return false; };
  EXPECT_FALSE(dialog.Execute());
  dialog.setNameFilters({QStringLiteral("Other (*.xyz)")});
  EXPECT_EQ(dialog.GetGraphicClass(), TGraphicClass::None);
  dialog.SetViewAndGraph(nullptr, 0);
  EXPECT_EQ(dialog.GetGraph(), nullptr);
}

}  // namespace
