/*
 * Reads unit texts such as "V/s" into names with exponents and writes them back, and builds,
 * compares and displays such texts. SimplifyUnit runs the whole chain: ParseUnit yields elements,
 * CombineUnitElements merges them, the reduction rules rewrite them and UnitElementsToText makes
 * the text. The building functions join strings, add parentheses where the parser would bind
 * differently, and enter that chain when asked to simplify. Comparison is textual, so "V*A" and
 * "A*V" differ. The named units, rules and display dictionary are shared state filled by
 * InitUnitTexts, so several tests first check that a constant is not empty.
 */
#include "objectmodel/values/units.h"

#include "core/routines/string_routines.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"

#include <cmath>

namespace {

const QString kSqrt = QStringLiteral("SQRT");

bool IsNameEnd(QChar c) { return c == u'*' || c == u'/' || c == u'^' || IsSuperscriptChar(c); }

// A number as exponent text: the general format of a single-precision value.
QString ExponentText(float power) { return QString::number(double(power), 'g', 7); }

QString WithExponent(const QString& name, float power) {
  return power == 1 ? name : name + ToSuperscript(ExponentText(power));
}

// The tolerance is relative to the smaller magnitude but never below 1e-12, so values near zero
// can still match.
bool SameDouble(double a, double b) {
  return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

// Works on the text without blanks; text_ keeps the original for the error message. A slash
// inverts just the factor after it: "V/s*A" gives s the power -1 and A the power 1, while
// "V/(s*A)" inverts both.
class UnitParser {
 public:
  explicit UnitParser(const QString& text) : text_(text), s_(QString(text).remove(u' ')) {}

  TUnitElementDynArray Parse() {
    TUnitElementDynArray elements;
    bool invertNext = false;
    while (p_ < s_.size()) {
      if (s_[p_] == u'1') {
        ++p_;  // "1/s" reads as s⁻¹
      } else {
        QString name;
        float power = ReadFactor(name);
        if (invertNext) power = -power;
        if (HasUnitOperator(name) || HasExponentOrFunction(name)) {
          // A group is parsed on its own and the outer power multiplied in: "(V*s²)³" gives V the
          // power 3 and s the power 6.
          for (TUnitElement e : ParseUnit(name)) {
            e.rPower *= power;
            elements << e;
          }
        } else {
          elements << TUnitElement{name, power};
        }
      }
      // A single remaining character goes to the next turn unchecked, so the slash in "V/" reaches
      // ReadFactor, gives an empty name and throws.
      if (p_ < s_.size() - 1) {
        const QChar op = s_[p_];
        if (op != u'*' && op != u'/') throw EKXUInvalid();
        ++p_;
        invertNext = op == u'/';
      }
    }
    return elements;
  }

 private:
  float ReadFactor(QString& name) {
    float power = 1;
    if (s_.mid(p_).startsWith(kSqrt)) {
      // The root is a power of one half that multiplies with the exponent behind it and those
      // inside: "SQRT(V²)" gives V the power 1.
      power = 0.5f;
      p_ += kSqrt.size();
    }
    if (p_ < s_.size() && s_[p_] == u'(') {
      int depth = 0;
      qsizetype close = -1;
      // Counting the depth finds the partner of the first parenthesis, not just the next closing
      // one; without a partner the text is invalid.
      for (qsizetype i = p_; i < s_.size() && close < 0; ++i) {
        if (s_[i] == u'(') ++depth;
        if (s_[i] == u')' && --depth == 0) close = i;
      }
      if (close < 0) throw EKXUInvalid();
      name = s_.mid(p_ + 1, close - p_ - 1);
      p_ = close + 1;
    } else {
      const qsizetype start = p_;
      while (p_ < s_.size() && !IsNameEnd(s_[p_])) ++p_;
      name = s_.mid(start, p_ - start);
      // IsNameEnd does not stop at parentheses, so "V(A)" arrives here as one name.
      if (name.contains(u'(') || name.contains(u')')) throw EKXUOperatorMissingBeforeParenthesis(text_);
      if (name.isEmpty()) throw EKXUInvalid();
    }
    return power * ReadExponent();
  }

  // Reads a superscript run, in which a plain point may follow the first character, or signs and
  // digits after "^". No exponent means 1; one that is no finite number, as in "V^", throws.
  float ReadExponent() {
    QString run;
    if (p_ < s_.size() && IsSuperscriptChar(s_[p_])) {
      while (p_ < s_.size() && (IsSuperscriptChar(s_[p_]) || (!run.isEmpty() && s_[p_] == u'.'))) run += s_[p_++];
      run = FromSuperscript(run);
    } else if (p_ < s_.size() && s_[p_] == u'^') {
      ++p_;
      while (p_ < s_.size() && (s_[p_] == u'+' || s_[p_] == u'-' || s_[p_].isDigit())) run += s_[p_++];
    } else {
      return 1;
    }
    bool ok = false;
    const double number = run.toDouble(&ok);
    if (!ok || !std::isfinite(number)) throw EKXUInvalid();
    return float(number);
  }

  QString text_;
  QString s_;
  qsizetype p_ = 0;
};

// Matches when every element on the rule's left side occurs in e at one common multiple of its
// power. A rule V*A to W turns V²*A² into W² (ratio 2), but leaves V²*A alone. Until the match is
// certain e stays unchanged. Names in e must be unique, since indexIn finds the first one.
bool ApplyRule(TUnitElementDynArray& e, const TUnitElementsPair& rule) {
  const TUnitElementDynArray& from = rule.Unit1;
  const TUnitElementDynArray& to = rule.Unit2;
  if (from.isEmpty() || e.size() < from.size()) return false;
  const auto indexIn = [&e](const QString& name) {
    for (qsizetype i = 0; i < e.size(); ++i)
      if (e[i].wsUnit == name) return i;
    return qsizetype(-1);
  };
  float ratio = 0;
  for (const TUnitElement& f : from) {
    const qsizetype i = indexIn(f.wsUnit);
    if (i < 0) return false;
    const float c = e[i].rPower / f.rPower;
    if (c == 0 || (ratio != 0 && c != ratio)) return false;
    ratio = c;
  }
  // Replaced elements keep their places; surplus results are appended and surplus sources removed.
  const qsizetype common = std::min(from.size(), to.size());
  for (qsizetype k = 0; k < common; ++k) e[indexIn(from[k].wsUnit)] = TUnitElement{to[k].wsUnit, ratio * to[k].rPower};
  for (qsizetype k = common; k < to.size(); ++k) e << TUnitElement{to[k].wsUnit, ratio * to[k].rPower};
  for (qsizetype k = common; k < from.size(); ++k) e.removeAt(indexIn(from[k].wsUnit));
  // A result may already occur in e, as W does when V*A*W becomes W*W; merging restores the unique
  // names the next rule needs.
  CombineUnitElements(e);
  return true;
}

}  // namespace

TUnitElementDynArray ParseUnit(const QString& text) { return UnitParser(text).Parse(); }

void CombineUnitElements(TUnitElementDynArray& elements) {
  TUnitElementDynArray combined;
  for (const TUnitElement& e : elements) {
    auto it =
        std::find_if(combined.begin(), combined.end(), [&e](const TUnitElement& c) { return c.wsUnit == e.wsUnit; });
    if (it != combined.end())
      it->rPower += e.rPower;
    else
      combined << e;
  }
  // Zeros go only after all merging, because a sum may pass through zero and grow again.
  combined.removeIf([](const TUnitElement& e) { return e.rPower == 0; });
  elements = combined;
}

// Elements with negative powers form the denominator. If those powers are all equal the exponent
// is written once, outside: V, s⁻², A⁻² gives "V/(s*A)²". Otherwise each name carries its own: V,
// s⁻¹, A⁻² gives "V/(s*A²)". No elements give the empty text.
QString UnitElementsToText(const TUnitElementDynArray& elements) {
  QStringList positive, negative;
  bool allEqual = true;
  float common = 0;
  for (const TUnitElement& e : elements) {
    if (e.rPower > 0) {
      positive << WithExponent(e.wsUnit, e.rPower);
    } else if (e.rPower < 0) {
      if (common != 0 && e.rPower != common) allEqual = false;
      common = e.rPower;
    }
  }
  // Needs a second pass, as allEqual is settled only after every element has been seen.
  for (const TUnitElement& e : elements)
    if (e.rPower < 0) negative << (allEqual ? e.wsUnit : WithExponent(e.wsUnit, -e.rPower));
  QString text = positive.isEmpty() && !negative.isEmpty() ? QStringLiteral("1") : positive.join(u'*');
  if (!negative.isEmpty()) {
    const QString denominator = negative.join(u'*');
    text += u'/' + (negative.size() > 1 ? Parenthesize(denominator) : denominator);
    if (allEqual && common != -1) text += ToSuperscript(ExponentText(-common));
  }
  return text;
}

void CheckUnit(const QString& text) { ParseUnit(text); }

QString CheckedUnit(const QString& text) {
  CheckUnit(text);
  return text;
}

QString CheckedUnitDef(const QString& text, const QString& defaultUnit) {
  try {
    return CheckedUnit(text);
  } catch (const EKxUnit&) {
    // Only unit errors select the default; other exceptions pass through.
    return defaultUnit;
  }
}

QString UnitText(const QString& text) { return text; }

QString SimplifyUnit(const QString& text) {
  try {
    TUnitElementDynArray elements = ParseUnit(text);
    CombineUnitElements(elements);
    // One rule's result can make another applicable, hence repeated passes; the limit ends rules
    // that undo each other.
    for (int pass = 0; pass < 10; ++pass) {
      bool applied = false;
      // ApplyRule must stand left of the "||"; on the right it would be skipped once a rule had
      // applied.
      for (const TUnitElementsPair& rule : UnitReductionRules()) applied = ApplyRule(elements, rule) || applied;
      if (!applied) break;
    }
    return UnitElementsToText(elements);
  } catch (const std::exception&) {
    return text;
  }
}

namespace {
QString Simplified(const QString& text, bool simplify) { return simplify ? SimplifyUnit(text) : text; }
}  // namespace

// Empty factors are dropped. The others need no parentheses, because a slash reaches just one
// factor: "V/s" and "A" give "V/s*A".
QString UnitMultiply(const QStringList& units, bool simplify) {
  QStringList parts;
  for (const QString& u : units)
    if (!u.isEmpty()) parts << u;
  return parts.isEmpty() ? UnitEmpty : Simplified(parts.join(u'*'), simplify);
}

QString UnitDivide(const QString& a, const QString& b, bool simplify) {
  // Comes first, so two empty units cancel here and never reach the reciprocal.
  if (UnitsEqual(a, b)) return UnitEmpty;
  if (a.isEmpty()) return UnitReciprocal(b, simplify);
  if (b.isEmpty()) return Simplified(a, simplify);
  return Simplified(ParenthesizeIfCompound(a) + u'/' + ParenthesizeIfCompound(b), simplify);
}

// Second and hertz are exchanged even without simplify. Other units become "1/a", with a compound
// one in parentheses.
QString UnitReciprocal(const QString& a, bool simplify) {
  if (!UnitSecond.isEmpty() && a == UnitSecond) return UnitHertz;
  if (!UnitHertz.isEmpty() && a == UnitHertz) return UnitSecond;
  if (a.isEmpty()) return UnitEmpty;
  return Simplified(QStringLiteral("1/") + ParenthesizeIfCompound(a), simplify);
}

QString UnitPower(const QString& a, int32_t n, bool simplify) {
  if (a.isEmpty()) return UnitEmpty;
  // Without parentheses "V²" to the third would become "V²³" and be read as the power 23.
  return Simplified(ParenthesizeForPower(a) + ToSuperscript(QString::number(n)), simplify);
}

QString UnitSqrt(const QString& a, bool simplify) {
  if (a.isEmpty()) return UnitEmpty;
  return Simplified(kSqrt + u'(' + a + u')', simplify);
}

QString LogUnit(const QString& a, double base, bool simplify) {
  QString text;
  if (SameDouble(base, 2.718281828459045)) {
    text = QStringLiteral("ln");
  } else {
    // Whole bases below 1e15 are written as integers, which also keeps the cast within range;
    // others use scientific notation.
    const QString baseText = base == std::trunc(base) && std::fabs(base) < 1e15 ? QString::number(qlonglong(base))
                                                                                : QString::number(base, 'e', 14);
    text = QStringLiteral("log") + ToSubscript(baseText);
  }
  return Simplified(text + a, simplify);
}

// A factor that is a power of 1000 from 1e-12 to 1e18 becomes an SI prefix; others are written in
// brackets. For 1000, log10 / 3 is 1 and the prefix of group 1 is used; 500 gives about 0.9,
// rounds to 1, fails the comparison of 2.699 with 3 and ends as "[500]V".
QString ScaledUnit(double factor, const QString& a, bool simplify) {
  const QString base = a.isEmpty() ? UnitUnknown : ParenthesizeIfCompound(a);
  if (factor > 0 && std::isfinite(factor)) {
    const double groups = std::log10(factor) / 3;
    const double g = std::round(groups);
    if (g >= -4 && g <= 6 && SameDouble(std::log10(factor), 3 * g))
      return Simplified(SIPrefixForExponentGroup(int32_t(g)) + base, simplify);
  }
  return Simplified(u'[' + QString::number(factor, 'g', 15) + u']' + base, simplify);
}

QString DecibelUnit(const QString& a) { return a.isEmpty() ? UnitDecibel : UnitDecibel + u'{' + a + u'}'; }

QString AddUnitSuffix(const QString& a) { return a + UnitSuffix; }

QString RemoveUnitSuffix(const QString& a) {
  return !UnitSuffix.isEmpty() && a.endsWith(UnitSuffix) ? a.left(a.size() - UnitSuffix.size()) : a;
}

QString Parenthesize(const QString& a) { return u'(' + a + u')'; }

// A bare exponent needs no parentheses here, since it binds tighter than "*" and "/": "1/V²" reads
// correctly.
QString ParenthesizeIfCompound(const QString& a) {
  return HasUnitOperator(a) && !IsFullyParenthesized(a) ? Parenthesize(a) : a;
}

QString ParenthesizeForPower(const QString& a) {
  return (HasUnitOperator(a) || HasExponentOrFunction(a)) && !IsFullyParenthesized(a) ? Parenthesize(a) : a;
}

bool HasUnitOperator(const QString& a) {
  for (QChar c : a)
    if (c == u'*' || c == u'/' || c == u'(' || c == u')') return true;
  return false;
}

// Looks outside parentheses only, so "V²" and "SQRT(V)" count but "(V²)" does not.
bool HasExponentOrFunction(const QString& a) {
  int depth = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const QChar c = a[i];
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    if (depth != 0) continue;
    if (c == u'^' || IsSuperscriptChar(c) || a.mid(i).startsWith(kSqrt + u'(')) return true;
  }
  return false;
}

// The first parenthesis must close at the very end: in "(V)*(A)" it closes at index 2 of 6, so the
// result is false.
bool IsFullyParenthesized(const QString& a) {
  if (a.size() < 2 || !a.startsWith(u'(') || !a.endsWith(u')')) return false;
  int depth = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i] == u'(') ++depth;
    if (a[i] == u')' && --depth == 0) return i == a.size() - 1;
  }
  return false;
}

// Besides identical texts, UnitDataSize and UnitSample count as the same unit.
bool UnitsEqual(const QString& a, const QString& b) {
  if (a == b) return true;
  const auto normal = [](const QString& u) { return u == UnitDataSize ? UnitSample : u; };
  return normal(a) == normal(b);
}

bool UnitsDiffer(const QString& a, const QString& b) { return !UnitsEqual(a, b); }

bool UnitsEqualIgnoringSuffix(const QString& a, const QString& b) {
  return UnitsEqual(a, b) || UnitsEqual(a, RemoveUnitSuffix(b)) || UnitsEqual(RemoveUnitSuffix(a), b);
}

bool IsEmptyUnit(const QString& a) { return UnitsEqual(a, UnitEmpty); }

bool IsUnknownUnit(const QString& a) { return UnitsEqual(a, UnitUnknown); }

// The empty, dimensionless unit counts as known.
bool IsKnownUnit(const QString& a) { return !IsUnknownUnit(a); }

bool IsLogarithmicUnit(const QString& a) {
  // Every text contains the empty text, so without the check an unfilled UnitDecibel would make
  // each unit logarithmic.
  return (!UnitDecibel.isEmpty() && a.contains(UnitDecibel)) || a.contains(QLatin1String("log")) ||
         a.contains(QLatin1String("ln"));
}

bool IsPowerUnit(const QString& a) {
  if (UnitsEqual(a, UnitWatt)) return true;
  // Simplified so that the square has the form SimplifyUnit writes and can be found inside a
  // longer text.
  const QString voltSquared = UnitPower(UnitVolt, 2, true);
  const QString ampereSquared = UnitPower(UnitAmpere, 2, true);
  return (!voltSquared.isEmpty() && a.contains(voltSquared)) || (!ampereSquared.isEmpty() && a.contains(ampereSquared));
}

bool IsLinearUnit(const QString& a) { return !IsLogarithmicUnit(a) && a != UnitPercent && a != UnitDegree; }

bool EndsWithText(const QString& text, const QString& suffix) { return text.endsWith(suffix); }

int32_t IndexOfUnit(const QStringList& units, const QString& a) {
  for (qsizetype i = 0; i < units.size(); ++i)
    if (UnitsEqual(units[i], a)) return int32_t(i);
  return -1;
}

int32_t IndexOfUnitByPrefix(const QStringList& units, const QString& typed) {
  if (typed.isEmpty()) return -1;
  int32_t found = -1;
  for (qsizetype i = 0; i < units.size(); ++i) {
    if (!UnitToUIString(units[i]).startsWith(typed)) continue;
    // A second match makes the input ambiguous, even if the first was exact: "V" finds nothing
    // when both "V" and "V/s" are shown.
    if (found >= 0) return -1;
    found = int32_t(i);
  }
  return found;
}

QString UnitToUIString(const QString& a) { return UnitShownAs(a); }

const QString& UnitShownAs(const QString& a) {
  const QString* shown = UnitDictionary().FindValue(a);
  return shown ? *shown : a;
}

// The dictionary is asked first, as a translated text need not parse. Anything else must be a
// valid internal unit or the parse error reaches the caller.
QString UnitFromUIString(const QString& text) {
  QString unit;
  if (UnitDictionary().TryGetKey(text, unit)) return unit;
  return CheckedUnit(text);
}

QString UnitSeparator(const QString& a) { return UnitTakesSeparator(a) ? QStringLiteral(" ") : QString(); }

bool UnitTakesSeparator(const QString& a) { return !a.isEmpty() && a != u"\u00B0"; }

QString JoinValueAndUnit(const QString& valueText, const QString& a) {
  QString text = valueText;
  AppendJoinedUnit(text, 0, a);
  return text;
}

// After a digit the blank is set anew: "5" and "V" give "5 V", "5 " and "°" give "5°". After
// another character the text stays as it is, so "5 k" and "V" give "5 kV". valueStart must not lie
// past the end of text.
void AppendJoinedUnit(QString& text, qsizetype valueStart, const QString& a) {
  const bool blankAtEnd = text.size() > valueStart && text.back() == u' ';
  const qsizetype valueEnd = text.size() - (blankAtEnd ? 1 : 0);
  // An empty or blank value leaves the unit alone, without a leading blank.
  if (valueEnd == valueStart) {
    text.truncate(valueStart);
  } else if (text[valueEnd - 1].isDigit()) {
    text.truncate(valueEnd);
    if (UnitTakesSeparator(a)) text += u' ';
  }
  text += a;
}

QString ValueWithUnitToUIString(const QString& valueText, const QString& a) {
  return JoinValueAndUnit(valueText, UnitToUIString(a));
}
