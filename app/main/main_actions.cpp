// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's actions: caption, image, shortcut, tag and initial state of each, created in
// one fixed order. Each action is named after its field ("FAcLoad"; arrays get the index
// appended), carries its tag and image index as the properties "tag" and "imageIndex", and
// records its usage trace before it runs.

#include "main/main_form.h"

#include "core/resources/data_collector_folder.h"
#include "core/resources/app_config.h"
#include "core/resources/app_folders.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "main/documents.h"
#include "services/app_settings.h"
#include "services/hide_panel.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Stored as the imageIndex of an action without an image. Zero would not do, since FAcAddSignal
// passes it as its index.
constexpr int32_t kNoImage = -1;
constexpr int32_t kNoTag = 0;
constexpr uint32_t kLanguageEnglishUS = 1033;

QString Dots(uint32_t id) { return UIString(id) + QStringLiteral("..."); }

// An empty path is refused first, so an unset folder never counts as existing.
bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString LanguageCaption() {
  const QString local = UIString(KXID_SELECT_LANGUAGE);
  // The English name is added only when another language is active and the English table is there,
  // so the command can be found by its English name too. EnglishStrings may be null, hence the
  // test before its use below.
  if (CurrentLanguageID == kLanguageEnglishUS || !EnglishStrings) return local + QStringLiteral("...");
  return local + QStringLiteral(" (") + EnglishStrings->GetItem(KXID_SELECT_LANGUAGE) + QStringLiteral(")...");
}

// Indexes 0 to 8 take a caption from the table, 9 to 14 build one from the channel word. With the
// word "CH", index 10 gives "CH1 - CH2" and index 11 the reverse, "CH2 - CH1". The order must
// match kQuickImages in CreateActions, which is read with the same index.
QString QuickFunctionCaption(int32_t index) {
  static constexpr uint32_t kIds[9] = {KXID_NEW_GRAPH,
                                       KXID_YT_GRAPH,
                                       KXID_XY_GRAPH,
                                       KXID_SPECTRUM,
                                       KXID_TRANSIENT,
                                       KXID_METER_1001B3,
                                       KXID_CAN_DECODER,
                                       KXID_I2C_ANALYZER_100524,
                                       KXID_SERIAL_ANALYZER_100526};
  if (index < 9) return UIString(kIds[index]);
  const QString c = UIString(KXID_CH);
  switch (index) {
    case 9: return c + QStringLiteral("1 + ") + c + u'2';
    case 10: return c + QStringLiteral("1 - ") + c + u'2';
    case 11: return c + QStringLiteral("2 - ") + c + u'1';
    case 12: return c + QStringLiteral("1 \u00D7 ") + c + u'2';
    case 13: return c + QStringLiteral("1 \u00F7 ") + c + u'2';
    // Index 14 ends up here, the last one the loop in CreateActions passes; a higher index would
    // get the same caption.
    default: return c + QStringLiteral("2 \u00F7 ") + c + u'1';
  }
}

}  // namespace

// The window is the parent and so deletes the action; the returned pointer and the one in FActions
// do not own it. FindAction looks the action up by the field name given here, so a name used twice
// would reach only the first action.
TKXAction* TLMSMainForm::NewMainAction(const char* field, const QString& caption, int32_t image, const char* shortcut,
                                       int32_t tag) {
  auto* action = new TKXAction(caption, this);
  action->setObjectName(QString::fromLatin1(field));
  action->setProperty("tag", tag);
  action->setProperty("imageIndex", image);
  // A null shortcut leaves the action without one; keyPressEvent compares the pressed key with
  // what is set here.
  if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  // The window dispatches the shortcuts itself, so they never fire twice.
  action->setShortcutContext(Qt::WidgetShortcut);
  // The icon comes with the toolbars' icon size (ApplyMainIconSize), once for all actions.
  FActions.push_back(action);
  return action;
}

// Walks the actions in creation order and compares the whole name, case included. The result is
// null for an unknown name, and for every name before CreateActions has run.
TKXAction* TLMSMainForm::FindAction(const QString& field) const {
  for (TKXAction* action : FActions)
    if (action->objectName() == field) return action;
  return nullptr;
}

// FormCreate runs this before the toolbars and the side panel are built, because those fetch
// actions through FindAction. FActionsHidden must already exist, as the last loop adds to it.
void TLMSMainForm::CreateActions() {
  // Slots run in the order they were connected, so the trace comes before run and before handlers
  // connected later. With no run given, this connection records the trace and does nothing else.
  auto traced = [this](TKXAction* action, const QString& trace, std::function<void()> run = {}) {
    connect(action, &QAction::triggered, this, [trace, run = std::move(run)] {
      TUsageStatistics::Trace(trace);
      if (run) run();
    });
  };
  // Field "FAcQuickFunctions" with 3 gives "FAcQuickFunctions3". The returned array lives to the
  // end of the calling statement, which is long enough for constData() there, since NewMainAction
  // copies the name; a pointer kept longer would dangle.
  auto indexed = [](const char* field, int32_t i) { return QByteArray(field) + QByteArray::number(i); };

  NewMainAction("FAcSelectLanguage", LanguageCaption(), 196, nullptr, kNoTag);
  NewMainAction("FAcLoad", Dots(KXID_LOAD), 173, "CTRL+O", kNoTag);
  TKXAction* loadTemplate =
      NewMainAction("FAcLoadMeasurementTemplate", Dots(KXID_LOAD_MEASUREMENT_TEMPLATE), 170, "CTRL+SHIFT+O", kNoTag);
  // The setting and the folder are both required, and they are looked at once, while the actions
  // are created.
  const bool templates = AppConfigGeneralQuickSetup() && FolderExists(GetAppFolders().MeasurementTemplates());
  loadTemplate->setVisible(templates);
  loadTemplate->setEnabled(templates);
  TKXAction* loadIndex = NewMainAction("FAcLoadIndex", Dots(KXID_LOAD_RECORDING_INDEX), 271, nullptr, kNoTag);
  const bool indexes = FolderExists(GetDataCollectorAutoSavePath());
  loadIndex->setVisible(indexes);
  loadIndex->setEnabled(indexes);
  traced(NewMainAction("FAcSaveDesktop", UIString(KXID_SAVE_FILE), 183, "CTRL+S", 0),
         QStringLiteral("MainMenu.File.Save"));
  traced(NewMainAction("FAcSaveDesktopAs", Dots(KXID_SAVE_AS), 184, nullptr, 1),
         QStringLiteral("MainMenu.File.SaveAs"));
  traced(NewMainAction("FAcEmail", Dots(KXID_SEND_BY_E_MAIL), 185, nullptr, 2),
         QStringLiteral("MainMenu.File.SaveAndEmail"));
  traced(NewMainAction("FAcCloseFile", UIString(KXID_CLEAR), 7, nullptr, kNoTag),
         QStringLiteral("MainMenu.File.Close"));
  NewMainAction("FAcSaveGraphImage", Dots(KXID_GRAPH_IMAGE), 184, nullptr, kNoTag);
  NewMainAction("FAcReload", UIString(KXID_RELOAD), 182, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcPageSetup", Dots(KXID_PAGE_SETUP), 180, nullptr, kNoTag);
  NewMainAction("FAcPrintDialog", Dots(KXID_PRINT), 179, "CTRL+P", 1);
  NewMainAction("FAcPrintDirect", UIString(KXID_PRINT), 179, nullptr, 0);
  NewMainAction("FAcPrintPreview", Dots(KXID_PRINT_PREVIEW), 181, nullptr, kNoTag);
  // Exit passes its own work along: the usage is traced first, then the window closes.
  traced(NewMainAction("FAcExit", UIString(KXID_EXIT), 165, nullptr, kNoTag), QStringLiteral("MainMenu.File.Exit"),
         [this] { close(); });
  NewMainAction("FAcInstruments", Dots(KXID_INSTRUMENTS_100482), kNoImage, "Alt+S", kNoTag);
  // The information and help commands trace themselves (help_commands.cpp), as does Settings.
  NewMainAction("FAcInstrumentsInfo", Dots(KXID_INSTRUMENT_INFORMATION), 193, nullptr, kNoTag)->setEnabled(false);

  static constexpr uint32_t kViewToolbarIds[kMainToolbarCount] = {KXID_MAIN_MENU,       KXID_FILE_MENU, KXID_VIEW_MENU,
                                                                  KXID_QUICK_FUNCTIONS, KXID_TOOLS,     KXID_GENERATORS,
                                                                  KXID_USER_PRESETS};
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    // The tag and the number in the name are both the toolbar's index, the one SetToolbarShown
    // takes.
    TKXAction* view =
        NewMainAction(indexed("FAcViewToolbars", i).constData(), UIString(kViewToolbarIds[i]), kNoImage, nullptr, i);
    view->setCheckable(true);
    view->setChecked(true);
    // Only triggered is connected, which setChecked does not emit, so setting the mark from code,
    // as above, does not call SetToolbarShown.
    connect(view, &QAction::triggered, this, [this, i](bool checked) { SetToolbarShown(i, checked); });
  }
  TKXAction* viewTree = NewMainAction("FAcViewObjectTree", UIString(KXID_OBJECT_TREE), 199, nullptr, kNoTag);
  viewTree->setCheckable(true);
  connect(viewTree, &QAction::triggered, this, [this](bool checked) {
    // The panel is built after the actions, so the pointer is tested. Checked means shown, hence
    // the negation.
    if (FHidePanel) FHidePanel->SetMinimized(!checked);
  });

  static constexpr int32_t kQuickImages[15] = {188, 190, 189, 186, 187, 368, 267, 367,
                                               369, 213, 216, 216, 215, 214, 214};
  // Only index 0, the new graph, starts enabled; the other 14 stay disabled until something
  // enables them.
  for (int32_t i = 0; i < 15; ++i)
    NewMainAction(indexed("FAcQuickFunctions", i).constData(), QuickFunctionCaption(i), kQuickImages[i], nullptr, i)
        ->setEnabled(i == 0);
  NewMainAction("FAcMathFunctionRoot", UIString(KXID_MATH_FUNCTIONS), 212, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcMathFunctionCustom", Dots(KXID_USER_DEFINED), kNoImage, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcCrankShaftAngleSetup", Dots(KXID_CRANKSHAFT_ANGLE), 269, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcDutyCycleSetup", Dots(KXID_DUTY_CYCLE), 274, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcRPMSetup", Dots(KXID_UNIT_RPM), 307, nullptr, kNoTag)->setEnabled(false);

  static constexpr uint32_t kSchemeIds[6] = {KXID_COLOR_SCHEME_1, KXID_COLOR_SCHEME_2, KXID_COLOR_SCHEME_3,
                                             KXID_COLOR_SCHEME_4, KXID_COLOR_SCHEME_5, KXID_COLOR_SCHEME_6};
  static constexpr int32_t kSchemeImages[6] = {163, 164, 161, 159, 160, 158};
  for (int32_t i = 0; i < 6; ++i)
    NewMainAction(indexed("FAcColorSchemes", i).constData(), UIString(kSchemeIds[i]), kSchemeImages[i], nullptr, i);
  // The instrument toolbar layouts come with the toolbars' part; it adds one action per layout.

  NewMainAction("FAcSettings", Dots(KXID_SETTINGS_10015B), 197, nullptr, kNoTag);
  // The four tables from here on are read with one index and must keep the same order: entry 1 is
  // the previous block, with image 178 and tag -6.
  static constexpr const char* kIndexFields[7] = {"FAcKXIDXFirst", "FAcKXIDXPreviousBlock", "FAcKXIDXPrevious",
                                                  "FAcKXIDXNext",  "FAcKXIDXNextBlock",     "FAcKXIDXLast",
                                                  "FAcKXIDXClose"};
  static constexpr uint32_t kIndexIds[7] = {KXID_FIRST,      KXID_PREVIOUS_BLOCK, KXID_PREVIOUS, KXID_NEXT,
                                            KXID_NEXT_BLOCK, KXID_LAST,           KXID_CLOSE};
  static constexpr int32_t kIndexImages[7] = {168, 178, 177, 171, 172, 169, 7};
  // The tags do not follow the order of the entries, so a tag cannot be worked out from the
  // position: next is -3 at index 3, next block is -7 at index 4.
  static constexpr int32_t kIndexTags[7] = {-1, -6, -2, -3, -7, -4, -5};
  for (int32_t i = 0; i < 7; ++i)
    NewMainAction(kIndexFields[i], UIString(kIndexIds[i]), kIndexImages[i], nullptr, kIndexTags[i]);

  TKXAction* manual = NewMainAction("FAcManual", UIString(KXID_MANUAL_10017F), 176, nullptr, kNoTag);
  // A missing manual leaves its command visible but disabled, while a missing quick reference
  // hides its command.
  manual->setEnabled(!GetDocumentFileName(KXID_MANUAL).isEmpty());
  TKXAction* quickReference =
      NewMainAction("FAcQuickReference", UIString(KXID_QUICK_REFERENCE_100180), kNoImage, nullptr, kNoTag);
  quickReference->setVisible(!GetDocumentFileName(KXID_QUICK_REFERENCE).isEmpty());
  TKXAction* help = NewMainAction("FAcHelp", UIString(KXID_HELP), 191, nullptr, kNoTag);
  // Copies the state the help action has at this moment; this line does not tie the two together
  // for later changes.
  NewMainAction("FAcHotkeys", UIString(KXID_HOTKEYS), 192, nullptr, kNoTag)->setEnabled(help->isEnabled());
  NewMainAction("FAcCheckForUpdates", UIString(KXID_CHECK_FOR_UPDATES), 156, nullptr, kNoTag);
  NewMainAction("FAcAbout", UIString(KXID_ABOUT), 193, nullptr, kNoTag);
  NewMainAction("FAcAddSignal", UIString(KXID_ADD_SIGNAL), 0, nullptr, kNoTag);
  // BuildSidePanel starts with the scheme hidden, so the command that switches to the tree starts
  // disabled.
  NewMainAction("FAcSignalTreeView", UIString(KXID_OBJECT_TREE), 199, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcSignalSchemeView", UIString(KXID_SIGNAL_SCHEME), 198, nullptr, kNoTag);

  for (int32_t n = 1; n <= 10; ++n) {
    // The tenth instrument gets the zero key: n = 10 gives Ctrl+0 with tag 9, while n = 1 gives
    // Ctrl+1 with tag 0.
    const QByteArray shortcut = "Ctrl+" + QByteArray::number(n % 10);
    TKXAction* select = NewMainAction(indexed("FAcSelectInstrument", n).constData(),
                                      UIString(KXID_INSTRUMENT_1000E4) + u' ' + QString::number(n), kNoImage,
                                      shortcut.constData(), n - 1);
    select->setProperty("category", QStringLiteral("InstrumentSelection"));
    // NewMainAction has put these actions into FActions as well, so FindAction and keyPressEvent
    // see them too.
    FActionsHidden->AddAction(select);
  }
}
