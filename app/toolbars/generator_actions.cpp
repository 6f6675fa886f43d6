/*
 * Builds the toolbar actions of a function generator and keeps them in step with it.
 * CreateGeneratorActions goes through a table of class names and creators, binds each new action
 * with SetGenerator and drops those that throw because the generator lacks what they need. A bound
 * action follows the generator's current settings: a click runs Execute, which writes a setting,
 * and the change notice then comes back through ItemChanged to update check mark, image and
 * enabled state. The sweep actions bind to a property item instead.
 */
#include "toolbars/generator_actions.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/image_list.h"
#include "coregui/uibase/image_list_icon.h"
#include "coregui/uibase/own_action_manager.h"
#include "objectmodel/items/item_names.h"

#include <memory>
#include <vector>

namespace {

// The generator settings the actions read and write.
namespace gas {
// These numbers serve as bit positions in the change and support masks, so they must match the
// generator's own numbering. SupportsSet is a setting too: its bit in a change mask tells the
// actions to work out again whether they are enabled.
enum : TSettingIndex {
  SupportsGet = 0,
  SupportsSet = 1,
  OutputOn = 2,
  Start = 3,
  Stop = 4,
  Mode = 5,
  SignalType = 8,
  SignalTypes = 9,
  OutputInvert = 25,
};
}  // namespace gas

struct TGeneratorActionClass {
  QString className;
  TGeneratorActionCreator creator;
};

template <class T>
TGeneratorActionClass GeneratorActionClassOf(const char* name) {
  return {QString::fromLatin1(name), [](QObject* owner) -> QAction* { return new T(owner); }};
}

// A local static is built on first use, so RegisterGeneratorActionClass works even during static
// initialisation elsewhere. The order of the entries is the order in which actions are added.
std::vector<TGeneratorActionClass>& GeneratorActionClasses() {
  static std::vector<TGeneratorActionClass> classes{
      GeneratorActionClassOf<TActionGeneratorOutput>("TActionGeneratorOutput"),
      GeneratorActionClassOf<TActionGeneratorOutputInvert>("TActionGeneratorOutputInvert"),
      GeneratorActionClassOf<TActionGeneratorStartStopContinous>("TActionGeneratorStartStopContinous"),
      GeneratorActionClassOf<TActionGeneratorSignalTypeSine>("TActionGeneratorSignalTypeSine"),
      GeneratorActionClassOf<TActionGeneratorSignalTypeTriangle>("TActionGeneratorSignalTypeTriangle"),
      GeneratorActionClassOf<TActionGeneratorSignalTypeSquare>("TActionGeneratorSignalTypeSquare"),
      GeneratorActionClassOf<TActionGeneratorSignalTypeDC>("TActionGeneratorSignalTypeDC"),
      GeneratorActionClassOf<TActionGeneratorSignalTypeNoise>("TActionGeneratorSignalTypeNoise"),
      GeneratorActionClassOf<TActionGeneratorSignalTypeArbitrary>("TActionGeneratorSignalTypeArbitrary"),
      GeneratorActionClassOf<TActionGeneratorSignalTypePulse>("TActionGeneratorSignalTypePulse"),
      GeneratorActionClassOf<TActionGeneratorMode>("TActionGeneratorMode"),
      GeneratorActionClassOf<TActionGeneratorSweep>("TActionGeneratorSweep"),
      GeneratorActionClassOf<TActionGeneratorSweepLogarithmic>("TActionGeneratorSweepLogarithmic"),
  };
  return classes;
}

QString ClassNameOf(const QObject* object) { return QString::fromLatin1(object->metaObject()->className()); }

}  // namespace

// The image index and image list are kept as dynamic properties, so the image functions work on a
// plain QAction, whatever its class.
constexpr const char* kGeneratorImageIndexProperty = "ImageIndex";
constexpr const char* kGeneratorImagesProperty = "GeneratorActionImages";

void SetGeneratorActionImage(QAction* action, int index) {
  action->setProperty(kGeneratorImageIndexProperty, index);
  const auto* images = dynamic_cast<const TImageList*>(action->property(kGeneratorImagesProperty).value<QObject*>());
  // Without a list the index is just remembered, and SetGeneratorActionImages makes the icon from
  // it later.
  if (images) action->setIcon(ImageListIcon(images, index));
}

int GeneratorActionImageIndex(const QAction* action) {
  const QVariant index = action->property(kGeneratorImageIndexProperty);
  return index.isValid() ? index.toInt() : -1;
}

void SetGeneratorActionImages(QAction* action, const TImageList* images) {
  // The variant holds a non-const QObject pointer, hence the cast; the reader above makes it const
  // again. It owns nothing, so the list must outlive later image changes of the action.
  action->setProperty(kGeneratorImagesProperty,
                      QVariant::fromValue(const_cast<QObject*>(static_cast<const QObject*>(images))));
  action->setIcon(ImageListIcon(images, GeneratorActionImageIndex(action)));
}

TCustomActionGenerator::TCustomActionGenerator(QObject* owner)
    : TKXAction(owner), FCurrent([this](TSettingMask changes) { ItemChanged(changes); }) {
  connect(this, &QAction::triggered, this, [this] {
    // Qt flips a checkable action before it emits triggered. Putting FChecked back leaves the mark
    // to the generator: with the output off, a click is first unchecked again, then Execute
    // switches the output and the change notice sets the mark.
    if (isCheckable() && isChecked() != FChecked) setChecked(FChecked);
    Execute();
  });
}

// Set(nullptr) runs no handler, so ItemChanged is not called from here.
TCustomActionGenerator::~TCustomActionGenerator() { FCurrent.Set(nullptr); }

void TCustomActionGenerator::SetGenerator(IFunctionGenerator* generator) {
  // Checked before anything is changed: if this throws, the action stays bound to its former
  // generator.
  if (generator) CheckGenerator(generator);
  if (generator == FGenerator.get()) return;
  FCurrent.Set(nullptr);
  FGenerator = generator;
  FGeneratorCurrent = generator ? generator->GetCurrent() : nullptr;
  // Comes last because it runs ItemChanged at once with every bit set, and the overrides read the
  // new state through GeneratorCurrent().
  FCurrent.Set(FGeneratorCurrent.get());
}

void TCustomActionGenerator::SetActionChecked(bool value) {
  FChecked = value;
  setCheckable(true);
  setChecked(value);
}

void TCustomActionGenerator::Refuse(const char* format) const {
  throw Exception(QString::fromLatin1(format).arg(ClassNameOf(this)));
}

// Asks for native support for both reading and writing. A setting that is native but not writable
// at the moment passes, and ItemChanged then shows the action disabled.
void TCustomActionGenerator::RequireNative(IFunctionGenerator* generator, TSettingIndex setting,
                                           const char* format) const {
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  const TSettingMask bit = SettingBit(setting);
  if (!settings || !(settings->GetNativeSupportsGet() & bit) || !(settings->GetNativeSupportsSet() & bit))
    Refuse(format);
}

TActionGeneratorOutput::TActionGeneratorOutput(QObject* owner) : TCustomActionGenerator(owner) {
  setText(UIString(KXID_OUTPUT_DEVICE));
  SetGeneratorActionImage(this, 49);
  setShortcut(QKeySequence(Qt::Key_F2));
}

void TActionGeneratorOutput::CheckGenerator(IFunctionGenerator* generator) {
  RequireNative(generator, gas::OutputOn, "%1: FG_OUTPUTON not supported.");
}

void TActionGeneratorOutput::ItemChanged(TSettingMask changes) {
  if (changes & SettingBit(gas::SupportsSet)) setEnabled(Current().CanWrite(gas::OutputOn));
  if (changes & SettingBit(gas::OutputOn)) {
    const bool on = GeneratorCurrent()->GetOutputOn();
    SetActionChecked(on);
    SetGeneratorActionImage(this, on ? 50 : 49);
  }
}

bool TActionGeneratorOutput::Execute() {
  if (!CanRun()) return false;
  IFGSettings* settings = GeneratorCurrent();
  settings->SetOutputOn(!settings->GetOutputOn());
  // The output is read back, not assumed, so nothing starts if the write had no effect. With a
  // burst mode set, switching the output on does not start the generator.
  if (settings->GetOutputOn() && settings->GetBurstMode() == bmDisabled) settings->StartCount(-1);
  return true;
}

TActionGeneratorOutputInvert::TActionGeneratorOutputInvert(QObject* owner) : TCustomActionGenerator(owner) {
  setText(UIString(KXID_GENERATOR_OUTPUT_INVERT));
  SetGeneratorActionImage(this, 53);
  setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
}

void TActionGeneratorOutputInvert::CheckGenerator(IFunctionGenerator* generator) {
  RequireNative(generator, gas::OutputInvert, "%1: FG_OUTPUTINVERT not supported.");
}

void TActionGeneratorOutputInvert::ItemChanged(TSettingMask changes) {
  if (changes & SettingBit(gas::SupportsSet)) setEnabled(Current().CanWrite(gas::OutputInvert));
  if (changes & SettingBit(gas::OutputInvert)) SetActionChecked(GeneratorCurrent()->GetOutputInvert());
}

bool TActionGeneratorOutputInvert::Execute() {
  if (!CanRun()) return false;
  GeneratorCurrent()->SetOutputInvert(!GeneratorCurrent()->GetOutputInvert());
  return true;
}

TCustomActionGeneratorStartStop::TCustomActionGeneratorStartStop(QObject* owner, int64_t startValue)
    : TCustomActionGenerator(owner), FStartValue(startValue) {
  setText(UIString(KXID_START) + QLatin1Char('/') + UIString(KXID_STOP));
  SetGeneratorActionImage(this, startValue == -1 ? 132 : 128);
  setShortcut(QKeySequence(Qt::Key_Space));
}

void TCustomActionGeneratorStartStop::ItemChanged(TSettingMask changes) {
  // The enabled state depends on these three together, so a change in one of them recomputes it
  // whole.
  constexpr TSettingMask kRunBits = SettingBit(gas::SupportsSet) | SettingBit(gas::Start) | SettingBit(gas::Stop);
  if (!(changes & kRunBits)) return;
  // Stays 0 when the read fails, which then counts as stopped.
  int64_t running = 0;
  Current().Read(gas::Start, running);
  // An action owns just the kind of run it can start: with running at 5, one with start value -1
  // is disabled, while one with start value 10 shows the stop image and can stop it.
  const bool ownRun = (FStartValue == -1 && running == -1) || (FStartValue >= 0 && running > 0);
  if (running == 0 && Current().CanWrite(gas::Start))
    setEnabled(true);
  else
    setEnabled(ownRun && Current().CanWrite(gas::Stop));
  SetGeneratorActionImage(this, ownRun ? 133 : FStartValue == -1 ? 132 : 128);
}

bool TCustomActionGeneratorStartStop::Execute() {
  if (!CanRun()) return false;
  // Whether to stop or start is asked of the generator now, not taken from the image shown.
  if (GeneratorCurrent()->GetEnabled())
    GeneratorCurrent()->Stop();
  else
    GeneratorCurrent()->StartCount(FStartValue);
  return true;
}

TCustomActionGeneratorSignalType::TCustomActionGeneratorSignalType(QObject* owner, TGeneratorSignalType signalType)
    : TCustomActionGenerator(owner), FSignalType(signalType) {
  // Both tables are indexed by the signal type, so their order must follow the enum and signalType
  // must be 0 to 6. Type 0 gets image 56 and F3, type 6 gets image 55 and F9.
  static constexpr uint32_t kCaptions[] = {KXID_SINE,  KXID_TRIANGLE,  KXID_SQUARE, KXID_DC,
                                           KXID_NOISE, KXID_ARBITRARY, KXID_PULSE};
  static constexpr int kImages[] = {56, 60, 57, 52, 54, 51, 55};
  setText(UIString(kCaptions[signalType]));
  SetGeneratorActionImage(this, kImages[signalType]);
  setShortcut(QKeySequence(Qt::Key_F3 + int(signalType)));
}

void TCustomActionGeneratorSignalType::CheckGenerator(IFunctionGenerator* generator) {
  RequireNative(generator, gas::SignalType, "%1: FG_SIGNALTYPE not supported.");
  // GetSignalTypes is a bit set: type 2 needs the bit with value 4. Null settings have already
  // been refused by RequireNative.
  if (FSignalType > 7 || !(generator->GetCurrent()->GetSignalTypes() & (1u << FSignalType)))
    Refuse("%1: SignalType not supported.");
}

void TCustomActionGeneratorSignalType::ItemChanged(TSettingMask changes) {
  // The signal type actions each compare for themselves, so one notice checks the new type and
  // unchecks the old one without an action group.
  if (changes & SettingBit(gas::SignalType)) SetActionChecked(GeneratorCurrent()->GetSignalType() == FSignalType);
  if (changes & (SettingBit(gas::SupportsSet) | SettingBit(gas::SignalTypes)))
    setEnabled(Current().CanWrite(gas::SignalType) && (GeneratorCurrent()->GetSignalTypes() & (1u << FSignalType)));
}

bool TCustomActionGeneratorSignalType::Execute() {
  if (!CanRun()) return false;
  GeneratorCurrent()->SetSignalType(FSignalType);
  return true;
}

TActionGeneratorMode::TActionGeneratorMode(QObject* owner) : TCustomActionGenerator(owner) {
  setText(UIString(KXID_GENERATOR_MODE));
  SetGeneratorActionImage(this, 48);
}

void TActionGeneratorMode::CheckGenerator(IFunctionGenerator* generator) {
  RequireNative(generator, gas::Mode, "%1: FG_MODE not supported.");
}

void TActionGeneratorMode::ItemChanged(TSettingMask changes) {
  if (changes & SettingBit(gas::SupportsSet)) setEnabled(Current().CanWrite(gas::Mode));
  // The mode is shown in the caption and image; this action has no check mark.
  if (changes & SettingBit(gas::Mode)) {
    const bool sampleFrequency = GeneratorCurrent()->GetMode() == gmSampleFrequency;
    setText(UIString(KXID_GENERATOR_MODE) + QStringLiteral(": ") +
            UIString(sampleFrequency ? KXID_SAMPLE_FREQUENCY_MODE : KXID_SIGNAL_FREQUENCY));
    SetGeneratorActionImage(this, sampleFrequency ? 47 : 48);
  }
}

bool TActionGeneratorMode::Execute() {
  if (!CanRun()) return false;
  // Swaps the two modes; another value is left as it is.
  switch (GeneratorCurrent()->GetMode()) {
    case gmSignalFrequency: GeneratorCurrent()->SetMode(gmSampleFrequency); break;
    case gmSampleFrequency: GeneratorCurrent()->SetMode(gmSignalFrequency); break;
  }
  return true;
}

// Sweep mode 1 is linear and 2, in the subclass below, logarithmic; zero is kept for off.
TActionGeneratorSweep::TActionGeneratorSweep(QObject* owner) : TActionGeneratorSweep(owner, 1, KXID_SWEEP_LINEAR, 58) {}

TActionGeneratorSweep::TActionGeneratorSweep(QObject* owner, uint32_t sweepMode, uint32_t captionID, int imageIndex)
    : TKxPropertyActionEnumItem(owner) {
  SetZeroIsOff(true);
  SetValue(sweepMode);
  setText(UIString(captionID));
  SetGeneratorActionImage(this, imageIndex);
}

void TActionGeneratorSweep::SetGenerator(IFunctionGenerator* generator) {
  // Null is ignored and an item bound earlier stays, whereas TCustomActionGenerator lets go of its
  // generator.
  if (!generator) return;
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(generator);
  const ComPtr<IKxInterfaceItem> sweepMode =
      items ? FindInterfaceItem(items.get(), QStringLiteral("SweepMode")) : nullptr;
  if (!sweepMode) throw Exception(ClassNameOf(this) + QStringLiteral(" can not find necessary property."));
  // Saved and put back, so the caption from the constructor survives whatever the binding does to
  // the text.
  const QString caption = text();
  SetKxInterfaceItem(sweepMode.get());
  setText(caption);
}

TActionGeneratorSweepLogarithmic::TActionGeneratorSweepLogarithmic(QObject* owner)
    : TActionGeneratorSweep(owner, 2, KXID_SWEEP_LOGARITHMIC, 59) {}

// Has to run before CreateGeneratorActions to take effect there. Names are not compared, so
// registering one twice gives two actions.
void RegisterGeneratorActionClass(const QString& className, TGeneratorActionCreator creator) {
  GeneratorActionClasses().push_back({className, std::move(creator)});
}

void CreateGeneratorActions(TOwnActionManager& actions, IFunctionGenerator* generator) {
  for (const auto& entry : GeneratorActionClasses()) {
    std::unique_ptr<QAction> action(entry.creator(&actions));
    // The sweep and the other generator actions have different base classes, so binding goes
    // through this interface. A class without it is dropped silently.
    auto* bindable = dynamic_cast<ICustomActionGenerator*>(action.get());
    if (!bindable) continue;
    action->setObjectName(entry.className);
    try {
      bindable->SetGenerator(generator);
    } catch (const std::exception&) {
      continue;
    }
    // The action is given up here, after binding succeeded.
    actions.AddAction(action.release());
  }
}

// These actions get a name, caption and image but no behaviour here, so code that handles them has
// to find them by object name.
void CreateGeneratorWindowActions(TOwnActionManager& actions) {
  struct TWindowAction {
    const char* name;
    QString caption;
    int image;
  };
  const TWindowAction windowActions[] = {
      {"TActionHelp", UIString(KXID_HELP), 191},
      {"TActionAlwaysOnTop", UIString(KXID_ALWAYS_ON_TOP), 1},
      {"TActionSettings", UIString(KXID_SETTINGS_10015B) + QStringLiteral("..."), 197},
      {"TActionColorScheme", UIString(KXID_COLOR_SCHEME), 157},
  };
  for (const auto& entry : windowActions) {
    auto* action = new TKXAction(&actions);
    action->setObjectName(QString::fromLatin1(entry.name));
    action->setText(entry.caption);
    // No image list is set yet, so this stores the index for SetGeneratorActionImages.
    SetGeneratorActionImage(action, entry.image);
    actions.AddAction(action);
  }
}
