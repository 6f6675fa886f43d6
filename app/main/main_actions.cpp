// The main window's actions: caption, image, shortcut, tag and initial state of each, created in
// one fixed order. Each action is named after its field ("FAcLoad"; arrays get the index
// appended), carries its tag and image index as the properties "tag" and "imageIndex", and
// records its usage trace before it runs.

#include "main/main_form.h"

#include "core/resources/data_collector_folder.h"
#include "core/resources/app_config.h"
#include "core/resources/app_folders.h"
#include "core/resources/kx_strings.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "main/documents.h"
#include "services/app_settings.h"
#include "services/hide_panel.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int32_t kNoImage = -1;
constexpr int32_t kNoTag = 0;
constexpr uint32_t kLanguageEnglishUS = 1033;
constexpr uint32_t kManualDocument = 1048943, kQuickReferenceDocument = 1048944;

QString Dots(uint32_t id) { return UIString(id) + QStringLiteral("..."); }

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString LanguageCaption() {
  const QString local = UIString(1048949);
  if (CurrentLanguageID == kLanguageEnglishUS || !EnglishStrings) return local + QStringLiteral("...");
  return local + QStringLiteral(" (") + EnglishStrings->GetItem(1048949) + QStringLiteral(")...");
}

QString QuickFunctionCaption(int32_t index) {
  static constexpr uint32_t kIds[9] = {1048774, 1048769, 1048770, 1048892, 1049611, 1049011, 1049893, 1049892, 1049894};
  if (index < 9) return UIString(kIds[index]);
  const QString c = UIString(1048672);
  switch (index) {
    case 9: return c + QStringLiteral("1 + ") + c + u'2';
    case 10: return c + QStringLiteral("1 - ") + c + u'2';
    case 11: return c + QStringLiteral("2 - ") + c + u'1';
    case 12: return c + QStringLiteral("1 \u00D7 ") + c + u'2';
    case 13: return c + QStringLiteral("1 \u00F7 ") + c + u'2';
    default: return c + QStringLiteral("2 \u00F7 ") + c + u'1';
  }
}

}  // namespace

TKXAction* TLMSMainForm::NewMainAction(const char* field, const QString& caption, int32_t image, const char* shortcut,
                                       int32_t tag) {
  auto* action = new TKXAction(caption, this);
  action->setObjectName(QString::fromLatin1(field));
  action->setProperty("tag", tag);
  action->setProperty("imageIndex", image);
  if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  // The window dispatches the shortcuts itself, so they never fire twice.
  action->setShortcutContext(Qt::WidgetShortcut);
  if (image >= 0) {
    TPNGImageList* images = TGlobalImageLists::GetImageList(16, 16);
    if (images && image < images->Count()) action->setIcon(QIcon(QPixmap::fromImage(images->Image(image))));
  }
  FActions.push_back(action);
  return action;
}

TKXAction* TLMSMainForm::FindAction(const QString& field) const {
  for (TKXAction* action : FActions)
    if (action->objectName() == field) return action;
  return nullptr;
}

void TLMSMainForm::CreateActions() {
  auto traced = [this](TKXAction* action, const QString& trace, std::function<void()> run = {}) {
    connect(action, &QAction::triggered, this, [trace, run = std::move(run)] {
      TUsageStatistics::Trace(trace);
      if (run) run();
    });
  };
  auto indexed = [](const char* field, int32_t i) { return QByteArray(field) + QByteArray::number(i); };

  NewMainAction("FAcSelectLanguage", LanguageCaption(), 196, nullptr, kNoTag);
  NewMainAction("FAcLoad", Dots(1048758), 173, "CTRL+O", kNoTag);
  TKXAction* loadTemplate = NewMainAction("FAcLoadMeasurementTemplate", Dots(1049607), 170, "CTRL+SHIFT+O", kNoTag);
  const bool templates = AppConfigGeneralQuickSetup() && FolderExists(GetAppFolders().MeasurementTemplates());
  loadTemplate->setVisible(templates);
  loadTemplate->setEnabled(templates);
  TKXAction* loadIndex = NewMainAction("FAcLoadIndex", Dots(1049699), 271, nullptr, kNoTag);
  const bool indexes = FolderExists(GetDataCollectorAutoSavePath());
  loadIndex->setVisible(indexes);
  loadIndex->setEnabled(indexes);
  traced(NewMainAction("FAcSaveDesktop", UIString(1048759), 183, "CTRL+S", 0), QStringLiteral("MainMenu.File.Save"));
  traced(NewMainAction("FAcSaveDesktopAs", Dots(1049059), 184, nullptr, 1), QStringLiteral("MainMenu.File.SaveAs"));
  traced(NewMainAction("FAcEmail", Dots(1049090), 185, nullptr, 2), QStringLiteral("MainMenu.File.SaveAndEmail"));
  traced(NewMainAction("FAcCloseFile", UIString(1048791), 7, nullptr, kNoTag), QStringLiteral("MainMenu.File.Close"));
  NewMainAction("FAcSaveGraphImage", Dots(1048912), 184, nullptr, kNoTag);
  NewMainAction("FAcReload", UIString(1049003), 182, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcPageSetup", Dots(1049054), 180, nullptr, kNoTag);
  NewMainAction("FAcPrintDialog", Dots(1048909), 179, "CTRL+P", 1);
  NewMainAction("FAcPrintDirect", UIString(1048909), 179, nullptr, 0);
  NewMainAction("FAcPrintPreview", Dots(1048910), 181, nullptr, kNoTag);
  traced(NewMainAction("FAcExit", UIString(1048763), 165, nullptr, kNoTag), QStringLiteral("MainMenu.File.Exit"),
         [this] { close(); });
  NewMainAction("FAcInstruments", Dots(1049730), kNoImage, "Alt+S", kNoTag);
  // The information and help commands trace themselves (help_commands.cpp), as does Settings.
  NewMainAction("FAcInstrumentsInfo", Dots(1048904), 193, nullptr, kNoTag)->setEnabled(false);

  static constexpr uint32_t kViewToolbarIds[kMainToolbarCount] = {1049235, 1048757, 1049604, 1048768,
                                                                  1049613, 1048636, 1049993};
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    TKXAction* view = NewMainAction(indexed("FAcViewToolbars", i).constData(), UIString(kViewToolbarIds[i]), kNoImage,
                                    nullptr, i);
    view->setCheckable(true);
    view->setChecked(true);
    connect(view, &QAction::triggered, this, [this, i](bool checked) { SetToolbarShown(i, checked); });
  }
  TKXAction* viewTree = NewMainAction("FAcViewObjectTree", UIString(1049606), 199, nullptr, kNoTag);
  viewTree->setCheckable(true);
  connect(viewTree, &QAction::triggered, this, [this](bool checked) {
    if (FHidePanel) FHidePanel->SetMinimized(!checked);
  });

  static constexpr int32_t kQuickImages[15] = {188, 190, 189, 186, 187, 368, 267, 367, 369, 213, 216, 216, 215, 214, 214};
  for (int32_t i = 0; i < 15; ++i)
    NewMainAction(indexed("FAcQuickFunctions", i).constData(), QuickFunctionCaption(i), kQuickImages[i], nullptr, i)
        ->setEnabled(i == 0);
  NewMainAction("FAcMathFunctionRoot", UIString(1049614), 212, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcMathFunctionCustom", Dots(1048735), kNoImage, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcCrankShaftAngleSetup", Dots(1049651), 269, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcDutyCycleSetup", Dots(1049050), 274, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcRPMSetup", Dots(1048748), 307, nullptr, kNoTag)->setEnabled(false);

  static constexpr uint32_t kSchemeIds[6] = {1049620, 1049622, 1049623, 1049625, 1049624, 1049621};
  static constexpr int32_t kSchemeImages[6] = {163, 164, 161, 159, 160, 158};
  for (int32_t i = 0; i < 6; ++i)
    NewMainAction(indexed("FAcColorSchemes", i).constData(), UIString(kSchemeIds[i]), kSchemeImages[i], nullptr, i);
  // The instrument toolbar layouts come with the toolbars' part; it adds one action per layout.

  NewMainAction("FAcSettings", Dots(1048923), 197, nullptr, kNoTag);
  static constexpr const char* kIndexFields[7] = {"FAcKXIDXFirst", "FAcKXIDXPreviousBlock", "FAcKXIDXPrevious",
                                                  "FAcKXIDXNext",  "FAcKXIDXNextBlock",     "FAcKXIDXLast",
                                                  "FAcKXIDXClose"};
  static constexpr uint32_t kIndexIds[7] = {1049701, 1049711, 1049702, 1049703, 1049712, 1049704, 1048730};
  static constexpr int32_t kIndexImages[7] = {168, 178, 177, 171, 172, 169, 7};
  static constexpr int32_t kIndexTags[7] = {-1, -6, -2, -3, -7, -4, -5};
  for (int32_t i = 0; i < 7; ++i) NewMainAction(kIndexFields[i], UIString(kIndexIds[i]), kIndexImages[i], nullptr, kIndexTags[i]);

  TKXAction* manual = NewMainAction("FAcManual", UIString(1048959), 176, nullptr, kNoTag);
  manual->setEnabled(!GetDocumentFileName(kManualDocument).isEmpty());
  TKXAction* quickReference = NewMainAction("FAcQuickReference", UIString(1048960), kNoImage, nullptr, kNoTag);
  quickReference->setVisible(!GetDocumentFileName(kQuickReferenceDocument).isEmpty());
  TKXAction* help = NewMainAction("FAcHelp", UIString(1048765), 191, nullptr, kNoTag);
  NewMainAction("FAcHotkeys", UIString(1049151), 192, nullptr, kNoTag)->setEnabled(help->isEnabled());
  NewMainAction("FAcCheckForUpdates", UIString(1049236), 156, nullptr, kNoTag);
  NewMainAction("FAcAbout", UIString(1048577), 193, nullptr, kNoTag);
  NewMainAction("FAcAddSignal", UIString(1050235), 0, nullptr, kNoTag);
  NewMainAction("FAcSignalTreeView", UIString(1049606), 199, nullptr, kNoTag)->setEnabled(false);
  NewMainAction("FAcSignalSchemeView", UIString(1049056), 198, nullptr, kNoTag);

  for (int32_t n = 1; n <= 10; ++n) {
    const QByteArray shortcut = "Ctrl+" + QByteArray::number(n % 10);
    TKXAction* select = NewMainAction(indexed("FAcSelectInstrument", n).constData(),
                                      UIString(1048804) + u' ' + QString::number(n), kNoImage, shortcut.constData(),
                                      n - 1);
    select->setProperty("category", QStringLiteral("InstrumentSelection"));
    FActionsHidden->AddAction(select);
  }
}
