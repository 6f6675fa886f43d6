/*
 * Runs SelectUILanguage against a resource file written for the test, while a timer plays the
 * user. The fixture writes the file, and SetLanguage writes the setting that GetUILanguage reads.
 * DialogAnswers must exist before the command is called, because the call does not return until
 * its modal dialog is closed. What the dialogs showed is collected in shown and compared
 * afterwards.
 */
#include "coregui/resources/language_select.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <map>

#include "core/iff/iff_stream.h"
#include "core/resources/chunk_items.h"
#include "core/resources/kx_strings.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_server.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/resources/wide_string_select.h"
#include "coregui/uibase/dialog_presenter.h"

namespace {

// A resource file with the string table of each language, as the resource server reads it.
void WriteResourceFile(const QString& folder, const std::map<uint16_t, std::map<uint32_t, QString>>& languages) {
  // ASSERT macros return from the function they stand in, so this helper has to be void.
  QDir().mkpath(folder);
  SetResourceFolder(folder);
  ASSERT_EQ(QueryAs<IKorvexServerInternal>(CreateResourceServer().get())->CreateResourceFile(), S_OK);
  // Declared before root, which uses it, so that it is released after root.
  ComPtr<TIFFStream> iff(
      NewObject<TIFFStream>(new TFileStream(ResourceFileName(), TFileStream::Mode::ReadWrite), true, true));
  ComPtr<TIFFGroupItems> root(NewObject<TIFFGroupItems>(nullptr, iff.get(), iff->Root()->pDeeper));
  // Add reports only an index, so the new child is fetched again by its identifier.
  auto addChild = [](IIDItems* group, uint32_t id, const char* kind) {
    int32_t index = -1;
    QueryAs<IIDItemsWrite>(group)->Add(id, QString::fromLatin1(kind), &index);
    QVariant child;
    group->Get_FID(id, &child);
    return QueryAs<IIDItems>(VarToInterface(child).get());
  };
  // The levels are language, string table, text, the path SelectUILanguage walks. The map runs in
  // ascending order, so the languages are written as 1031, 1033, 1036 however the caller lists
  // them; this puts 1033 in row 2.
  for (const auto& [language, texts] : languages) {
    ComPtr<IIDItems> group = addChild(QueryAs<IIDItems>(root.get()).get(), language, "GRP ");
    ComPtr<IIDItemsWrite> table = QueryAs<IIDItemsWrite>(addChild(group.get(), kStringTableItemID, "DWUS").get());
    for (const auto& [id, text] : texts) {
      int32_t index = 0;
      table->Add(id, text, &index);
    }
  }
}

// Answers the dialogs that the command shows, as the user would.
struct DialogAnswers {
  QString pick;       // the English name to choose; empty: cancel
  QStringList shown;  // "<current row> <OK enabled>" of the list, the text of a message
  QTimer timer;
  DialogAnswers() {
    // Runs inside the dialog's own event loop. If no list dialog is active yet, the tick does
    // nothing and the next one looks again.
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* form = qobject_cast<TWideStringSelectForm*>(modal)) {
        QStringList names;
        for (int i = 0; i < form->ListView->topLevelItemCount(); ++i)
          names << form->ListView->topLevelItem(i)->text(0) + u'/' + form->ListView->topLevelItem(i)->text(1);
        // Noted before a row is picked, so the text describes the dialog as it opened.
        shown << QStringLiteral("%1 %2 %3")
                     .arg(names.join(u','))
                     .arg(form->SelectedRow())
                     .arg(form->btOK->isEnabled() ? "enabled" : "disabled");
        // Searches the first column, the English names. A name that is not found cancels the
        // dialog, so a wrong pick ends in 0 and not in an endless wait.
        const auto found = form->ListView->findItems(pick, Qt::MatchExactly);
        if (!found.isEmpty()) form->ListView->setCurrentItem(found.first());
        (found.isEmpty() ? form->btCancel : form->btOK)->click();
      }
    });
    timer.start(10);
    SetMessagePresenter([this](TMessageKind, const QString& text) { shown << text; });
  }
  // The presenter holds a pointer to this object and must not outlive it.
  ~DialogAnswers() { SetMessagePresenter({}); }
};

class LanguageSelect : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    UIStrings = std::make_unique<TKXIDWideStrings>();
    EnglishStrings = std::make_unique<TKXIDWideStrings>();
    EnglishStrings->AddItem(KXID_RESTART_FOR_LANGUAGE, "Restart to apply.");
    UIStrings->AddItem(KXID_RESTART_FOR_LANGUAGE, "Neu starten.");
    // The English table names all three languages, the others only themselves, which is all the
    // two columns need.
    WriteResourceFile(Path("res"), {{1033, {{1033, "English"}, {1031, "German"}, {1036, "French"}}},
                                    {1031, {{1031, "Deutsch"}}},
                                    {1036, {{1036, "Fran\u00e7ais"}}}});
  }
  void TearDown() override {
    UIStrings.reset();
    EnglishStrings.reset();
    SetResourceFolder(QString());
    AppEnvironmentTest::TearDown();
  }
  void SetLanguage(uint16_t language) {
    WriteFile(ConfigIni(), QByteArray("[Language]\nUILanguage=") + QByteArray::number(language) + "\n");
  }
};

}  // namespace

TEST_F(LanguageSelect, OffersTheLanguagesOfTheResourceFileByEnglishAndOwnName) {
  SetLanguage(1033);
  DialogAnswers answers;
  answers.pick = "German";
  EXPECT_EQ(SelectUILanguage(false), 1031);
  // Sorted by English name; the current language (row 2, after German) is selected and cannot be
  // taken again.
  EXPECT_EQ(answers.shown.join(u'|').toStdString(), "English/English,French/Fran\u00e7ais,German/Deutsch 2 disabled");
  EXPECT_EQ(GetUILanguage(), 1033);  // not saved
}

TEST_F(LanguageSelect, SavesTheChoiceAndAsksForARestartInBothLanguages) {
  SetLanguage(1031);
  DialogAnswers answers;
  answers.pick = "French";
  EXPECT_EQ(SelectUILanguage(true), 1036);
  EXPECT_EQ(GetUILanguage(), 1036);
  ASSERT_EQ(answers.shown.size(), 2);
  // The current language is German, so the English text comes first and the interface's own
  // follows on a new line.
  EXPECT_EQ(answers.shown[1], "Restart to apply.\r\nNeu starten.");
}

TEST_F(LanguageSelect, ALanguageTheFileDoesNotHaveIsNotPreselectedAndCancelGivesZero) {
  // 1049 is not in the file, so no row is preselected and OK stays enabled. With no pick set the
  // dialog is cancelled, and the stored language stays although Save is true.
  SetLanguage(1049);
  DialogAnswers answers;
  EXPECT_EQ(SelectUILanguage(true), 0);
  EXPECT_EQ(answers.shown.join(u'|').toStdString(), "English/English,French/Fran\u00e7ais,German/Deutsch -1 enabled");
  EXPECT_EQ(GetUILanguage(), 1049);
}

TEST_F(LanguageSelect, WithoutAResourceFileNothingIsShown) {
  // With no root to read, the command returns before it builds the list.
  SetResourceFolder(Path("nowhere"));
  DialogAnswers answers;
  EXPECT_EQ(SelectUILanguage(true), 0);
  EXPECT_TRUE(answers.shown.isEmpty());
}
