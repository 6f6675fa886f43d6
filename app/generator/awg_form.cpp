/*
 * Builds a generator's control window and looks after it from binding to destruction. The
 * constructor makes the docks, toolbars, display and the window's own actions; SetGenerator then
 * binds one generator, reads its stored placement and has BuildToolbars fill a pool of named
 * items, from which the toolbar layouts pick by object name. FStateSavable guards the stored
 * placement: SaveState writes nothing before the stored values have been read, and nothing more
 * once the generator has gone.
 */
#include "generator/awg_form.h"

#include "core/objects/object_references.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/form_placement.h"
#include "coregui/uibase/main_form.h"
#include "coregui/uibase/own_action_manager.h"
#include "generator/generator_display_frame.h"
#include "processing/shortcuts/drop_files.h"
#include "signals/events/multicast_event.h"
#include "toolbars/generator_actions.h"
#include "toolbars/generator_items.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_building.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/toolbar_layouts.h"
#include "toolbars/toolbar_loading.h"
#include "ui/generator_display_scheme.h"
#include "ui/generator_display_settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

// The name is a key, not display text: it becomes the action's object name and is compared with
// the current scheme's name, so changing one breaks that match. The menu text comes from
// captionID. The count of seven is repeated in FAcColorSchemes and in the loops over it.
const TGeneratorColorScheme kGeneratorColorSchemes[7] = {
    {"Night", KXID_COLOR_SCHEME_1, 163},    {"Ocean", KXID_COLOR_SCHEME_2, 164}, {"Forest", KXID_COLOR_SCHEME_3, 161},
    {"Bordeaux", KXID_COLOR_SCHEME_4, 159}, {"Fog", KXID_COLOR_SCHEME_5, 160},   {"Arctic", KXID_COLOR_SCHEME_6, 158},
    {"LCD", KXID_COLOR_SCHEME_LCD, 162}};

namespace {

// These names both register the default layouts and look up the chosen ones, so the two uses must
// stay the same.
const QString kTopToolbarName = QStringLiteral("GeneratorTop");
const QString kBottomToolbarName = QStringLiteral("GeneratorBottom");

// Where a first window goes: 750 x 375 pixels near the right edge of the main window, or of
// the screen without one.
TRect GeneratorWindowDefaultBounds() {
  QRect over;
  if (const QWidget* main = ApplicationMainForm())
    over = main->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    over = screen->availableGeometry();
  // The sum is used because QRect::right() is one less than x + width. A main window at x 100, y
  // 50 and 1600 wide gives right = 1700 and the bounds 890, 275, 1640, 650.
  const int right = over.x() + over.width();
  return {right - 810, over.y() + 225, right - 60, over.y() + 600};
}

// TRect holds edges while setGeometry wants a size: 890, 275, 1640, 650 becomes position 890, 275
// and size 750 x 375. The geometry leaves out the window frame.
void ApplyBounds(QWidget& window, const TRect& bounds) {
  window.setGeometry(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
}

// Runs inside the constructor's initializer list, so the docks must stay declared before the
// toolbars in the class; otherwise a toolbar would be given a dock pointer that is not set yet.
TKxSpTBXToolbar* NewGeneratorToolbar(TSpTBXDock* dock, const QString& name) {
  auto* toolbar = new TKxSpTBXToolbar(dock);
  toolbar->setObjectName(name);
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  return toolbar;
}

}  // namespace

TAWGForm::TAWGForm(QWidget* owner)
    : TOwnForm(owner),
      FGeneratorRef(new TObjectRef(nullptr, false), FreeReference),
      FRootItem(new TTBItemContainer(this)),
      FActionList(new TOwnActionManager(this)),
      FAcColorScheme(new TKXAction(this)),
      FColorSchemeMenu(new QMenu(this)),
      FAcSettings(new TKXAction(this)),
      FDckTop(new TSpTBXDock(this)),
      FDckBottom(new TSpTBXDock(this)),
      FTbFile(NewGeneratorToolbar(FDckTop, QStringLiteral("tbFile"))),
      FTbControl(NewGeneratorToolbar(FDckBottom, QStringLiteral("tbControl"))),
      FDisplay(new TGeneratorDisplayFrame(this)),
      FDropFiles(new TDropFiles(this)) {
  GeneratorDisplaySettingsChanged().Add(this, &TAWGForm::DisplaySettingsChanged);
  // The window holds the generator, so it has to be told when the generator is being hidden in
  // order to let go of it.
  FGeneratorRef->OnObjectHiding = [this](TObjectRef*) { GeneratorGone(); };

  // The object names set here and below are what the toolbar layouts refer to; an action renamed
  // here drops out of the layouts that list the old name.
  FAcAlwaysOnTop->setObjectName(QStringLiteral("TActionAlwaysOnTop"));
  SetGeneratorActionImage(FAcAlwaysOnTop, 1);
  FAcHelp->setObjectName(QStringLiteral("TActionHelp"));
  SetGeneratorActionImage(FAcHelp, 191);
  FActionList->AddAction(FAcAlwaysOnTop);
  FActionList->AddAction(FAcHelp);

  FAcColorScheme->setText(UIString(KXID_COLOR_SCHEME));
  FAcColorScheme->setObjectName(QStringLiteral("TActionColorScheme"));
  SetGeneratorActionImage(FAcColorScheme, 157);
  FAcColorScheme->setMenu(FColorSchemeMenu);
  // With -1 no scheme is chosen; the call just refreshes the check marks, here and each time the
  // menu is about to open.
  connect(FAcColorScheme, &QAction::triggered, this, [this] { ColorSchemeExecuted(-1); });
  connect(FColorSchemeMenu, &QMenu::aboutToShow, this, [this] { ColorSchemeExecuted(-1); });
  FActionList->AddAction(FAcColorScheme);
  for (int i = 0; i < 7; ++i) {
    auto* scheme = new TKXAction(this);
    scheme->setText(UIString(kGeneratorColorSchemes[i].captionID));
    scheme->setObjectName(QString::fromLatin1(kGeneratorColorSchemes[i].name));
    // A click toggles a checkable action by itself, so ColorSchemeExecuted sets all seven marks
    // again; picking the current scheme twice therefore leaves it checked. Setting the marks does
    // not emit triggered, so there is no recursion.
    scheme->setCheckable(true);
    SetGeneratorActionImage(scheme, kGeneratorColorSchemes[i].image);
    connect(scheme, &QAction::triggered, this, [this, i] { ColorSchemeExecuted(i); });
    FColorSchemeMenu->addAction(scheme);
    // The schemes are kept here and not added to FActionList, so they get no toolbar item of their
    // own, and BuildToolbars has to give them their images separately.
    FAcColorSchemes[i] = scheme;
  }

  FAcSettings->setText(UIString(KXID_SETTINGS_10015B) + QStringLiteral("..."));
  FAcSettings->setObjectName(QStringLiteral("TActionSettings"));
  SetGeneratorActionImage(FAcSettings, 197);
  connect(FAcSettings, &QAction::triggered, this, &TAWGForm::ShowSettings);
  FActionList->AddAction(FAcSettings);
  FHelpContext = 45;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FDckTop);
  // The stretch of 1 gives all spare height to the display; the docks keep their own.
  layout->addWidget(FDisplay, 1);
  layout->addWidget(FDckBottom);
  FDckTop->SetBoundLines(true);
  FDckBottom->SetBoundLines(true);
  setWindowTitle(UIString(KXID_GENERATOR));
  // A first size of 682 x 380, which lasts until SetGenerator applies the stored or default
  // bounds.
  resize(682, 324 + 2 * 28);

  FDropFiles->SetTarget(this);
  FDropFiles->OnDropFiles = [this](TDropFiles*, const QStringList& files, int32_t, int32_t) { DropFiles(files); };
  // Qt delivers drag and drop events only to widgets that accept drops; the handlers for dragged
  // objects depend on this.
  setAcceptDrops(true);
}

TAWGForm::~TAWGForm() {
  GeneratorDisplaySettingsChanged().Remove(this, &TAWGForm::DisplaySettingsChanged);
  // Saving needs the generator for the section name, so it comes before anything is let go. After
  // GeneratorGone it does nothing.
  SaveState();
  // FGeneratorRef is freed after this body has run; without the callback, no notification can
  // reach a half-destroyed window.
  FGeneratorRef->OnObjectHiding = nullptr;
  // The display is a child widget and is deleted by the base class later than this class's
  // members, so it gives up the generator here.
  FDisplay->SetGenerator(nullptr);
}

// The number is 0 without a generator or when it offers no IKXObject. Generators with the same
// number share a section.
QString TAWGForm::IniSection() const {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(FGenerator.get());
  return QStringLiteral("AWG control window for ") + QString::number(object ? object->GetNumber() : 0);
}

void TAWGForm::SetGenerator(IFunctionGenerator* generator) {
  FDisplay->SetGenerator(generator);
  if (generator == FGenerator.get() || FGenerator) return;
  FGenerator = generator;
  FGeneratorRef->SetIFace(generator);
  if (!generator) return;
  if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(generator)) setWindowTitle(object->GetName());
  {
    // The block ends this access to the settings before BuildToolbars opens its own.
    TAppIniAccess ini;
    // Kept in a member because the bounds are applied twice, now and again from the event loop.
    FIniBoundsRect = IniReadBounds(*ini, IniSection(), GeneratorWindowDefaultBounds());
    SetAlwaysOnTop(ini->ReadBool(IniSection(), QStringLiteral("AlwaysOnTop"), true));
  }
  BuildToolbars();
  // From here on SaveState may write; set any earlier, it could replace the stored placement with
  // the constructor's size.
  FStateSavable = true;
  ApplyBounds(*this, FIniBoundsRect);
  // The window manager may place a window anew when it is first shown.
  QMetaObject::invokeMethod(this, &TAWGForm::ApplyBoundsAgain, Qt::QueuedConnection);
}

void TAWGForm::ApplyBoundsAgain() { ApplyBounds(*this, FIniBoundsRect); }

// The list is made on first use, once per window, and belongs to the window as its parent.
TPNGImageList& TAWGForm::ToolbarImages() {
  if (!FGeneratorToolbarImages) {
    FGeneratorToolbarImages = new TPNGImageList(this);
    const int size = ScaleImageSize(24);
    FGeneratorToolbarImages->SetSize(size, size);
    GeneratorToolbarImageLists().Add(FGeneratorToolbarImages);
    FGeneratorToolbarImages->SetListID(MainImageSet());
  }
  return *FGeneratorToolbarImages;
}

void TAWGForm::BuildToolbars() {
  const int32_t textSize = GeneratorToolbarTextSize();
  QFont font = FTbFile->font();
  // The text size is a percentage of 8 points: 100 gives 8, 150 gives 12, and 80 gives 6.4,
  // rounded to 6. QFont needs a size above zero, hence the lower bound of 1.
  font.setPointSize(std::max(1, int(std::lround(textSize * 8 / 100.0))));
  FTbFile->setFont(font);
  FTbControl->setFont(font);
  // The pool must be complete before the layouts are loaded at the end, since they find their
  // items in it.
  CreateGeneratorItems(*FRootItem, FGenerator.get());
  CreateGeneratorActions(*FActionList, FGenerator.get());
  const TPNGImageList& images = ToolbarImages();
  for (QAction* action : FActionList->Actions()) {
    SetGeneratorActionImages(action, &images);
    auto* item = new TTBActionItem(action, nullptr);
    // Each item takes its action's object name, so a layout entry such as TActionHelp finds the
    // item made for that action.
    item->setObjectName(action->objectName());
    if (action == FAcColorScheme) item->setMenu(FColorSchemeMenu);
    FRootItem->Append(item);
  }
  for (QAction* scheme : FAcColorSchemes) SetGeneratorActionImages(scheme, &images);
  TAppIniAccess ini;
  // Each toolbar has its own chosen layout: the name of the choice is read first, then the item
  // list stored under it.
  for (const auto& [toolbar, name] : {std::pair{FTbFile, kTopToolbarName}, std::pair{FTbControl, kBottomToolbarName}})
    LoadToolbarItems(*toolbar, *FRootItem, ReadToolbarLayout(*ini, name, ReadToolbarsLayoutName(*ini, name)),
                     QString());
}

void TAWGForm::ApplyToolbarLayout(bool top, const QString& layout) {
  TKxSpTBXToolbar& target = top ? *FTbFile : *FTbControl;
  TKxSpTBXToolbar& other = top ? *FTbControl : *FTbFile;
  // Both docks are held because items may move between them. The calls nest inside those of
  // FrameApplied and end in reverse order.
  FDckTop->BeginUpdate();
  FDckBottom->BeginUpdate();
  CreateToolbarItemsFromCommaText(*FRootItem, other.Items(), layout, QString());
  LoadToolbarItems(target, *FRootItem, layout, QString());
  FDckBottom->EndUpdate();
  FDckTop->EndUpdate();
}

// An index from 0 to 6 selects that scheme; a negative one selects nothing. The marks follow the
// scheme read back afterwards, and a current name that is not in the table leaves all seven
// unchecked.
void TAWGForm::ColorSchemeExecuted(int index) {
  if (index >= 0) {
    SetGeneratorDisplayScheme(QString::fromLatin1(kGeneratorColorSchemes[index].name));
  }
  const QString current = GetGeneratorDisplayScheme();
  for (int i = 0; i < 7; ++i) FAcColorSchemes[i]->setChecked(current == QLatin1String(kGeneratorColorSchemes[i].name));
}

void TAWGForm::DisplaySettingsChanged(TGeneratorDisplaySettings* settings) {
  if (settings) FDisplay->SetColors(settings->LCDColors());
}

void TAWGForm::SaveState() {
  // Without a generator the section name would fall back to number 0, so nothing is written.
  if (!FStateSavable || !FGenerator) return;
  TAppIniAccess ini;
  WriteFormPlacement(*ini, IniSection(), this);
  ini->WriteBool(IniSection(), QStringLiteral("AlwaysOnTop"), AlwaysOnTop());
  ini->UpdateFile();
}

// The order matters: the state is saved while the generator still names the section, then saving
// is switched off so that the destructor does not write again. Deletion is deferred because this
// runs inside a callback owned by FGeneratorRef, a member of this window.
void TAWGForm::GeneratorGone() {
  SaveState();
  FStateSavable = false;
  FDisplay->SetGenerator(nullptr);
  FGenerator = nullptr;
  deleteLater();
}

void TAWGForm::closeEvent(QCloseEvent* event) {
  TOwnForm::closeEvent(event);
  // The base class may refuse to close; the placement is saved only when the window really closes.
  if (event->isAccepted()) SaveState();
}

QWidget* CreateGeneratorControlForm(IFunctionGenerator* generator) {
  // Widgets need a QApplication; a plain QCoreApplication, or no application object at all, yields
  // no window.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  auto* form = new TAWGForm;
  // The window deletes itself when closed, so the caller must watch for its destruction instead of
  // owning it.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetGenerator(generator);
  return form;
}

void RegisterGeneratorToolbarLayouts() {
  // Entries are object names. The last four of the top layout are set in the window's constructor;
  // the others have to match items that BuildToolbars puts into the pool.
  RegisterToolbarLayout(kTopToolbarName, QStringLiteral("Default"),
                        QStringLiteral("TActionGeneratorLoad,TActionGeneratorSave,TActionGeneratorSaveAs,"
                                       "TActionGeneratorReLoad,TActionHelp,TActionAlwaysOnTop,TActionColorScheme,"
                                       "TActionSettings"));
  RegisterToolbarLayout(
      kBottomToolbarName, QStringLiteral("Default"),
      QStringLiteral("TActionGeneratorOutput,TActionGeneratorOutputInvert,CustomizerUniqueSeparator125,"
                     "TActionGeneratorStartStopContinous,TItemGeneratorBurstMode,CustomizerUniqueSeparator123,"
                     "TActionGeneratorMode,CustomizerUniqueSeparator122,TActionGeneratorSweep,"
                     "TActionGeneratorSweepLogarithmic,CustomizerUniqueSeparator124,TActionGeneratorSignalTypeSine,"
                     "TActionGeneratorSignalTypeTriangle,TActionGeneratorSignalTypeSquare,"
                     "TActionGeneratorSignalTypePulse,TActionGeneratorSignalTypeDC,TActionGeneratorSignalTypeNoise,"
                     "TActionGeneratorSignalTypeArbitrary"));
}
