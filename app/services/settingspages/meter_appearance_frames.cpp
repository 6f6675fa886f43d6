/*
 * Provides two pages that edit named appearance schemes, one for meters and one for the generator
 * display. The shared base class handles schemes as plain QObjects; the overrides here create,
 * copy and initialise them and read or write single items by list index. Each page shows the
 * current scheme on a disabled preview: a real meter fed by a signal generator, or a generator
 * display with a demo generator. Apply makes the current scheme the application's setting and then
 * runs the base class part.
 */
#include "services/settingspages/meter_appearance_frames.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/interfaced_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "generator/demo_fg.h"
#include "generator/generator_display_frame.h"
#include "scheme/io_signal_generator.h"
#include "sinks/meters/meter_settings.h"
#include "sinks/meters/sink_meter.h"
#include "ui/generator_display_settings.h"

#include <QVBoxLayout>

namespace {

// The name identifies the scheme in lookups and is compared exactly; the caption is the text ID of
// what the list shows.
struct TAppearanceSchemeEntry {
  const char* name;
  uint32_t caption;
};
constexpr TAppearanceSchemeEntry kMeterSchemes[] = {{"Night", KXID_COLOR_SCHEME_1}, {"Arctic", KXID_COLOR_SCHEME_6},
                                                    {"Ocean", KXID_COLOR_SCHEME_2}, {"Forest", KXID_COLOR_SCHEME_3},
                                                    {"Fog", KXID_COLOR_SCHEME_5},   {"Bordeaux", KXID_COLOR_SCHEME_4}};
constexpr TAppearanceSchemeEntry kGeneratorDisplaySchemes[] = {
    {"Night", KXID_COLOR_SCHEME_1},    {"Ocean", KXID_COLOR_SCHEME_2}, {"Forest", KXID_COLOR_SCHEME_3},
    {"Bordeaux", KXID_COLOR_SCHEME_4}, {"Fog", KXID_COLOR_SCHEME_5},   {"Arctic", KXID_COLOR_SCHEME_6},
    {"LCD", KXID_COLOR_SCHEME_LCD}};

// The nine meter items in list order.
enum TMeterItem {
  miBackGround,
  miLabelBackGround,
  miLabelBorder,
  miLabelText,
  miScaleCaption,
  miShortName,
  miDisplay,
  miAutoDigits,
  miWarning
};

// The cast is unchecked and relies on the object being of the type that the page's NewScheme
// makes. Constness is dropped so that one helper serves both reading and writing; a caller that
// was given a const scheme must only read through the result.
TMeterSettings& MeterSettingsOf(const QObject& scheme) {
  return static_cast<TMeterSettings&>(const_cast<QObject&>(scheme));
}
TGeneratorDisplaySettings& DisplaySettingsOf(const QObject& scheme) {
  return static_cast<TGeneratorDisplaySettings&>(const_cast<QObject&>(scheme));
}

}  // namespace

bool ApplyNamedMeterScheme(TMeterSettings& settings, const QString& name) {
  for (const TAppearanceSchemeEntry& entry : kMeterSchemes)
    if (name == QLatin1String(entry.name))
      if (const TMeterSettings* scheme = MeterScheme(name)) {
        settings.Assign(*scheme);
        return true;
      }
  // Reached for a name outside the table and for a listed one that MeterScheme does not know;
  // settings is then unchanged. "LCD", for example, is listed for the generator display only and
  // gives false here.
  return false;
}

TMeterAppearanceFrame::TMeterAppearanceFrame(QWidget* parent) : TAppearanceSchemesFrame(parent) {
  FIniSchemeSection = QStringLiteral("MeterSchemes");
  FIniSchemeUseSection = QStringLiteral("MeterAppearance");
  FIniUsesItem = QStringLiteral("SchemeUsed");
  SetDefaultSchemeName(QStringLiteral("Night"));
  for (const TAppearanceSchemeEntry& entry : kMeterSchemes)
    AddStandardScheme(QString::fromLatin1(entry.name), UIString(entry.caption));
  FillItems();
  // ShowScheme dereferences FMeter, so no scheme may be shown before this point.
  FMeter = ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr));
  FMeter->SetOwnForm(false);
  FSignal = ComPtr<TIOSignalGenerator>(NewObject<TIOSignalGenerator>(nullptr));
  if (ComPtr<ISource> output = FSignal->GetOutput(0)) FMeter->ConnectSource(output.get());
  // Groups the setters up to ReleaseChanges, so the two calls must stay paired. The values give
  // 990000 / 5000 = 198 samples per period, so 1000 samples cover about five periods for the
  // preview.
  FSignal->HoldChanges(false);
  FSignal->SetDataFlagsExtra(16);
  FSignal->SetDataLength(1000);
  FSignal->SetFrequency(5000);
  FSignal->SetOffset(-0.354);
  FSignal->SetAmplitude(0.587);
  FSignal->SetSampleFrequency(990000);
  FSignal->SetSymmetry(0.684);
  FSignal->ReleaseChanges();
  FSignal->SetResolution(12);
  if (QWidget* panel = FMeter->Panel()) {
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel moves into this page's client area and is disabled, as it only previews the
    // scheme.
    panel->setParent(ClientArea());
    panel->setEnabled(false);
    layout->addWidget(panel);
  }
  SetHelpContext(795);
}

TMeterAppearanceFrame::~TMeterAppearanceFrame() {
  // Detached first, because Qt deletes child widgets along with their parent and the panel came
  // from the meter, not from this page. The destructor body runs while FMeter and FSignal are
  // still held and before the base class destroys its children, so this is the last place to do
  // it.
  if (QWidget* panel = FMeter->Panel()) panel->setParent(nullptr);
  if (ComPtr<IHide> hide = QueryAs<IHide>(FMeter.get())) hide->Hide();
  if (ComPtr<IHide> hide = QueryAs<IHide>(FSignal.get())) hide->Hide();
}

const TMeterSettings* TMeterAppearanceFrame::Scheme() const { return SchemeSettings(); }

// Null while there is no current scheme; the item methods and Apply check for that. The result can
// be written to although the method is const, which the item setters use.
TMeterSettings* TMeterAppearanceFrame::SchemeSettings() const {
  QObject* scheme = CurrentScheme();
  return scheme ? &MeterSettingsOf(*scheme) : nullptr;
}

std::unique_ptr<QObject> TMeterAppearanceFrame::NewScheme() const { return std::make_unique<TMeterSettings>(); }

void TMeterAppearanceFrame::CopyScheme(QObject& target, const QObject& source) const {
  MeterSettingsOf(target).Assign(MeterSettingsOf(source));
}

bool TMeterAppearanceFrame::InitStandardScheme(QObject& scheme, const QString& name) const {
  return ApplyNamedMeterScheme(MeterSettingsOf(scheme), name);
}

void TMeterAppearanceFrame::ShowScheme(QObject& scheme) {
  FMeter->SetSettings(MeterSettingsOf(scheme));
  TAppearanceSchemesFrame::ShowScheme(scheme);
}

void TMeterAppearanceFrame::SetModified(bool value) {
  TAppearanceSchemesFrame::SetModified(value);
  // Any change enables Apply, without comparing with what was applied before. A false value leaves
  // the can-apply state to the base class.
  if (value) SetCanApply(true);
}

void TMeterAppearanceFrame::Apply() {
  if (const TMeterSettings* scheme = Scheme()) SetDefaultMeterSettings(*scheme);
  TAppearanceSchemesFrame::Apply();
}

void TMeterAppearanceFrame::InitSchemeItems() {
  // The position in this list is the index passed to the item methods, so it must match TMeterItem
  // entry by entry: position 4, the scale caption, is miScaleCaption. A new item goes into both at
  // the same place, and into the colour or the boolean methods according to its type.
  FSchemeItems = {
      {KXID_BACKGROUND_COLOR, itColor}, {KXID_LABEL_BACKGROUND_COLOR, itColor},  {KXID_LABEL_BORDER_COLOR, itColor},
      {KXID_LABEL_TEXT_COLOR, itColor}, {KXID_SCALE_CAPTION, itBoolean},         {KXID_USE_SHORT_NAMES, itBoolean},
      {KXID_APPEARANCE, itColor},       {KXID_AUTOMATIC_DIGIT_COUNT, itBoolean}, {KXID_WARNING_COLOR, itColor}};
}

TColor TMeterAppearanceFrame::GetItemColor(int32_t index) const {
  TMeterSettings* s = SchemeSettings();
  if (!s) return 0;
  switch (index) {
    case miBackGround: return s->BackGroundColor();
    case miLabelBackGround: return s->CaptionSettings().LabelBackGroundColor();
    case miLabelBorder: return s->CaptionSettings().LabelBorderColor();
    case miLabelText: return s->CaptionSettings().LabelTextColor();
    case miDisplay: return s->DisplayColor();
    case miWarning: return s->WarningColor();
    // Boolean items such as miAutoDigits end here, as do indexes outside the list.
    default: return 0;
  }
}

void TMeterAppearanceFrame::SetItemColor(int32_t index, TColor color) {
  TMeterSettings* s = SchemeSettings();
  if (!s) return;
  switch (index) {
    case miBackGround: s->SetBackGroundColor(color); break;
    case miLabelBackGround: s->CaptionSettings().SetLabelBackGroundColor(color); break;
    case miLabelBorder: s->CaptionSettings().SetLabelBorderColor(color); break;
    case miLabelText: s->CaptionSettings().SetLabelTextColor(color); break;
    case miDisplay: s->SetDisplayColor(color); break;
    case miWarning: s->SetWarningColor(color); break;
    default: break;
  }
}

bool TMeterAppearanceFrame::GetItemChecked(int32_t index) const {
  TMeterSettings* s = SchemeSettings();
  if (!s) return false;
  switch (index) {
    case miScaleCaption: return s->ScaleCaption();
    case miShortName: return s->CaptionSettings().UseShortName();
    case miAutoDigits: return s->SegmentDisplaySettings().AutoDigitCount();
    // Colour items have no check state and give false.
    default: return false;
  }
}

void TMeterAppearanceFrame::SetItemChecked(int32_t index, bool value) {
  TMeterSettings* s = SchemeSettings();
  if (!s) return;
  switch (index) {
    case miScaleCaption: s->SetScaleCaption(value); break;
    case miShortName: s->CaptionSettings().SetUseShortName(value); break;
    case miAutoDigits: s->SegmentDisplaySettings().SetAutoDigitCount(value); break;
    default: break;
  }
}

TGeneratorAppearanceFrame::TGeneratorAppearanceFrame(QWidget* parent) : TAppearanceSchemesFrame(parent) {
  FIniSchemeSection = QStringLiteral("Schemes.GeneratorDisplay");
  FIniSchemeUseSection = QStringLiteral("Schemes");
  FIniUsesItem = QStringLiteral("GeneratorDisplay");
  SetDefaultSchemeName(QStringLiteral("Ocean"));
  for (const TAppearanceSchemeEntry& entry : kGeneratorDisplaySchemes)
    AddStandardScheme(QString::fromLatin1(entry.name), UIString(entry.caption));
  FillItems();
  // Created as a child of the client area, so Qt deletes it with the page and no detaching is
  // needed as for the meter panel.
  FGeneratorDisplay = new TGeneratorDisplayFrame(ClientArea());
  FGeneratorDisplay->setObjectName(QStringLiteral("GeneratorDisplay"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGeneratorDisplay);
  // This reference ends with the constructor; the page itself keeps none to the generator.
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  FGeneratorDisplay->SetGenerator(generator.get());
  FGeneratorDisplay->setEnabled(false);
  FGeneratorDisplay->FormatForSetGeneratorAppearance();
  SetHelpContext(1203);
}

void TGeneratorAppearanceFrame::ShowScheme(QObject& scheme) {
  TAppearanceSchemesFrame::ShowScheme(scheme);
  // The preview receives just the colours, not the settings object.
  FGeneratorDisplay->SetColors(DisplaySettingsOf(scheme).LCDColors());
}

std::unique_ptr<QObject> TGeneratorAppearanceFrame::NewScheme() const {
  return std::make_unique<TGeneratorDisplaySettings>();
}

void TGeneratorAppearanceFrame::CopyScheme(QObject& target, const QObject& source) const {
  // Copies the LCD colours only; anything else in the target stays as it is.
  DisplaySettingsOf(target).SetLCDColors(DisplaySettingsOf(source).LCDColors());
}

bool TGeneratorAppearanceFrame::InitStandardScheme(QObject& scheme, const QString& name) const {
  return AssignScheme(&DisplaySettingsOf(scheme), name);
}

void TGeneratorAppearanceFrame::SetModified(bool value) {
  TAppearanceSchemesFrame::SetModified(value);
  if (value) SetCanApply(true);
}

void TGeneratorAppearanceFrame::Apply() {
  if (QObject* scheme = CurrentScheme()) SetGeneratorDisplaySettings(&DisplaySettingsOf(*scheme));
  TAppearanceSchemesFrame::Apply();
}

void TGeneratorAppearanceFrame::InitSchemeItems() {
  // The order background, on, half, off is repeated in the arrays of GetItemColor and
  // SetItemColor, and the three must change together.
  FSchemeItems = {{KXID_BACKGROUND_COLOR, itColor},
                  {KXID_LCD_ON_COLOR, itColor},
                  {KXID_LCD_HALF_COLOR, itColor},
                  {KXID_LCD_OFF_COLOR, itColor}};
}

TColor TGeneratorAppearanceFrame::GetItemColor(int32_t index) const {
  QObject* scheme = CurrentScheme();
  // The range check guards the array access below; index 2 gives the half colour, while 4 or -1
  // gives 0.
  if (!scheme || index < 0 || index > 3) return 0;
  const TLCDColors& c = DisplaySettingsOf(*scheme).LCDColors();
  const TColor colors[] = {c.BackGround, c.On, c.Half, c.Off};
  return colors[index];
}

void TGeneratorAppearanceFrame::SetItemColor(int32_t index, TColor color) {
  QObject* scheme = CurrentScheme();
  if (!scheme || index < 0 || index > 3) return;
  // Works on a copy, changes one field through the pointer table and stores the whole set again.
  // Index 1, for example, replaces c.On and keeps the other three.
  TLCDColors c = DisplaySettingsOf(*scheme).LCDColors();
  TColor* fields[] = {&c.BackGround, &c.On, &c.Half, &c.Off};
  *fields[index] = color;
  DisplaySettingsOf(*scheme).SetLCDColors(c);
  // Updates the preview at once, without going through ShowScheme.
  FGeneratorDisplay->SetColors(c);
}
