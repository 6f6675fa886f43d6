// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance scheme pages against INI fixtures: the list of standard, user and unsaved
// schemes, editing through the unsaved copy, Save as and Delete with their INI keys, a page saved
// after its list is gone, damaged stored schemes, and the previews and live settings.

#include "services/settingspages/graph_appearance_frame.h"
#include "services/settingspages/meter_appearance_frames.h"

#include "analysis/tests/unit_texts_for_tests.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/routines/widget_routines.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "generator/generator_display_frame.h"
#include "generator/generator_property_row_connected.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/sink_line.h"
#include "instruments/custom_hw.h"
#include "scheme/io_signal_generator.h"
#include "scheme/named_graph_schemes.h"
#include "services/settingspages/color_button.h"
#include "services/tests/scoped_ui_texts.h"
#include "sinks/meters/meter_settings.h"
#include "sinks/meters/sink_meter.h"
#include "ui/generator_display_settings.h"
#include "ui/up_down_segment_display.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Pages for graphs, meters and the generator display are loaded from one in-memory INI, and tests
// work their list, item box, colour button and check box as a user would. An edit of a standard
// scheme goes into an unsaved copy whose name begins with this mark. Save as and Delete change the
// scheme keys at once, while Save also records the selection and Apply changes the live settings
// where a page allows it. Dialogs are answered by a scripted presenter that the fixture installs,
// and its logs show what was asked.
const QChar kMark(0x7F);

// Types the next names into the name form and answers questions with the next answers.
struct TSchemeDialogs : TDialogPresenter {
  QStringList names;
  QList<int32_t> answers;
  QStringList questions, errors;
  QList<TColor> colors;
  int32_t ShowMessage(TMessageRequest& request) override {
    // Anything but a confirmation is logged as an error and closed with OK, so a test can check
    // that a name was refused.
    if (request.Kind != TMessageKind::Confirmation) {
      errors << request.Text;
      return mrOk;
    }
    questions << request.Text;
    // Without a prepared answer the reply is No, so an unexpected question replaces nothing and
    // still shows up in the log.
    return answers.isEmpty() ? mrNo : answers.takeFirst();
  }
  // Works the dialog's widgets directly and returns as if it had been closed, so a test never
  // waits for input.
  bool ExecuteDialog(QDialog& dialog) override {
    if (auto* form = qobject_cast<TEditForm*>(&dialog)) {
      // A refused name keeps the form open; the next name is typed then.
      while (!names.isEmpty() && dialog.result() != QDialog::Accepted) {
        form->Edit->setText(names.takeFirst());
        form->btOK->click();
      }
      // If the names run out before one is accepted, the form counts as cancelled.
      return dialog.result() == QDialog::Accepted;
    }
    if (auto* colorDialog = qobject_cast<QColorDialog*>(&dialog)) {
      // No prepared colour means the colour dialog was cancelled.
      if (colors.isEmpty()) return false;
      colorDialog->setCurrentColor(ToQColor(colors.takeFirst()));
      return true;
    }
    // Other kinds of dialog count as cancelled.
    return false;
  }
};

class AppearanceSchemePages : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    SetDialogPresenter(dialogs);
  }
  void TearDown() override {
    // Takes the fixture's presenter out of use before the environment goes.
    SetDialogPresenter(nullptr);
    AppEnvironmentTest::TearDown();
  }
  // Returns a page that has read the fixture's INI, which it must be given before Load. The caller
  // owns it. Several pages can share the INI, so a second one shows what the first has saved.
  template <class TPage>
  std::unique_ptr<TPage> Loaded() {
    auto page = std::make_unique<TPage>();
    page->SetIniFile(&ini);
    page->Load();
    return page;
  }
  static QStringList Captions(const TSchemesFrame& page) {
    QStringList captions;
    for (int32_t i = 0; i < page.SchemeCount(); ++i) captions << page.SchemeCaptionOf(i);
    return captions;
  }
  // The name must be in the list, since IndexOfScheme gives -1 for one that is not. It is the
  // scheme's name, such as "Display: Night", not the caption "Night".
  static void Choose(TSchemesFrame& page, const QString& name) { page.ChooseScheme(page.IndexOfScheme(name)); }
  // Takes the steps of a user in their order: select the item, let the page react, then report a
  // colour. The item has to be current first, because the colour is given to whichever item is
  // selected. Indexes mean different items on different pages.
  static void EditColor(TAppearanceSchemesFrame& page, int32_t item, TColor color) {
    page.ItemsBox()->setCurrentIndex(item);
    page.cbItemsChange();
    page.ColorButtonColorChange(color);
  }
  static TColor BackgroundOf(const TGraphSettings& settings) { return settings.BackGndColor(); }

  // Fixed texts, so that the expected captions and their alphabetical order hold whatever the
  // language of the program.
  TScopedUITexts texts{{KXID_COLOR_SCHEME_1, "Night"},
                       {KXID_COLOR_SCHEME_6, "Arctic"},
                       {KXID_COLOR_SCHEME_2, "Ocean"},
                       {KXID_COLOR_SCHEME_3, "Forest"},
                       {KXID_COLOR_SCHEME_5, "Fog"},
                       {KXID_COLOR_SCHEME_4, "Bordeaux"},
                       {KXID_COLOR_SCHEME_LCD, "LCD"},
                       {KXID_PRINT_STANDARD_COLOR, "Print color"},
                       {KXID_PRINT_STANDARD_BW, "Print black and white"},
                       {KXID_IMAGE_STANDARD, "Image"},
                       {KXID_UNSAVED_SCHEME, "(unsaved)"},
                       {KXID_UNSAVED_DISPLAY_SCHEME, "(unsaved display)"},
                       {KXID_UNSAVED_PRINT_SCHEME, "(unsaved print)"},
                       {KXID_UNSAVED_IMAGE_SCHEME, "(unsaved image)"},
                       {KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN, "This name is reserved."},
                       {KXID_ALREADY_IN_LIST, "The scheme %s exists."},
                       {KXID_DO_YOU_WANT_TO_REPLACE_IT, "Replace it?"}};
  std::shared_ptr<TSchemeDialogs> dialogs = std::make_shared<TSchemeDialogs>();
  TMemIniFile ini{QString()};
};

TEST_F(AppearanceSchemePages, AFirstStartListsTheStandardSchemesByCaptionAndSelectsTheDefault) {
  const struct {
    const char* page;
    std::function<std::unique_ptr<TAppearanceSchemesFrame>(TMemIniFile&)> make;
    QStringList captions;
    QString selected;
  } cases[] = {
      {"graph display",
       [](TMemIniFile&) { return std::make_unique<TGraphDisplayAppearanceFrame>(); },
       {"Arctic", "Bordeaux", "Fog", "Forest", "Image", "Night", "Ocean", "Print black and white", "Print color"},
       "Display: Night"},
      {"graph print",
       [](TMemIniFile&) { return std::make_unique<TGraphPrintAppearanceFrame>(); },
       {"Arctic", "Bordeaux", "Fog", "Forest", "Image", "Night", "Ocean", "Print black and white", "Print color"},
       "Print standard B/W"},
      {"meter",
       [](TMemIniFile&) { return std::make_unique<TMeterAppearanceFrame>(); },
       {"Arctic", "Bordeaux", "Fog", "Forest", "Night", "Ocean"},
       "Night"},
      {"generator display",
       [](TMemIniFile&) { return std::make_unique<TGeneratorAppearanceFrame>(); },
       {"Arctic", "Bordeaux", "Fog", "Forest", "LCD", "Night", "Ocean"},
       "Ocean"},
  };
  // Captions are listed alphabetically, while the selection is compared by scheme name. The two
  // differ on the graph pages, where "Display: Night" is shown as "Night".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto page = c.make(ini);
    page->SetIniFile(&ini);
    page->Load();
    EXPECT_EQ(Captions(*page), c.captions);
    EXPECT_EQ(page->SchemeName(), c.selected);
    // Choosing the default while loading doesn't count as a change by the user.
    EXPECT_FALSE(page->Modified());
    // The selected entry is a standard scheme, which can't be deleted.
    EXPECT_FALSE(page->DeleteButton()->isEnabled());
  }
}

TEST_F(AppearanceSchemePages, EditingAStandardSchemeMakesOneUnsavedCopyAndLeavesTheStandardOne) {
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  EditColor(*page, 0, 0x123456);
  EXPECT_EQ(page->SchemeName(), QString(kMark) + "Unsaved display");
  EXPECT_EQ(BackgroundOf(page->Scheme()), 0x123456);
  EXPECT_TRUE(page->DeleteButton()->isEnabled());
  EXPECT_TRUE(page->Modified());
  EXPECT_TRUE(page->CanApply());
  // The second edit starts from the unsaved copy, so it goes into that copy instead of making
  // another. The grid gets its new colour and the background keeps the one from the first edit.
  EditColor(*page, 1, 0x654321);
  EXPECT_EQ(Captions(*page).count("(unsaved display)"), 1);
  EXPECT_EQ(page->Scheme().GridSettings().Color(), 0x654321);
  EXPECT_EQ(BackgroundOf(page->Scheme()), 0x123456);
  Choose(*page, "Display: Night");
  // Runs before the first use of GraphSchemeNight in this test.
  InitializeDXView();
  // Had the edits reached the standard scheme itself, its background would now be 0x123456.
  EXPECT_EQ(BackgroundOf(page->Scheme()), BackgroundOf(*GraphSchemeNight));
  // The preview shows the selected scheme.
  EXPECT_EQ(page->Graph()->Settings().BackGndColor(), BackgroundOf(*GraphSchemeNight));
}

TEST_F(AppearanceSchemePages, SwitchesAreEditedWithTheCheckBoxAndColoursWithTheColourButton) {
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  EXPECT_EQ(page->VisibleModifyControl(), page->ColorButton());
  page->ItemsBox()->setCurrentIndex(8);  // the legend
  // The page swaps its editing control here, after the new item is current.
  page->cbItemsChange();
  ASSERT_EQ(page->VisibleModifyControl(), page->CheckBox());
  // The page is never shown, so isVisible would be false for both controls; isHidden tells which
  // one was hidden on purpose.
  EXPECT_FALSE(page->CheckBox()->isHidden());
  EXPECT_TRUE(page->ColorButton()->isHidden());
  // Read from the scheme rather than assumed, so the test holds whether the legend starts on or
  // off.
  const bool legend = page->Scheme().ShowLegend();
  EXPECT_EQ(page->CheckBox()->isChecked(), legend);
  page->CheckBox()->click();
  EXPECT_EQ(page->Scheme().ShowLegend(), !legend);
  // A switch makes the unsaved copy in the same way as a colour.
  EXPECT_EQ(page->SchemeName(), QString(kMark) + "Unsaved display");
  page->ItemsBox()->setCurrentIndex(10);  // the warning colour
  page->cbItemsChange();
  EXPECT_EQ(page->VisibleModifyControl(), page->ColorButton());
  EXPECT_EQ(page->ColorButton()->Color(), page->Scheme().WarningColor());
}

// The print page changes the print settings only when saved, and never enables Apply.
TEST_F(AppearanceSchemePages, ThePrintPageGivesItsSchemeToPrintingOnlyWhenSaved) {
  InitializeDXView();
  // The print settings are global, so they get a known start here and are put back at the end of
  // the test.
  GraphPrintAppearance->Assign(*GraphSchemePrintBW);
  auto page = Loaded<TGraphPrintAppearanceFrame>();
  EditColor(*page, 0, 0x00CC00);
  EXPECT_TRUE(page->Modified());
  // An edit counts as modified on this page even though there is nothing to apply.
  EXPECT_FALSE(page->CanApply());
  // Called in spite of that, to show that it leaves the print settings alone.
  page->Apply();
  EXPECT_EQ(GraphPrintAppearance->BackGndColor(), GraphSchemePrintBW->BackGndColor());
  page->Save();
  EXPECT_EQ(GraphPrintAppearance->BackGndColor(), 0x00CC00);
  GraphPrintAppearance->Assign(*GraphSchemePrintBW);
}

TEST_F(AppearanceSchemePages, AChoiceNamingNothingSelectsTheFirstEntry) {
  // The key that records which scheme is in use holds a name that isn't listed.
  ini.WriteString("GraphAppearance", "DisplayUses", "Gone");
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  // The first entry by caption is Arctic. The page's default, Night, is chosen only when no choice
  // is stored.
  EXPECT_EQ(page->SchemeIndex(), 0);
  EXPECT_EQ(page->SchemeName(), "Display: Arctic");
}

TEST_F(AppearanceSchemePages, SaveAsOnTheUnsavedSchemeRenamesItAndMovesItsKey) {
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  EditColor(*page, 0, 0x123456);
  // Writes the unsaved copy under its marked name, which gives Save as a key to move.
  page->Save();
  const QString unsavedKey = QString(kMark) + "Unsaved display";
  ASSERT_TRUE(ini.ValueExists("GraphSchemes", unsavedKey));
  dialogs->names = {"Mine"};
  page->btSaveAsClick();
  // Both keys have changed before the page is saved again, so Save as writes the scheme itself at
  // once.
  EXPECT_FALSE(ini.ValueExists("GraphSchemes", unsavedKey));
  EXPECT_TRUE(ini.ValueExists("GraphSchemes", "Mine"));
  EXPECT_EQ(page->SchemeName(), "Mine");
  EXPECT_EQ(Captions(*page).count("(unsaved display)"), 0);
  // Records "Mine" as the scheme in use; the next page finds its selection through this.
  page->Save();
  auto again = Loaded<TGraphDisplayAppearanceFrame>();
  EXPECT_EQ(again->SchemeName(), "Mine");
  EXPECT_EQ(BackgroundOf(again->Scheme()), 0x123456);
  EXPECT_EQ(again->IndexOfScheme(unsavedKey), -1);
  // A user scheme saved on the display page is offered on the print page.
  auto print = Loaded<TGraphPrintAppearanceFrame>();
  EXPECT_GE(print->IndexOfScheme("Mine"), 0);
}

TEST_F(AppearanceSchemePages, ReservedNamesAreRefused) {
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  // Reserved are the empty name, a standard scheme's name in either case, a standard caption, and
  // the unsaved scheme by name and by caption.
  for (const QString& name :
       {QString(), QStringLiteral("Display: Arctic"), QStringLiteral("display: arctic"), QStringLiteral("Arctic"),
        QString(kMark) + "Unsaved display", QStringLiteral("(unsaved display)")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(page->ValidateSchemeName(name), "This name is reserved.");
  }
  // An empty result means that the name is accepted.
  EXPECT_EQ(page->ValidateSchemeName("Fresh"), QString());
  // A refused name keeps the form open for the next one.
  dialogs->names = {"Night", "Fresh"};
  // "Night" is refused as the caption of a standard scheme, and the form then takes "Fresh" in the
  // same call.
  page->btSaveAsClick();
  EXPECT_EQ(dialogs->errors, QStringList{"This name is reserved."});
  EXPECT_EQ(page->SchemeName(), "Fresh");
  EXPECT_TRUE(ini.ValueExists("GraphSchemes", "Fresh"));
}

TEST_F(AppearanceSchemePages, SavingUnderAUserSchemesNameAsksOnceAndKeepsOneEntry) {
  auto page = Loaded<TMeterAppearanceFrame>();
  dialogs->names = {"Mine"};
  // Saves a copy of the default scheme, Night, so a later replacement by Arctic can be seen in the
  // colours.
  page->btSaveAsClick();
  Choose(*page, "Arctic");
  // Differs from the stored name in case only and is still treated as the same name.
  dialogs->names = {"mine"};
  dialogs->answers = {mrNo};
  page->btSaveAsClick();
  EXPECT_EQ(dialogs->questions, QStringList{"The scheme mine exists.\nReplace it?"});
  // After No the name is refused with an error. No further name is prepared, so the form ends as
  // cancelled and Arctic stays selected.
  EXPECT_EQ(dialogs->errors, QStringList{"The scheme mine exists."});
  EXPECT_EQ(page->SchemeName(), "Arctic");
  // Yes, remembered: later saves under that name no longer ask.
  dialogs->names = {"Mine"};
  {
    TAppIniAccess app;
    // Remembered answers are read from the application's INI, not from the one given to the page.
    // The key joins the IDs of the question's two texts, and 6 stands for Yes.
    app->WriteString("Answers", "1048930,1049328", "6");
    app->UpdateFile();
  }
  page->btSaveAsClick();
  // Still one question in the log. Had it been asked again, the presenter would have replied No
  // and nothing would have been replaced.
  EXPECT_EQ(dialogs->questions.size(), 1);
  EXPECT_EQ(Captions(*page).count("Mine"), 1);
  EXPECT_EQ(page->SchemeName(), "Mine");
  EXPECT_EQ(page->Scheme()->BackGroundColor(), MeterScheme("Arctic")->BackGroundColor());
  TMeterSettings stored;
  // Decodes the stored text, because a correct list alone wouldn't show that the key was
  // rewritten.
  HexToComponent(ini.ReadString("MeterSchemes", "Mine", ""), &stored);
  EXPECT_EQ(stored.BackGroundColor(), MeterScheme("Arctic")->BackGroundColor());
}

TEST_F(AppearanceSchemePages, DeletingTheSelectedUserSchemeSelectsTheDefaultAndDropsItsKey) {
  auto page = Loaded<TGeneratorAppearanceFrame>();
  // Starts from a scheme that isn't the default, so the selection after the deletion can't be
  // mistaken for the scheme that was copied.
  Choose(*page, "LCD");
  dialogs->names = {"Mine"};
  page->btSaveAsClick();
  ASSERT_TRUE(ini.ValueExists("Schemes.GeneratorDisplay", "Mine"));
  EXPECT_TRUE(page->DeleteButton()->isEnabled());
  page->btDeleteClick();
  // The key is gone without a call to Save.
  EXPECT_FALSE(ini.ValueExists("Schemes.GeneratorDisplay", "Mine"));
  EXPECT_EQ(page->SchemeName(), "Ocean");
  EXPECT_EQ(page->IndexOfScheme("Mine"), -1);
  // Ocean is selected now, so this click meets a standard scheme.
  page->btDeleteClick();  // a standard scheme stays
  EXPECT_GE(page->IndexOfScheme("Ocean"), 0);
}

TEST_F(AppearanceSchemePages, APageSavedAfterItsListIsGoneSavesTheRememberedSelection) {
  auto page = Loaded<TGraphImageAppearanceFrame>();
  EditColor(*page, 0, 0x00AA00);
  // Destroys the list box while the page lives on, as can happen when a window is taken down. From
  // here the page has only what it remembers.
  delete page->SchemesBox();
  EXPECT_EQ(page->SchemeCount(), 0);
  page->Save();
  const QString unsavedKey = QString(kMark) + "Unsaved image";
  EXPECT_EQ(ini.ReadString("GraphAppearance", "ImageUses", ""), unsavedKey);
  TGraphSettings stored(nullptr);
  // The wrapper decodes into the settings it was built on, so the result is read from stored.
  TGraphSettingsComponent component(stored);
  HexToComponent(ini.ReadString("GraphSchemes", unsavedKey, ""), &component);
  EXPECT_EQ(stored.BackGndColor(), 0x00AA00);
  // The image page gives its scheme to the saved images' settings when saved.
  EXPECT_EQ(GraphImageAppearance->BackGndColor(), 0x00AA00);
}

TEST_F(AppearanceSchemePages, StoredKeysOfStandardOrForeignSpecialNamesAreNotListed) {
  auto source = Loaded<TGraphDisplayAppearanceFrame>();
  // One valid encoded scheme is used for all three keys, so an entry can be left out only because
  // of its name.
  const QString text = ComponentToHex(source->CurrentScheme());
  ini.WriteString("GraphSchemes", QString(kMark) + "Unsaved print", text);
  ini.WriteString("GraphSchemes", "Display: Fog", text);
  ini.WriteString("GraphSchemes", QString(kMark) + "Unsaved display", text);
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  // Nine standard schemes and the page's own unsaved one make ten. The print page's unsaved scheme
  // gets no entry, and neither does the second "Display: Fog".
  EXPECT_EQ(page->SchemeCount(), 10);
  EXPECT_GE(page->IndexOfScheme(QString(kMark) + "Unsaved display"), 0);
}

// A stored scheme that does not decode whole takes the standard scheme of its name, else the
// page's default, and the page still loads the entries after it.
TEST_F(AppearanceSchemePages, ADamagedStoredSchemeTakesTheDefaultScheme) {
  auto source = Loaded<TMeterAppearanceFrame>();
  // The damaged text is cut from Arctic, so any value decoded from it would differ from the Night
  // colours expected below.
  Choose(*source, "Arctic");
  const QString whole = ComponentToHex(source->CurrentScheme());
  // Keeps the first two thirds: of 300 characters, 200 remain.
  ini.WriteString("MeterSchemes", "Broken", whole.left(whole.size() * 2 / 3));
  ini.WriteString("MeterSchemes", "Foreign", "$00FF00;$FFFF00");
  // Comes after the two bad entries, so it proves that loading went on past them.
  ini.WriteString("MeterSchemes", "Zwhole", whole);
  ini.WriteString("MeterAppearance", "SchemeUsed", "Broken");
  auto page = Loaded<TMeterAppearanceFrame>();
  const TColor night = MeterScheme("Night")->BackGroundColor();
  for (const char* name : {"Broken", "Foreign"}) {
    SCOPED_TRACE(name);
    Choose(*page, name);
    EXPECT_EQ(page->Scheme()->BackGroundColor(), night);
    // A second value is compared, since a scheme decoded halfway could have the right background
    // and wrong text colours.
    EXPECT_EQ(page->Scheme()->CaptionSettings().LabelTextColor(),
              MeterScheme("Night")->CaptionSettings().LabelTextColor());
  }
  Choose(*page, "Zwhole");
  EXPECT_EQ(page->Scheme()->BackGroundColor(), MeterScheme("Arctic")->BackGroundColor());
}

TEST_F(AppearanceSchemePages, ApplyNamedSchemeComparesNamesExactly) {
  TGraphSettings settings(nullptr);
  settings.SetBackGndColor(0x010203);
  // Case matters here, unlike in the check for reserved names. A name that doesn't match gives
  // false and leaves the settings untouched.
  EXPECT_FALSE(ApplyNamedScheme(settings, "display: night"));
  EXPECT_FALSE(ApplyNamedScheme(settings, ""));
  EXPECT_EQ(settings.BackGndColor(), 0x010203);
  TMeterSettings meter;
  meter.SetBackGroundColor(0x010203);
  EXPECT_FALSE(ApplyNamedMeterScheme(meter, "night"));
  // LCD is a scheme of the generator display, so meters don't know it.
  EXPECT_FALSE(ApplyNamedMeterScheme(meter, "LCD"));
  EXPECT_EQ(meter.BackGroundColor(), 0x010203);
  EXPECT_TRUE(ApplyNamedMeterScheme(meter, "Fog"));
}

TEST_F(AppearanceSchemePages, ChoosingArcticTurnsTheDisplayPreviewWhite) {
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  // Gives the page a size to lay out its preview, since it is never shown.
  page->resize(500, 420);
  Choose(*page, "Display: Arctic");
  const QImage image = page->View()->GetGraph(0)->grab().toImage();
  ASSERT_FALSE(image.isNull());
  // Looks at the middle of the graph, three pixels below its top edge. The mask drops the alpha
  // byte, so only the colour is compared.
  EXPECT_EQ(image.pixel(image.width() / 2, 3) & 0xFFFFFF, 0xFFFFFFu);
  Choose(*page, "Display: Night");
  const QImage night = page->View()->GetGraph(0)->grab().toImage();
  // Shows that the white came from the scheme and not from an unpainted picture.
  EXPECT_NE(night.pixel(night.width() / 2, 3) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(AppearanceSchemePages, TheMeterPageRecoloursMetersOnApplyAndRestoresThemOnCancel) {
  auto page = Loaded<TMeterAppearanceFrame>();
  const TColor before = MeterScheme("Night")->BackGroundColor();
  Choose(*page, "Fog");
  EXPECT_TRUE(page->CanApply());
  // The preview changes with the choice, before anything is applied to other meters.
  EXPECT_EQ(page->PreviewMeter()->Settings().BackGroundColor(), MeterScheme("Fog")->BackGroundColor());
  page->Apply();
  EXPECT_EQ(DefaultMeterSettings().BackGroundColor(), MeterScheme("Fog")->BackGroundColor());
  // Cancel takes back even what Apply has already put into the global settings.
  page->Cancel();
  EXPECT_EQ(DefaultMeterSettings().BackGroundColor(), before);
}

TEST_F(AppearanceSchemePages, TheGeneratorPageEditsColoursThroughTheDialogAndAppliesThem) {
  auto page = Loaded<TGeneratorAppearanceFrame>();
  page->ItemsBox()->setCurrentIndex(1);  // the lit segments
  page->cbItemsChange();
  dialogs->colors = {0x0000FF};
  // Opens a colour dialog, which the presenter answers with the prepared colour. The whole path
  // from button to scheme is covered this way.
  page->ColorButton()->ChooseColor();
  // This page's unsaved scheme has no word after "Unsaved", unlike those of the graph pages.
  EXPECT_EQ(page->SchemeName(), QString(kMark) + "Unsaved");
  page->Apply();
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->LCDOnColor(), 0x0000FF);
  page->Cancel();
  TGeneratorDisplaySettings ocean;
  AssignScheme(&ocean, "Ocean");
  EXPECT_EQ(CurrentGeneratorDisplaySettings()->LCDOnColor(), ocean.LCDOnColor());
}

// Whether the widget's picture holds a pixel of the colour.
bool SegmentPictureShowsColor(QWidget& widget, TColor color) {
  const QImage image = widget.grab().toImage();
  // Alpha is dropped on both sides. The match is exact, so pixels blended at the edges don't
  // count.
  const QRgb wanted = ToQColor(color).rgb() & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == wanted) return true;
  return false;
}

TEST_F(AppearanceSchemePages, TheDisplayPreviewsFourthTraceComesFromTheProcessingGenerator) {
  // The processing generator's output is on a time axis only when the second has its text.
  TUnitTextsForTests units;
  auto page = Loaded<TGraphDisplayAppearanceFrame>();
  page->resize(500, 420);
  TDXGraph* graph = page->View()->GetGraph(0);
  // Must hold before the lines are fetched by index below.
  ASSERT_EQ(graph->LineCount(), 4);
  TSinkLine* fourth = graph->GetLine(3);
  // Comparing pointers shows that the three lines share one scale object, not just equal settings.
  EXPECT_EQ(fourth->GetScale(0), graph->GetLine(1)->GetScale(0));
  EXPECT_EQ(fourth->GetScale(0), graph->GetLine(2)->GetScale(0));
  EXPECT_EQ(fourth->Color(), TCustomHW::DefaultColorPool().Get(0));
  // Holds a reference to the source while its properties are read.
  const ComPtr<ISource> source = fourth->GetSource(0);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->GetSampleFrequency(), 1000000);
  // A thousand samples at 1000000 per second make a trace of one millisecond.
  EXPECT_EQ(source->GetDataSize(), 1000);
}

TEST_F(AppearanceSchemePages, TheMeterPreviewIsFedByTheProcessingGenerator) {
  auto page = Loaded<TMeterAppearanceFrame>();
  TSinkMeter* meter = page->PreviewMeter();
  ASSERT_EQ(meter->GetSourceCount(), 1);
  TIOSignalGenerator* signal = page->PreviewSignal();
  // The meter must hold the very output object of the generator, not a copy with equal data.
  EXPECT_EQ(meter->GetSource(0).get(), signal->GetOutput(0).get());
  EXPECT_EQ(signal->GetSampleFrequency(), 990000);
  EXPECT_EQ(signal->Resolution(), 12u);
  EXPECT_EQ(signal->DataFlagsExtra(), 16u);
  EXPECT_EQ(signal->GetDataLength(), 1000);
}

// The preview is disabled, so its readouts light their segments in the half colour.
TEST_F(AppearanceSchemePages, ChoosingAGeneratorSchemeRecoloursThePreviewAtOnce) {
  auto page = Loaded<TGeneratorAppearanceFrame>();
  page->resize(500, 420);
  TGeneratorDisplayFrame* display = page->GeneratorDisplay();
  // Guards the calls to first() below, which need at least one row.
  ASSERT_FALSE(display->Rows().isEmpty());
  // The page starts on Ocean, so this order makes every step a real change, the return to Ocean
  // included.
  for (const char* name : {"LCD", "Forest", "Ocean"}) {
    SCOPED_TRACE(name);
    TGeneratorDisplaySettings scheme;
    ASSERT_TRUE(AssignScheme(&scheme, name));
    Choose(*page, name);
    EXPECT_EQ(display->Colors().On, scheme.LCDOnColor());
    // The rows keep colours of their own, so each must have been told of the change.
    for (TGeneratorPropertyRowConnected* row : display->Rows()) EXPECT_EQ(row->LCDColors().On, scheme.LCDOnColor());
    EXPECT_TRUE(SegmentPictureShowsColor(*display->Rows().first()->Display(), scheme.LCDHalfColor()));
  }
  EditColor(*page, 1, 0x0000FF);
  EXPECT_EQ(display->Colors().On, 0x0000FFu);
  for (TGeneratorPropertyRowConnected* row : display->Rows()) EXPECT_EQ(row->LCDColors().On, 0x0000FFu);
  // Item 2 is the half colour, the one a disabled readout paints with, so the edit can be checked
  // in the picture itself.
  EditColor(*page, 2, 0x00FF00);
  EXPECT_TRUE(SegmentPictureShowsColor(*display->Rows().first()->Display(), 0x00FF00));
}

}  // namespace

namespace {

// The page's item accessors, as the item box and its two controls reach them.
template <class TPage>
struct TSchemeItemProbe : TPage {
  using TPage::GetItemChecked;
  using TPage::GetItemColor;
  using TPage::SetItemChecked;
  using TPage::SetItemColor;
  // The base class depends on the template parameter, so the member is found only through this.
  const QVector<TAppearanceSchemesFrame::TSchemeItem>& Items() const { return this->FSchemeItems; }
};

// Every item of a page set to a colour and to True where its type allows; reading each back as
// the other type, or beyond the items, gives 0 or False.
template <class TPage>
void CheckItemsReadBackByType(TMemIniFile& ini) {
  TSchemeItemProbe<TPage> page;
  page.SetIniFile(&ini);
  page.Load();
  const int32_t count = int32_t(page.Items().size());
  // With no items the loops would test nothing but indexes out of range and still pass.
  ASSERT_GT(count, 0);
  constexpr TColor kItemColor = 0x0A0B0C;
  // Runs from one before the first item to one past the last: with four items, from -1 to 4. Both
  // setters are called on every index, so each item also gets a value of the type it doesn't have,
  // which must be ignored.
  for (int32_t i = -1; i <= count; ++i) {
    page.SetItemColor(i, kItemColor);
    page.SetItemChecked(i, true);
  }
  for (int32_t i = -1; i <= count; ++i) {
    SCOPED_TRACE(i);
    const bool inside = i >= 0 && i < count;
    // The range test stands first, so the list is never indexed with -1 or count.
    const bool color = inside && page.Items()[i].ItemType == TAppearanceSchemesFrame::itColor;
    const bool boolean = inside && page.Items()[i].ItemType == TAppearanceSchemesFrame::itBoolean;
    EXPECT_EQ(page.GetItemColor(i), color ? kItemColor : TColor(0));
    EXPECT_EQ(page.GetItemChecked(i), boolean);
  }
}

}  // namespace

// Runs the same check on the four pages through pointers to instances of one template. A failed
// assertion in the helper ends only that page's check and the loop goes on, so the trace names the
// page. The helper never saves, and one INI can serve them all.
TEST_F(AppearanceSchemePages, AnItemReadAsTheOtherTypeGivesZeroOrFalse) {
  const struct {
    const char* page;
    std::function<void(TMemIniFile&)> check;
  } pages[] = {
      {"graph display", CheckItemsReadBackByType<TGraphDisplayAppearanceFrame>},
      {"graph print", CheckItemsReadBackByType<TGraphPrintAppearanceFrame>},
      {"meter", CheckItemsReadBackByType<TMeterAppearanceFrame>},
      {"generator display", CheckItemsReadBackByType<TGeneratorAppearanceFrame>},
  };
  for (const auto& c : pages) {
    SCOPED_TRACE(c.page);
    c.check(ini);
  }
}
