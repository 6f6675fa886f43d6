/*
 * Builds the settings page for opening a device and moves its values between the controls and one
 * INI section. DoLoad fills the controls from the section, with the page's defaults for missing
 * keys, and DoSave writes them back; edits in between go through Changed, which marks the page
 * modified and lets it be applied. A descendant chooses section, chunk type and defaults by
 * setting protected fields in its constructor, which works because they are read on loading,
 * saving and browsing, not while the base page is built.
 */
#include "instrumentmanager/devices/device_loading_frame.h"

#include "core/iff/iff_location.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/iff/iff_info.h"
#include "coregui/iff/iff_open_dialog.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/values/text_format.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by radio button id, so the order must match both the fallbacks in the constructor and
// TDeviceLoadStart, to which DoSave casts the id.
constexpr uint32_t kLoadStartTextIDs[] = {KXID_START_NEVER, KXID_ALWAYS, KXID_KEEP_STATE, KXID_LOAD_STATE};
constexpr int32_t kGeneratorLoadingHelpContext = 893;

// These keys are the stored format. They stay fixed although some equal a fallback caption, since
// captions may come from the text resources; a changed key would no longer find the saved value.
const QString kInitWithFileKey = QStringLiteral("Init with file");
const QString kInitFileKey = QStringLiteral("Init file");
const QString kStartAfterOpeningKey = QStringLiteral("Start after opening");
const QString kStartAfterLoadKey = QStringLiteral("Start after load");

// "Settings files (*.kxs) | *.kxs" as a file dialog's name filter.
QString ChunkFileNameFilter() { return FileFilter1.section(u'|', 0, 0).trimmed(); }

}  // namespace

// FPage starts without a parent; setWidget below hands it to the scroll area, which then owns it
// together with the controls on it.
TDeviceLoadingFrame::TDeviceLoadingFrame(QWidget* parent) : TSettingsFrame(parent), FPage(new QWidget) {
  chkInitWithFile = new QCheckBox(TextOrDefault(KXID_INIT_WITH_FILE, QStringLiteral("Init with file")) + u':', FPage);
  edtInitFile = new QLineEdit(FPage);
  btSelectFolder = new QToolButton(FPage);
  btSelectFolder->setIcon(GlyphOpen());
  chkStartOpen = new QCheckBox(TextOrDefault(KXID_START_AFTER_OPENING, QStringLiteral("Start after opening")), FPage);
  rgStartAfterLoading = new QGroupBox(
      TextOrDefault(KXID_START_AFTER_LOADING_SETTINGS, QStringLiteral("Start after loading settings")), FPage);
  StartAfterLoadingButtons = new QButtonGroup(this);
  const QString fallbacks[] = {QStringLiteral("Never"), QStringLiteral("Always"), QStringLiteral("Keep state"),
                               QStringLiteral("Load state")};
  auto* group = new QVBoxLayout(rgStartAfterLoading);
  for (int id = 0; id < 4; ++id) {
    auto* button = new QRadioButton(TextOrDefault(kLoadStartTextIDs[id], fallbacks[id]), rgStartAfterLoading);
    // The explicit id ties the button to its TDeviceLoadStart value; DoLoad finds the button by it
    // and DoSave reads it back.
    StartAfterLoadingButtons->addButton(button, id);
    group->addWidget(button);
  }
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edtInitFile, 1);
  fileRow->addWidget(btSelectFolder);
  auto* layout = new QVBoxLayout(FPage);
  layout->addWidget(chkInitWithFile);
  layout->addLayout(fileRow);
  layout->addWidget(chkStartOpen);
  layout->addWidget(rgStartAfterLoading);
  // The stretch must stay the last item: TGeneratorLoadingFrame inserts its label just before it.
  layout->addStretch();
  setWidget(FPage);
  setWidgetResizable(true);

  connect(btSelectFolder, &QToolButton::clicked, this, &TDeviceLoadingFrame::btSelectFolderClick);
  // toggled also fires when code changes a box, as DoLoad does. textEdited and idClicked below
  // report user actions alone, so code that sets the file name has to call Changed itself.
  for (QCheckBox* box : {chkInitWithFile, chkStartOpen})
    connect(box, &QCheckBox::toggled, this, &TDeviceLoadingFrame::Changed);
  connect(edtInitFile, &QLineEdit::textEdited, this, &TDeviceLoadingFrame::Changed);
  connect(StartAfterLoadingButtons, &QButtonGroup::idClicked, this, &TDeviceLoadingFrame::Changed);
  OnExecuteOpenDialog = [](TIFFOpenDialog& dialog) { return DialogPresenter().ExecuteDialog(dialog); };
}

void TDeviceLoadingFrame::Changed() {
  SetModified(true);
  SetCanApply(true);
}

void TDeviceLoadingFrame::DoLoad(TMemIniFile& ini) {
  chkInitWithFile->setChecked(ini.ReadBool(FIniSection, kInitWithFileKey, false));
  edtInitFile->setText(ini.ReadString(FIniSection, kInitFileKey, QString()));
  chkStartOpen->setChecked(ini.ReadBool(FIniSection, kStartAfterOpeningKey, FDeviceStartOpenDefault));
  // The default is turned into its text and parsed back with the stored values, so both take one
  // path. The parsed value must be one of the ids 0 to 3, as button() returns null for others.
  const QString loadStart =
      ini.ReadString(FIniSection, kStartAfterLoadKey, DeviceLoadStartText(FDeviceLoadStartDefault));
  StartAfterLoadingButtons->button(TextToDeviceLoadStart(loadStart))->setChecked(true);
  // The base class runs after the controls are filled, and so after the Changed calls that setting
  // the boxes may have caused.
  TSettingsFrame::DoLoad(ini);
}

void TDeviceLoadingFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(FIniSection, kInitWithFileKey, chkInitWithFile->isChecked());
  ini.WriteString(FIniSection, kInitFileKey, edtInitFile->text());
  ini.WriteBool(FIniSection, kStartAfterOpeningKey, chkStartOpen->isChecked());
  // checkedId is -1 when no button is checked; dlsNever is stored then, so the cast never sees a
  // negative id.
  const int checked = StartAfterLoadingButtons->checkedId();
  ini.WriteString(FIniSection, kStartAfterLoadKey,
                  DeviceLoadStartText(TDeviceLoadStart(checked < 0 ? dlsNever : checked)));
  TSettingsFrame::DoSave(ini);
}

void TDeviceLoadingFrame::btSelectFolderClick() {
  TIFFOpenDialog dialog(this);
  // The field may hold a location inside a file, as MakeIFFLocation builds below; the dialog needs
  // just the file part of it.
  dialog.selectFile(ExtractIFFFileName(edtInitFile->text()));
  dialog.setNameFilter(ChunkFileNameFilter());
  dialog.setDefaultSuffix(TextOrDefault(KXID_SETTINGS_FILE_EXTENSION, QStringLiteral("kxs")));
  TIFFTree* tree = dialog.IFFTree();
  tree->OnGetText = [](TIFFTree*, TIFFStream* iff, PChunkItem chunk) { return TIFFInfo::TreeGetText(iff, chunk); };
  // The selection filter names the page's own chunk type, whereas the show filters below cover
  // further types, so the tree can display more than may be chosen.
  tree->AddSelectionFilter(iffid::RIFF, FChunkTypeID);
  for (const TFourChars& type : {TFourChars("ENCR"), TFourChars("DESK"), TFourChars("INST"), TFourChars("AWG "),
                                 TFourChars("SRC "), TFourChars("MIMO"), TFourChars("SINK"), TFourChars("WAVE")})
    tree->AddShowFilter(iffid::RIFF, type);
  tree->AddShowFilter(TFourChars("fmt "), iffid::Empty);
  tree->AddShowFilter(TFourChars("DINF"), iffid::Empty);
  // A dismissed dialog or an empty choice leaves the field and the modified state as they were.
  if (!OnExecuteOpenDialog(dialog) || dialog.ChosenNodes.isEmpty()) return;
  // Just the first chosen node counts. A node without a stream gives an empty path, so the
  // location is then made from the file name alone.
  const TIFFTreeNode* node = dialog.ChosenNodes.front();
  const QString path = node->IFF ? node->IFF->GetPath(node->Chunk) : QString();
  edtInitFile->setText(MakeIFFLocation(dialog.CurrentFileName(), path));
  // setText does not emit textEdited, so the change is reported by hand.
  Changed();
}

TGeneratorLoadingFrame::TGeneratorLoadingFrame(QWidget* parent) : TDeviceLoadingFrame(parent) {
  FDeviceKind = dkGenerator;
  FIniSection = QStringLiteral("Generator");
  FChunkTypeID = TFourChars("AWG ");
  FDeviceLoadStartDefault = dlsLoadState;
  SetHelpContext(kGeneratorLoadingHelpContext);
  lblWarning = new QLabel(TextOrDefault(KXID_WARNING, QStringLiteral("Warning")) + QStringLiteral(": ") +
                              TextOrDefault(KXID_GENERATOR_LOAD_WARNING,
                                            QStringLiteral("Settings loaded from a file may switch the output on.")),
                          Page());
  lblWarning->setWordWrap(true);
  // The page's layout holds five items here, the stretch last, so count() - 1 is 4 and the label
  // lands between the radio group and the stretch. The cast relies on the base constructor having
  // made a QVBoxLayout.
  static_cast<QVBoxLayout*>(Page()->layout())->insertWidget(Page()->layout()->count() - 1, lblWarning);
}
