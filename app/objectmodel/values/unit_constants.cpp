/*
 * Holds the unit symbols, the dictionary from English to shown unit texts, and the rules that
 * reduce compound units. InitUnitTexts fills all three: base symbols first, then the symbols built
 * from them, then the rules. The symbols hold English text; translations go only into the
 * dictionary. FinalizeUnitTexts empties everything, after which InitUnitTexts can run again. Code
 * that reads a symbol before initialization gets an empty string.
 */
#include "objectmodel/values/unit_constants.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

// A new symbol needs an assignment in InitUnitTexts and an entry in the list of FinalizeUnitTexts;
// without the latter its old text survives the reset.
QString UnitMetre, UnitSecond, UnitNewton, UnitJoule, UnitVolt, UnitAmpere, UnitWatt, UnitOhm, UnitHertz, UnitDecibel,
    UnitPercent, UnitDecibelVolt, UnitDecibelU, UnitDecibelMilliVolt, UnitDecibelMicroVolt, UnitFieldStrength,
    UnitDecibelMilli, UnitDegree, UnitRadian, UnitPiRadian, UnitBit, UnitBitPerSecond, UnitBaud, UnitB, UnitD,
    UnitDataSize, UnitSample, UnitDivision, UnitSecondPerDivision, UnitBin, UnitSuffix;

namespace {

struct UnitState {
  TWideStringDictionary dictionary;
  QList<QPair<QString, QString>> ruleTexts;
  QList<TUnitElementsPair> rules;
  bool initialized = false;
};

// Created at the first call, so it exists even for callers that run during static initialization
// of other files.
UnitState& State() {
  static UnitState state;
  return state;
}

// English texts for the unit IDs, used where the loaded tables have none (before the resource
// file is read, in tools and tests).
QString DefaultUnitText(uint32_t id) {
  switch (id) {
    case KXID_UNIT_METRE: return QStringLiteral("m");
    case KXID_UNIT_SECOND: return QStringLiteral("s");
    case KXID_UNIT_NEWTON: return QStringLiteral("N");
    case KXID_UNIT_JOULE: return QStringLiteral("J");
    case KXID_UNIT_VOLT: return QStringLiteral("V");
    case KXID_UNIT_AMPERE: return QStringLiteral("A");
    case KXID_UNIT_WATT: return QStringLiteral("W");
    case KXID_UNIT_OHM: return QStringLiteral("\u03A9");
    case KXID_UNIT_HERTZ: return QStringLiteral("Hz");
    case KXID_UNIT_DECIBEL: return QStringLiteral("dB");
    case KXID_UNIT_PERCENT: return QStringLiteral("%");
    case KXID_UNIT_DEGREE: return QStringLiteral("\u00B0");
    case KXID_UNIT_BIT: return QStringLiteral("bit");
    case KXID_UNIT_BAUD: return QStringLiteral("Bd");
    case KXID_UNIT_DATA_SIZE: return QStringLiteral("Samples");
    case KXID_UNIT_SAMPLE: return QStringLiteral("Sa");
    case KXID_UNIT_DIVISION: return QStringLiteral("div");
    case KXID_UNIT_SUFFIX: return QStringLiteral("pp");
    // The IDs in kOtherUnitIDs end here, so they enter the dictionary only when the English table
    // has a text for them.
    default: return QString();
  }
}

// Unit texts that have no constant here but are still translated for display.
constexpr uint32_t kOtherUnitIDs[] = {KXID_UNIT_LUX,
                                      KXID_UNIT_BAR,
                                      KXID_UNIT_HOUR,
                                      KXID_UNIT_MINUTE,
                                      KXID_UNIT_FARAD,
                                      KXID_UNIT_WATT_HOUR,
                                      KXID_UNIT_HENRY,
                                      KXID_UNIT_TESLA,
                                      KXID_UNIT_GAUSS,
                                      KXID_UNIT_PASCAL,
                                      KXID_UNIT_GRAM,
                                      KXID_UNIT_VOLT_AMPERE,
                                      KXID_UNIT_VOLT_AMPERE_REACTIVE,
                                      KXID_UNIT_KELVIN,
                                      KXID_UNIT_DEGREE_CELSIUS,
                                      KXID_UNIT_RPM,
                                      KXID_UNIT_DBM};

}  // namespace

// The first entry wins in both directions. A repeated key is ignored, and when two keys share a
// value, the value leads back to the key added first: after h → Std and hr → Std, Std gives h.
void TWideStringDictionary::Add(const QString& wsKey, const QString& wsValue) {
  if (forward_.contains(wsKey)) return;
  forward_.insert(wsKey, wsValue);
  if (!FReverse.contains(wsValue)) FReverse.insert(wsValue, wsKey);
}

// Null means no entry. The pointer leads into the dictionary's own storage, so use it before the
// next Add or reset.
const QString* TWideStringDictionary::FindValue(const QString& wsKey) const {
  const auto it = forward_.constFind(wsKey);
  return it == forward_.constEnd() ? nullptr : &*it;
}

bool TWideStringDictionary::TryGetKey(const QString& wsValue, QString& wsKey) const {
  wsKey.clear();
  const auto it = FReverse.constFind(wsValue);
  if (it == FReverse.constEnd()) return false;
  wsKey = *it;
  return true;
}

TWideStringDictionary& UnitDictionary() { return State().dictionary; }

const QList<TUnitElementsPair>& UnitReductionRules() { return State().rules; }

// Returns the English text and, as a side effect, records its translation. The English table goes
// first, then the built-in default; with neither, the result is empty and nothing is recorded.
// Equal texts get no entry, since nothing needs translating.
QString UnitFromTextID(uint32_t id) {
  QString english = EnglishStrings ? EnglishStrings->GetItem(id) : QString();
  if (english.isEmpty()) english = DefaultUnitText(id);
  const QString shown = UIString(id);
  if (!english.isEmpty() && !shown.isEmpty() && shown != english) UnitDictionary().Add(english, shown);
  return english;
}

// Both sides are parsed and combined in the same way, so a rule is stored in combined form. Rules
// keep the order of the calls, and repeats are not filtered out.
void AddReductionRule(const QString& from, const QString& to) {
  State().ruleTexts << qMakePair(from, to);
  TUnitElementsPair parsed{ParseUnit(from), ParseUnit(to)};
  CombineUnitElements(parsed.Unit1);
  CombineUnitElements(parsed.Unit2);
  State().rules << parsed;
}

void InitUnitTexts() {
  if (State().initialized) return;
  // Set before the work, so a call from within returns at once and the rules are not added twice.
  State().initialized = true;
  UnitMetre = UnitFromTextID(KXID_UNIT_METRE);
  UnitSecond = UnitFromTextID(KXID_UNIT_SECOND);
  UnitNewton = UnitFromTextID(KXID_UNIT_NEWTON);
  UnitJoule = UnitFromTextID(KXID_UNIT_JOULE);
  UnitVolt = UnitFromTextID(KXID_UNIT_VOLT);
  UnitAmpere = UnitFromTextID(KXID_UNIT_AMPERE);
  UnitWatt = UnitFromTextID(KXID_UNIT_WATT);
  UnitOhm = UnitFromTextID(KXID_UNIT_OHM);
  UnitHertz = UnitFromTextID(KXID_UNIT_HERTZ);
  UnitDecibel = UnitFromTextID(KXID_UNIT_DECIBEL);
  UnitPercent = UnitFromTextID(KXID_UNIT_PERCENT);
  UnitDegree = UnitFromTextID(KXID_UNIT_DEGREE);
  UnitBit = UnitFromTextID(KXID_UNIT_BIT);
  UnitBaud = UnitFromTextID(KXID_UNIT_BAUD);
  UnitDataSize = UnitFromTextID(KXID_UNIT_DATA_SIZE);
  UnitSample = UnitFromTextID(KXID_UNIT_SAMPLE);
  UnitDivision = UnitFromTextID(KXID_UNIT_DIVISION);
  UnitSuffix = UnitFromTextID(KXID_UNIT_SUFFIX);
  // Called for the dictionary entry alone; the returned text is not needed.
  for (uint32_t id : kOtherUnitIDs) UnitFromTextID(id);

  // Needs the base symbols above; moved before them, these texts would be built from empty
  // strings.
  UnitDecibelVolt = UnitDecibel + UnitVolt;
  UnitDecibelU = UnitDecibel + u'u';
  UnitDecibelMilliVolt = UnitDecibel + u'm' + UnitVolt;
  // U+00B5 is the micro sign; the Greek letter U+03BC looks the same but does not compare equal.
  UnitDecibelMicroVolt = UnitDecibel + QChar(0x00B5) + UnitVolt;
  UnitFieldStrength = UnitDivide(UnitDecibelMicroVolt, UnitMetre, true) + QStringLiteral("{at 10m}");
  UnitDecibelMilli = UnitDecibel + u'm';
  UnitRadian = QStringLiteral("rad");
  UnitPiRadian = QStringLiteral("\u03C0 ") + UnitRadian;
  UnitBitPerSecond = UnitDivide(UnitBit, UnitSecond, true);
  UnitB = QStringLiteral("B");
  UnitD = QStringLiteral("d");
  UnitSecondPerDivision = UnitDivide(UnitSecond, UnitDivision, true);
  UnitBin = QStringLiteral("Bin");

  // One decibel is a twentieth of a log10 step in amplitude and a tenth of one in power, hence the
  // factors 0.05 and 0.1.
  AddReductionRule(ScaledUnit(0.05, LogUnit(UnitEmpty, 10)), UnitDecibel);  // 20·log10 of an amplitude ratio
  AddReductionRule(ScaledUnit(0.1, LogUnit(UnitEmpty, 10)), UnitDecibel);   // 10·log10 of a power ratio
  AddReductionRule(UnitMultiply({UnitVolt, UnitAmpere}), UnitWatt);
  AddReductionRule(UnitMultiply({UnitNewton, UnitDivide(UnitMetre, UnitSecond)}), UnitWatt);
  AddReductionRule(UnitMultiply({UnitWatt, UnitSecond}), UnitJoule);
  AddReductionRule(UnitDivide(UnitJoule, UnitSecond), UnitWatt);
}

void FinalizeUnitTexts() {
  // Assigns in place, so references from UnitDictionary and UnitReductionRules stay valid but now
  // see empty containers; the initialized flag drops back to false too.
  State() = UnitState();
  for (QString* u : {&UnitMetre,
                     &UnitSecond,
                     &UnitNewton,
                     &UnitJoule,
                     &UnitVolt,
                     &UnitAmpere,
                     &UnitWatt,
                     &UnitOhm,
                     &UnitHertz,
                     &UnitDecibel,
                     &UnitPercent,
                     &UnitDecibelVolt,
                     &UnitDecibelU,
                     &UnitDecibelMilliVolt,
                     &UnitDecibelMicroVolt,
                     &UnitFieldStrength,
                     &UnitDecibelMilli,
                     &UnitDegree,
                     &UnitRadian,
                     &UnitPiRadian,
                     &UnitBit,
                     &UnitBitPerSecond,
                     &UnitBaud,
                     &UnitB,
                     &UnitD,
                     &UnitDataSize,
                     &UnitSample,
                     &UnitDivision,
                     &UnitSecondPerDivision,
                     &UnitBin,
                     &UnitSuffix})
    u->clear();
}
