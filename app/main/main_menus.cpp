// SPDX-License-Identifier: GPL-3.0-or-later
// The composition of the main menu, the main toolbars, the recording-index toolbar and the main
// dock's popup from the main actions.

#include "main/main_form.h"

#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "services/recent_files.h"

#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The ampersand makes the caption's first letter its Alt key: "File" becomes "&File" and opens
// with Alt+F.
QString MenuCaption(uint32_t id) { return u'&' + UIString(id); }

// Fills a menu or a toolbar from the actions' field names, in the order given. An empty name
// stands for a separator, which QMenu and QToolBar each add through their own method, hence the
// two casts.
void AddActions(QWidget* target, TLMSMainForm& form, std::initializer_list<const char*> fields) {
  for (const char* field : fields) {
    if (!*field) {
      if (auto* menu = qobject_cast<QMenu*>(target)) menu->addSeparator();
      if (auto* bar = qobject_cast<QToolBar*>(target)) bar->addSeparator();
      continue;
    }
    target->addAction(form.FindAction(QString::fromLatin1(field)));
  }
}

// Builds the field name of a numbered action: "FAcQuickFunctions" and 4 give "FAcQuickFunctions4".
QString Indexed(const char* field, int32_t i) { return QString::fromLatin1(field) + QString::number(i); }

}  // namespace

// Needs toolbar 0, the recent-files list and the actions to exist already. Menus and toolbars
// share the same action objects, so a change to an action's enabled or checked state shows in
// both.
void TLMSMainForm::BuildMainMenu() {
  QToolBar* bar = FStdToolbars[0];
  // The order of these calls fixes the indexes MainMenu() takes: File is 0, Help is 5. File has to
  // stay first, because UpdateRecentFilesMenu looks for it at index 0.
  auto addMenu = [&](uint32_t id) {
    auto* menu = new QMenu(MenuCaption(id), this);
    auto* button = new QToolButton(bar);
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
    FMainMenus.push_back(menu);
    return menu;
  };
  const bool quickSetup = AppConfigGeneralQuickSetup();

  QMenu* file = addMenu(KXID_FILE_MENU);
  AddActions(file, *this, {"FAcLoad"});
  if (quickSetup) AddActions(file, *this, {"FAcLoadMeasurementTemplate"});
  AddActions(file, *this,
             {"FAcLoadIndex", "FAcReload", "", "FAcSaveDesktop", "FAcSaveDesktopAs", "FAcEmail", "FAcSaveGraphImage",
              "", "FAcCloseFile"});
  // Made in both modes, since UpdateRecentFilesMenu clears it either way; it joins the File menu
  // only when the entries are not embedded.
  FRecentFilesMenu = new QMenu(UIString(KXID_RECENT_FILES), this);
  if (!FMRUEmbedded) file->addMenu(FRecentFilesMenu);
  AddActions(file, *this, {"", "FAcPageSetup", "FAcPrintDialog", "FAcPrintPreview", ""});
  if (FMRUEmbedded) {
    file->addSeparator();
    // Embedded entries are inserted before this second separator, which keeps them above Exit.
    // While there are none, QMenu draws the neighbouring separators as one line.
    FRecentFilesAnchor = file->addSeparator();
  }
  AddActions(file, *this, {"FAcExit"});
  FRecentFilesMenu->menuAction()->setVisible(FMRUList->MaxItems() > 0);

  QMenu* instrument = addMenu(KXID_INSTRUMENT_100039);
  AddActions(instrument, *this, {"", "FAcInstruments", "FAcInstrumentsInfo"});

  QMenu* view = addMenu(KXID_VIEW_MENU);
  QMenu* toolbars = view->addMenu(UIString(KXID_TOOLBARS));
  // Starts at 1 because toolbar 0 carries the main menu itself; the dock's popup in BuildToolbars
  // does list it.
  for (int32_t i = 1; i < kMainToolbarCount; ++i) toolbars->addAction(FindAction(Indexed("FAcViewToolbars", i)));
  AddActions(view, *this, {"FAcViewObjectTree"});

  QMenu* quick = addMenu(KXID_QUICK_FUNCTIONS);
  for (int32_t i = 0; i <= 8; ++i) {
    // Separators before 4 and 5 set function 4 apart: the groups are 0 to 3, 4 alone, and 5 to 8.
    // Functions 9 to 14 go to the math menu.
    if (i == 4 || i == 5) quick->addSeparator();
    quick->addAction(FindAction(Indexed("FAcQuickFunctions", i)));
  }
  quick->addSeparator();

  QMenu* tools = addMenu(KXID_TOOLS);
  QMenu* math = tools->addMenu(UIString(KXID_MATH_FUNCTIONS));
  // The name is on the menu's action, not on the menu, so a lookup by name has to search for a
  // QAction.
  math->menuAction()->setObjectName(QStringLiteral("FMathFunctionRootTBMenuItem"));
  math->setEnabled(false);
  for (int32_t i = 9; i <= 14; ++i) math->addAction(FindAction(Indexed("FAcQuickFunctions", i)));
  AddActions(math, *this, {"", "FAcMathFunctionCustom"});
  if (AppConfigGeneralCrankshaftAngleDialog()) AddActions(tools, *this, {"FAcCrankShaftAngleSetup"});
  if (AppConfigGeneralDutyCycleDialog()) AddActions(tools, *this, {"FAcDutyCycleSetup"});
  if (AppConfigGeneralRPMDialog()) AddActions(tools, *this, {"FAcRPMSetup"});
  tools->addSeparator();
  QMenu* schemes = tools->addMenu(UIString(KXID_COLOR_SCHEME));
  for (int32_t i = 0; i < 6; ++i) schemes->addAction(FindAction(Indexed("FAcColorSchemes", i)));
  QMenu* layouts = tools->addMenu(UIString(KXID_LAYOUTS_10047F));
  // BuildToolbars gives a second menu this same name, so code that fills the layouts has to find
  // both, not just the first match.
  layouts->setObjectName(QStringLiteral("InstrumentToolbarLayoutsMenu"));
  AddActions(tools, *this, {"FAcSelectLanguage", "FAcSettings"});

  QMenu* help = addMenu(KXID_HELP);
  AddActions(help, *this,
             {"FAcManual", "FAcQuickReference", "FAcHelp", "FAcHotkeys", "FAcCheckForUpdates", "FAcAbout"});

  // The callback covers later changes; the direct call below shows what the list already holds.
  FMRUList->OnChange = [this] { UpdateRecentFilesMenu(); };
  UpdateRecentFilesMenu();
}

void TLMSMainForm::UpdateRecentFilesMenu() {
  // Embedded, the entries stand in the File menu before the anchor; otherwise in the submenu.
  QMenu* file = FMainMenus.empty() ? nullptr : FMainMenus[0];
  if (!file) return;
  // actions() returns a list of its own, so removing entries from the menu does not disturb the
  // loop. The property tells recent files from the fixed commands.
  for (QAction* action : file->actions())
    if (action->property("recentFile").isValid()) {
      file->removeAction(action);
      // Deleted later because a click on an entry may change the list, and this then runs inside
      // that entry's own triggered signal.
      action->deleteLater();
    }
  FRecentFilesMenu->clear();
  for (int32_t i = 0; i < FMRUList->Items().size(); ++i) {
    const QString name = FMRUList->Items()[i];
    // Numbers start at 1 and serve as the access key: item 0 reads "&1 name".
    auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), this);
    entry->setProperty("recentFile", name);
    entry->setEnabled(FMRUList->ItemEnabled(i));
    // The name is captured rather than the index, which could mean another file once the list
    // changes. OnClick is looked up at the click, so it may be installed after the menu is built.
    connect(entry, &QAction::triggered, this, [this, name] {
      if (FMRUList->OnClick) FMRUList->OnClick(name);
    });
    if (FMRUEmbedded && FRecentFilesAnchor)
      file->insertAction(FRecentFilesAnchor, entry);
    else
      FRecentFilesMenu->addAction(entry);
  }
}

// Expects the toolbars, the dock's popup and the actions to be there already.
void TLMSMainForm::BuildToolbars() {
  const bool quickSetup = AppConfigGeneralQuickSetup();
  QToolBar* file = FStdToolbars[1];
  AddActions(file, *this, {"FAcLoad"});
  if (quickSetup) AddActions(file, *this, {"FAcLoadMeasurementTemplate"});
  AddActions(file, *this, {"FAcSaveDesktop", "FAcReload", "FAcCloseFile", "FAcPrintDirect"});
  AddActions(FStdToolbars[2], *this, {"FAcViewObjectTree"});

  QToolBar* quick = FStdToolbars[3];
  for (int32_t i = 0; i <= 8; ++i) {
    if (i == 4 || i == 5) quick->addSeparator();
    quick->addAction(FindAction(Indexed("FAcQuickFunctions", i)));
  }
  quick->addSeparator();

  QToolBar* tools = FStdToolbars[4];
  auto* math = new QMenu(UIString(KXID_MATH_FUNCTIONS), this);
  for (int32_t i = 9; i <= 14; ++i) math->addAction(FindAction(Indexed("FAcQuickFunctions", i)));
  AddActions(math, *this, {"", "FAcMathFunctionCustom"});
  TKXAction* mathRoot = FindAction(QStringLiteral("FAcMathFunctionRoot"));
  // The action does not own its menu, so the menu has the window as its parent.
  mathRoot->setMenu(math);
  tools->addAction(mathRoot);
  // A dialog needs both switches to get a button here; with only the general one set it appears in
  // the Tools menu alone.
  if (AppConfigGeneralCrankshaftAngleDialog() && AppConfigMainToolbarToolsCrankshaftAngleDialog())
    AddActions(tools, *this, {"FAcCrankShaftAngleSetup"});
  if (AppConfigGeneralDutyCycleDialog() && AppConfigMainToolbarToolsDutyCycleDialog())
    AddActions(tools, *this, {"FAcDutyCycleSetup"});
  if (AppConfigGeneralRPMDialog() && AppConfigMainToolbarToolsRPMDialog()) AddActions(tools, *this, {"FAcRPMSetup"});
  tools->addSeparator();
  auto* schemes = new QMenu(UIString(KXID_COLOR_SCHEME), this);
  for (int32_t i = 0; i < 6; ++i) schemes->addAction(FindAction(Indexed("FAcColorSchemes", i)));
  // Adding the menu's own action gives the toolbar a button that opens the menu.
  tools->addAction(schemes->menuAction());
  auto* layouts = new QMenu(UIString(KXID_LAYOUTS), this);
  layouts->setObjectName(QStringLiteral("InstrumentToolbarLayoutsMenu"));
  tools->addAction(layouts->menuAction());

  AddActions(FKXIDXToolbar, *this, {"FAcKXIDXFirst", "FAcKXIDXPreviousBlock", "FAcKXIDXPrevious"});
  // The label gets no text here; its object name lets other code find it between the backward and
  // forward buttons.
  auto* label = new QLabel(FKXIDXToolbar);
  label->setObjectName(QStringLiteral("FKXIDXLabel"));
  label->setAlignment(Qt::AlignCenter);
  label->setProperty("tag", -8);
  FKXIDXToolbar->addWidget(label);
  AddActions(FKXIDXToolbar, *this, {"FAcKXIDXNext", "FAcKXIDXNextBlock", "FAcKXIDXLast", "FAcKXIDXClose"});

  for (int32_t i = 0; i < kMainToolbarCount; ++i) FMainDockPopup->addAction(FindAction(Indexed("FAcViewToolbars", i)));
}
