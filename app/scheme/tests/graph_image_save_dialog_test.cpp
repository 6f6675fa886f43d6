// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "coregui/uibase/edit_form_dbl.h"
#include "scheme/graph_image_appearance.h"
#include "scheme/graph_image_save_dialog.h"
#include "scheme/named_graph_schemes.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

class NamedGraphSchemes : public AppEnvironmentTest {
 protected:
  // Writes a scheme where LoadGraphScheme looks for the user's own: the section GraphSchemes, with
  // the scheme's name as key and its encoded text as value.
  void Store(const QString& name, const QString& text) {
    TAppIniAccess ini;
    ini->WriteString(QStringLiteral("GraphSchemes"), name, text);
    ini->UpdateFile();
  }
};

// Names are compared with regard to case, so "display: night" is unknown. For an unknown name
// ApplyNamedScheme returns false and leaves the settings alone, which is why those rows expect the
// two colours set beforehand.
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
    // Two different start colours that no known scheme expects, so a background that was not
    // written, or was written to the wrong object, shows up. "Image standard" has to bring the
    // graph background back to its default.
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
  // Stored under a built-in name too, so that the lookup order matters: the user's version must
  // win, and the name must still be listed just once.
  Store(QStringLiteral("Image standard"), ComponentToHex(&component));

  for (const char* name : {"Mine", "Image standard"}) {
    TGraphSettings loaded(nullptr);
    EXPECT_TRUE(LoadGraphScheme(loaded, QString::fromLatin1(name)));
    EXPECT_EQ(loaded.BackGndColor(), 0x0A0B0C) << name;
    EXPECT_TRUE(loaded.ShowLegend()) << name;
    EXPECT_EQ(loaded.ScaleSettings().DefaultTextColor(), 0x112233) << name;
  }
  const QStringList names = GraphSchemeNames();
  // Nine built-in names and "Mine". The shadowed "Image standard" adds none, and the user's own
  // names come after the built-in ones.
  EXPECT_EQ(names.size(), 10);
  EXPECT_EQ(names.count(QStringLiteral("Image standard")), 1);
  EXPECT_EQ(names.back(), QStringLiteral("Mine"));

  TGraphSettings unknown(nullptr);
  EXPECT_FALSE(LoadGraphScheme(unknown, QStringLiteral("Nobody's")));
}

// A caller has two failures to handle: an unknown name returns false, while a stored scheme whose
// text cannot be decoded throws EReadError.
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
    // The text before the bar becomes the name filter shown to the user, and the pattern supplies
    // the default suffix. Tests must therefore select a type by the part before the bar.
    dialog.AddFileType(TGraphicClass::Png, QStringLiteral("Portable Network Graphics (*.png)|*.png"));
    dialog.AddFileType(TGraphicClass::Metafile, QStringLiteral("Scalable Vector Graphics (*.svg)|*.svg"));
  }
  // Answers dialogs in place of the user through OnDialog, where true confirms and false cancels.
  // Being declared first, it outlives the other members.
  TScopedDialogPresenter presenter;
  QWidget window;
  // The window is the Qt parent and deletes the view, so the reference owns nothing. The dialog is
  // declared after the window and is thus destroyed before the view it may point to.
  TDXView& view = *new TDXView(&window);
  TGraphImageSaveDialog dialog{nullptr};
};

TEST_F(GraphImageDialog, ReportsWhatTheUserChose) {
  // The graph is passed by its Number, not by its place in the view. The entries of the graph box
  // follow the view's order, so entry 2 below is GetGraph(2).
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

  // Runs inside Execute and acts as the user. The getters are read only after Execute has
  // returned, as a caller would do.
  presenter->OnDialog = [&](QDialog&) {
    dialog.selectNameFilter(QStringLiteral("Scalable Vector Graphics (*.svg)"));
    dialog.selectFile(Path("work/g.svg"));
    dialog.SizeBox()->setCurrentIndex(1);
    dialog.GraphBox()->setCurrentIndex(2);
    dialog.SchemeBox()->setCurrentText(QStringLiteral("Display: Arctic"));
    return true;
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.GetGraphicClass(), TGraphicClass::Metafile);
  EXPECT_EQ(dialog.GetImageWidth(), 640);
  EXPECT_EQ(dialog.GetImageHeight(), 480);
  EXPECT_EQ(dialog.GetGraph(), view.GetGraph(2));
  EXPECT_EQ(dialog.GetGraphScheme().BackGndColor(), 0xFFFFFF);
  EXPECT_EQ(QFileInfo(dialog.FileName()).fileName(), QStringLiteral("g.svg"));
}

TEST_F(GraphImageDialog, ACancelOrAnUnknownTypeGivesNothingToSave) {
  presenter->OnDialog = [](QDialog&) { return false; };
  EXPECT_FALSE(dialog.Execute());
  // The filter is set past AddFileType, so it belongs to no known type and the class is None.
  // Callers have to expect that value, and a null graph when there is no view.
  dialog.setNameFilters({QStringLiteral("Other (*.xyz)")});
  EXPECT_EQ(dialog.GetGraphicClass(), TGraphicClass::None);
  dialog.SetViewAndGraph(nullptr, 0);
  EXPECT_EQ(dialog.GetGraph(), nullptr);
}

// The box has six presets, 0 to 5. A stored size that matches none is added as entry 6, as 1000 x
// 700 is; each side is first limited to 100 to 2000, so 50 x 5000 becomes 100 x 2000. Text that is
// no number falls back to the default, and 800 x 600 is preset 2 again.
TEST_F(GraphImageDialog, TheStoredSizeSelectsAPresetOrTheCustomEntry) {
  struct Case {
    const char* ini;
    int index;
    int width, height;
    const char* custom;
  };
  const Case cases[] = {
      {"", 2, 800, 600, nullptr},
      {"[ImageSave]\nImageSizeX=1024\nImageSizeY=768\n", 3, 1024, 768, nullptr},
      {"[ImageSave]\nImageSizeX=1000\nImageSizeY=700\n", 6, 1000, 700, "1000 x  700"},
      {"[ImageSave]\nImageSizeX=50\nImageSizeY=5000\n", 6, 100, 2000, " 100 x 2000"},
      {"[ImageSave]\nImageSizeX=wide\nImageSizeY=600\n", 2, 800, 600, nullptr},
  };
  for (const Case& c : cases) {
    Reset();
    WriteFile(ConfigIni(), c.ini);
    // The size is read while the dialog is built, so the ini file is written first and the
    // fixture's own dialog is of no use here.
    TGraphImageSaveDialog stored(nullptr);
    EXPECT_EQ(stored.SizeBox()->currentIndex(), c.index) << c.ini;
    EXPECT_EQ(stored.GetImageWidth(), c.width) << c.ini;
    EXPECT_EQ(stored.GetImageHeight(), c.height) << c.ini;
    EXPECT_EQ(stored.SizeBox()->count(), c.custom ? 7 : 6) << c.ini;
    if (c.custom) {
      EXPECT_EQ(stored.SizeBox()->itemText(6), QString::fromLatin1(c.custom)) << c.ini;
    }
  }
}

TEST_F(GraphImageDialog, OnlyAConfirmationStoresTypeAndSize) {
  // Opens the settings anew on each call to see their present state. No valid size is negative, so
  // -1 can only mean that the key is missing.
  const auto stored = [](const char* key) {
    TAppIniAccess ini;
    return ini->ReadInteger(QStringLiteral("ImageSave"), QString::fromLatin1(key), -1);
  };
  dialog.SetImageSize(1000, 700);
  presenter->OnDialog = [](QDialog&) { return false; };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(stored("ImageSizeX"), -1) << "a cancel writes nothing";

  presenter->OnDialog = [&](QDialog&) {
    dialog.selectNameFilter(QStringLiteral("Scalable Vector Graphics (*.svg)"));
    dialog.selectFile(Path("work/g.svg"));
    return true;
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(stored("ImageFileType"), 2);
  EXPECT_EQ(stored("ImageSizeX"), 1000);
  EXPECT_EQ(stored("ImageSizeY"), 700);
  // The stored type is remembered until it is added: with only Png present the dialog offers Png,
  // and adding Metafile then selects it. The order of the AddFileType calls thus does not lose the
  // user's choice.
  TGraphImageSaveDialog next(nullptr);
  next.AddFileType(TGraphicClass::Png, QStringLiteral("Portable Network Graphics (*.png)|*.png"));
  EXPECT_EQ(next.GetGraphicClass(), TGraphicClass::Png) << "the stored type is not added yet";
  next.AddFileType(TGraphicClass::Metafile, QStringLiteral("Scalable Vector Graphics (*.svg)|*.svg"));
  EXPECT_EQ(next.GetGraphicClass(), TGraphicClass::Metafile);
  EXPECT_EQ(next.SizeBox()->currentIndex(), 6);
}

// The fields take expressions, so 2*500 gives 1000. If one field is no number neither is used:
// "wide" with 700 leaves 800 x 600. Values out of range are limited instead of refused.
TEST_F(GraphImageDialog, TheCustomSizeButtonTakesWholeNumberExpressions) {
  struct Case {
    const char* width;
    const char* height;
    int expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {"2*500", "700", 1000, 700},
      {"1024", "768", 1024, 768},
      {"wide", "700", 800, 600},
      {"50", "5000", 100, 2000},
  };
  for (const Case& c : cases) {
    TGraphImageSaveDialog sized(nullptr);
    // Set anew for each case because it captures that case by reference. The button's form comes
    // through the same presenter as other dialogs, so the cast picks it out and anything else is
    // cancelled.
    presenter->OnDialog = [&](QDialog& d) {
      auto* form = dynamic_cast<TEditFormDbl*>(&d);
      if (!form) return false;
      EXPECT_EQ(form->Edit1->text(), "800");
      form->Edit1->setText(QString::fromLatin1(c.width));
      form->Edit2->setText(QString::fromLatin1(c.height));
      return true;
    };
    // click() returns once the presenter has answered the form, so the new size can be read
    // straight away.
    sized.CustomSizeButton()->click();
    EXPECT_EQ(sized.GetImageWidth(), c.expectedWidth) << c.width;
    EXPECT_EQ(sized.GetImageHeight(), c.expectedHeight) << c.width;
  }
}

TEST_F(GraphImageDialog, TheFileNameTakesTheChosenTypesExtension) {
  TGraphImageSaveDialog typed(nullptr);
  typed.AddFileType(TGraphicClass::Png, QStringLiteral("Portable Network Graphics (*.png)|*.png"));
  typed.AddFileType(TGraphicClass::Bitmap, QStringLiteral("Bitmap (*.bmp)|*.bmp"));
  typed.setDirectory(Path("work"));
  typed.selectFile(QStringLiteral("graph.png"));
  // Both widgets are looked up by object name, so renaming them in the dialog breaks this test at
  // the ASSERT.
  auto* types = typed.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  auto* name = typed.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_TRUE(types && name);
  types->setCurrentIndex(1);
  // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the signal is
  // emitted by hand to start the change of extension.
  emit types->activated(1);
  EXPECT_EQ(name->text(), QStringLiteral("graph.bmp"));
  EXPECT_EQ(typed.GetGraphicClass(), TGraphicClass::Bitmap);
}

// An appearance page that records what the dialog asks of it.
class TRecordingAppearanceFrame : public TGraphImageAppearancePage {
 public:
  using TGraphImageAppearancePage::TGraphImageAppearancePage;
  void SetViewAndGraph(TDXView* view, int32_t graphNumber) override { calls << QString::number(graphNumber); }
  TDXGraph* GetGraph() const override { return nullptr; }
  const TGraphSettings& GetGraphScheme() override { return scheme; }
  void Load() override { calls << "load"; }
  void Save() override { calls << "save"; }
  // All calls go into one list, so the test checks their order as well as their number.
  QStringList calls;
  TGraphSettings scheme{nullptr};
};

TEST_F(GraphImageDialog, AnInstalledAppearancePageReplacesTheChoosers) {
  TRecordingAppearanceFrame* frame = nullptr;
  // The dialog asks for its page while it is being built, so the factory has to be installed
  // before that. It is removed right afterwards because it refers to a local variable and would
  // also serve later dialogs.
  SetGraphImageAppearanceFrameFactory([&](QWidget* parent) { return frame = new TRecordingAppearanceFrame(parent); });
  TGraphImageSaveDialog withPage(nullptr);
  SetGraphImageAppearanceFrameFactory(nullptr);
  ASSERT_TRUE(frame);
  EXPECT_EQ(withPage.AppearanceFrame(), frame);
  EXPECT_EQ(withPage.GraphBox(), nullptr);
  // The number is handed to the page as it is, with no lookup in the dialog, so the page records
  // 7.
  withPage.SetViewAndGraph(&view, 7);
  presenter->OnDialog = [&](QDialog&) {
    withPage.selectFile(Path("work/p.png"));
    return true;
  };
  ASSERT_TRUE(withPage.Execute());
  EXPECT_EQ(frame->calls, (QStringList{"7", "load", "save"}));
  // Addresses are compared: the dialog passes on the page's own settings object and not a copy.
  EXPECT_EQ(&withPage.GetGraphScheme(), &frame->scheme);
}

}  // namespace
