#include "objectmodel/values/expression_evaluator.h"

#include "core/resources/text_ids.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/text_format.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinInt64 = std::numeric_limits<int64_t>::min();
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
int HexValue(QChar c) {
  if (IsDigit(c)) return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// A character as a message argument; the end of the text shows as nothing.
QString CharText(QChar c) { return c.isNull() ? QString() : QString(c); }

// M · 10^d correctly rounded, as the decimal text the user typed would read.
double DecimalToDouble(int64_t mantissa, int64_t decimals) {
  if (mantissa == 0) return 0.0;
  const QByteArray text = QByteArray::number(qlonglong(mantissa)) + 'e' + QByteArray::number(qlonglong(decimals));
  return std::strtod(text.constData(), nullptr);
}

bool FitsScaled(int64_t m, int64_t d, int b, int64_t& result) {
  int64_t v = m;
  for (int64_t i = 0; i < d; ++i)
    if (__builtin_mul_overflow(v, int64_t(10), &v)) return false;
  if (b > 0) {
    if (b > 62 || (v != 0 && (v > (kMaxInt64 >> b)))) return false;
    v <<= b;
  }
  result = v;
  return true;
}

}  // namespace

struct TExpressionEvaluator::Value {
  enum Kind { Int64, Int32, Double } kind = Int64;
  int64_t i = 0;
  double d = 0.0;

  static Value OfInt(int64_t v) { return {Int64, v, 0.0}; }
  static Value OfInt32(int32_t v) { return {Int32, v, 0.0}; }
  static Value OfDouble(double v) { return {Double, 0, v}; }
  bool IsInt() const { return kind != Double; }
  double AsDouble() const { return IsInt() ? double(i) : d; }
  QVariant ToVariant() const {
    switch (kind) {
      case Int64: return QVariant(qlonglong(i));
      case Int32: return QVariant(int(i));
      default: return QVariant(d);
    }
  }
};

EExpressionErrorPos EExpressionErrorPos::CreatePos(const QString& msg, const QVariantList& args, int32_t pos) {
  return EExpressionErrorPos(FormatText(msg, args), pos);
}

void TExpressionEvaluator::Next() {
  ++position_;
  current_ = position_ >= 1 && position_ <= fExpression.size() ? fExpression[position_ - 1] : QChar();
}

void TExpressionEvaluator::SkipBlanks() {
  while (IsBlank(current_)) Next();
}

void TExpressionEvaluator::NextToken() {
  Next();
  SkipBlanks();
}

QChar TExpressionEvaluator::Peek() const {
  return position_ >= 0 && position_ < fExpression.size() ? fExpression[position_] : QChar();
}

void TExpressionEvaluator::RaisePos(uint32_t id, const QString& fallback, bool withChar) const {
  QVariantList args;
  if (withChar) args << CharText(current_);
  throw EExpressionErrorPos::CreatePos(TextOrDefault(id, fallback), args, position_);
}

void TExpressionEvaluator::RaiseNumberTooLarge(int32_t pos) const {
  throw EExpressionErrorPos::CreatePos(TextOrDefault(KXID_EXPR_NUMBER_TOO_LARGE, QStringLiteral("Number too large")),
                                       {}, pos);
}

QVariant TExpressionEvaluator::Calculate() {
  FIsNumber = true;
  FResultValue = QVariant();
  FUnitExpression.clear();
  FValueExpression = fExpression;
  position_ = 0;
  current_ = QChar();
  NextToken();
  if (current_ != u'=') {
    --position_;
    current_ = position_ >= 1 ? fExpression[position_ - 1] : QChar();
  }
  const Value result = ReadExpression();
  if (!current_.isNull()) {
    static const QString kNotUnit = QStringLiteral("()*+,-./^");
    if (FAllowUnit && !kNotUnit.contains(current_)) {
      FUnitExpression = fExpression.mid(position_ - 1).trimmed();
      FValueExpression = fExpression.left(position_ - 1).trimmed();
    } else {
      RaisePos(KXID_EXPR_TEXT_AFTER_EXPRESSION, QStringLiteral("Unexpected text after the expression"), false);
    }
  }
  FResultValue = result.ToVariant();
  return FResultValue;
}

int64_t TExpressionEvaluator::ResultAsInt64() const {
  const auto refuse = [this] {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(fExpression));
  };
  if (FResultValue.typeId() == QMetaType::LongLong || FResultValue.typeId() == QMetaType::Int)
    return FResultValue.toLongLong();
  if (FResultValue.typeId() != QMetaType::Double) refuse();
  const double d = FResultValue.toDouble();
  if (FIsNumber && d != std::trunc(d)) refuse();
  const double r = std::nearbyint(d);
  // 2^63 itself is outside the range; the comparison is exact in double.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) refuse();
  return int64_t(r);
}

TExpressionEvaluator::Value TExpressionEvaluator::ReadExpression() {
  // Each nesting level recurses, so a limit keeps any text within the stack.
  constexpr int32_t kMaxNesting = 200;
  struct Level {
    int32_t& nesting;
    ~Level() { --nesting; }
  } level{++nesting_};
  if (nesting_ > kMaxNesting)
    RaisePos(KXID_EXPR_NESTED_TOO_DEEPLY, QStringLiteral("Expression nested too deeply"), false);
  Value left = ReadTerm();
  while (current_ == u'+' || current_ == u'-') {
    const bool add = current_ == u'+';
    FIsNumber = false;
    const Value right = ReadTerm();
    int64_t sum = 0;
    if (left.IsInt() && right.IsInt() &&
        !(add ? __builtin_add_overflow(left.i, right.i, &sum) : __builtin_sub_overflow(left.i, right.i, &sum))) {
      left = Value::OfInt(sum);
    } else {
      const double a = left.AsDouble(), b = right.AsDouble();
      left = Value::OfDouble(CheckedFloat(add ? a + b : a - b));
    }
  }
  return left;
}

TExpressionEvaluator::Value TExpressionEvaluator::ReadTerm() {
  Value left = ReadPower();
  while (current_ == u'*' || current_ == u'/') {
    const bool multiply = current_ == u'*';
    FIsNumber = false;
    const Value right = ReadPower();
    if (multiply) {
      int64_t product = 0;
      if (left.IsInt() && right.IsInt() && !__builtin_mul_overflow(left.i, right.i, &product))
        left = Value::OfInt(product);
      else
        left = Value::OfDouble(CheckedFloat(left.AsDouble() * right.AsDouble()));
    } else {
      const double divisor = right.AsDouble();
      if (divisor == 0.0) {
        if (left.AsDouble() == 0.0 || std::isnan(left.AsDouble())) throw EInvalidOp();
        throw EZeroDivide();
      }
      left = Value::OfDouble(CheckedFloat(left.AsDouble() / divisor));
    }
  }
  return left;
}

namespace {

// Logarithms are defined for positive arguments only: zero divides by zero, the rest is invalid.
double LogArgument(double x) {
  if (x == 0.0) throw EZeroDivide();
  if (!(x > 0.0)) throw EInvalidOp();
  return x;
}

double NaturalLog(double x) { return std::log(LogArgument(x)); }

}  // namespace

TExpressionEvaluator::Value TExpressionEvaluator::ReadPower() {
  Value left = ReadUnary();
  while (current_ == u'^') {
    FIsNumber = false;
    const Value right = ReadUnary();
    // Defined through the logarithm, so only positive bases are allowed.
    left = Value::OfDouble(CheckedFloat(std::exp(right.AsDouble() * NaturalLog(left.AsDouble()))));
  }
  return left;
}

TExpressionEvaluator::Value TExpressionEvaluator::ReadUnary() {
  // Signs are counted rather than recursed into, so no run of them reaches the stack's end.
  int64_t negations = 0;
  NextToken();
  for (; current_ == u'+' || current_ == u'-'; NextToken())
    if (current_ == u'-') ++negations;
  Value v = ReadPrimary();
  for (; negations > 0; --negations)
    v = v.IsInt() && v.i != kMinInt64 ? Value{v.kind, -v.i, 0.0} : Value::OfDouble(-v.AsDouble());
  return v;
}

TExpressionEvaluator::Value TExpressionEvaluator::ReadPrimary() {
  const QChar c = current_;
  if (c == u'(') {
    const Value v = ReadExpression();
    if (current_ != u')')
      RaisePos(KXID_EXPR_CLOSING_PARENTHESIS_EXPECTED, QStringLiteral("\")\" expected instead of \"%s\""), true);
    NextToken();
    return v;
  }
  if (c == u'$') return ReadHex();
  if (c == u'0' && Peek() == u'x') {
    Next();
    return ReadHex();
  }
  if (IsDigit(c) || c == DecimalSeparator()) return ReadDecimal();
  if (IsLetter(c)) return ReadName();
  RaisePos(KXID_EXPR_OPERAND_EXPECTED, QStringLiteral("Operand expected instead of \"%s\""), true);
}

bool TExpressionEvaluator::ReadFractionDigits(int64_t& mantissa, int64_t& decimals) {
  bool any = false;
  while (IsDigit(current_)) {
    if (__builtin_mul_overflow(mantissa, int64_t(10), &mantissa) ||
        __builtin_add_overflow(mantissa, int64_t(current_.unicode() - u'0'), &mantissa))
      RaiseNumberTooLarge(position_);
    --decimals;
    any = true;
    Next();
  }
  return any;
}

TExpressionEvaluator::Value TExpressionEvaluator::ReadDecimal() {
  int64_t m = 0;
  int64_t d = 0;
  int b = 0;
  ReadFractionDigits(m, d);
  d = 0;  // the digits before the separator carry no decimals
  bool hadSeparator = false;
  if (current_ == DecimalSeparator()) {
    hadSeparator = true;
    Next();
    ReadFractionDigits(m, d);
  }
  if (current_ == u'E' || current_ == u'e') {
    Next();
    bool negative = false;
    if (current_ == u'-' || current_ == u'+') {
      negative = current_ == u'-';
      Next();
    }
    if (!IsDigit(current_))
      RaisePos(KXID_EXPR_EXPONENT_DIGIT_EXPECTED, QStringLiteral("Digit expected in exponent instead of \"%s\""), true);
    int32_t exponent = 0;
    while (IsDigit(current_)) {
      if (__builtin_mul_overflow(exponent, 10, &exponent) ||
          __builtin_add_overflow(exponent, int32_t(current_.unicode() - u'0'), &exponent))
        RaiseNumberTooLarge(position_);
      Next();
    }
    d += negative ? -int64_t(exponent) : int64_t(exponent);
  } else {
    SkipBlanks();
    static const QString kBinary = QStringLiteral("KMGTPEZY");
    static const QString kSI = QStringLiteral("fpn\u00B5umkMGTP");
    static const int kSIExponents[] = {-15, -12, -9, -6, -6, -3, 3, 6, 9, 12, 15};
    bool prefix = false;
    const bool kilogram = FAllowUnit && current_ == u'k' && Peek() == u'g';
    if (!kilogram && !current_.isNull()) {
      const qsizetype bin = kBinary.indexOf(current_);
      const qsizetype si = kSI.indexOf(current_);
      if (bin >= 0 && Peek() == u'i') {
        b = int(bin + 1) * 10;
        Next();
        Next();
        prefix = true;
      } else if (si >= 0) {
        d += kSIExponents[si];
        Next();
        prefix = true;
      }
    }
    if (prefix && !hadSeparator) ReadFractionDigits(m, d);
  }
  int64_t exact = 0;
  Value result;
  if (d >= 0 && d <= 17 && b <= 63 && FitsScaled(m, d, b, exact))
    result = Value::OfInt(exact);
  else
    result = Value::OfDouble(CheckedFloat(std::ldexp(DecimalToDouble(m, d), b)));
  SkipBlanks();
  return result;
}

TExpressionEvaluator::Value TExpressionEvaluator::ReadHex() {
  Next();  // over "$" or the "x" of "0x"
  if (HexValue(current_) < 0)
    RaisePos(KXID_EXPR_HEX_DIGIT_EXPECTED, QStringLiteral("Hexadecimal digit expected instead of \"%s\""), true);
  uint64_t v = 0;
  for (int h; (h = HexValue(current_)) >= 0; Next()) {
    if (v > 0x0FFFFFFFFFFFFFFFull) RaiseNumberTooLarge(position_);
    v = (v << 4) | uint64_t(h);
  }
  SkipBlanks();
  return Value::OfInt(int64_t(v));
}

TExpressionEvaluator::Value TExpressionEvaluator::ReadName() {
  const int32_t start = position_;
  while (IsLetter(current_) || IsDigit(current_) || current_ == u'_') Next();
  const QString name = fExpression.mid(start - 1, position_ - start);
  QList<Value> args;
  const bool hadParenthesis = current_ == u'(';
  if (hadParenthesis) {
    do {
      args << ReadExpression();
    } while (current_ == u',');
    if (current_ != u')')
      RaisePos(KXID_EXPR_CLOSING_PARENTHESIS_EXPECTED, QStringLiteral("\")\" expected instead of \"%s\""), true);
    NextToken();
  } else {
    SkipBlanks();
  }
  FIsNumber = false;
  return CallFunction(name, start, args, hadParenthesis);
}

namespace {

struct FunctionInfo {
  const char* name;
  int parameters;
};

constexpr FunctionInfo kFunctions[] = {
    {"sin", 1},    {"cos", 1},      {"tan", 1},   {"sqr", 1},          {"sqrt", 1}, {"arcsin", 1},   {"arccos", 1},
    {"arctan", 1}, {"arctanxy", 2}, {"pi", 0},    {"eulersnumber", 0}, {"en", 0},   {"degtorad", 1}, {"radtodeg", 1},
    {"ln", 1},     {"log10", 1},    {"log2", 1},  {"logn", 2},         {"exp", 1},  {"power", 2},    {"ceil", 1},
    {"floor", 1},  {"round", 1},    {"trunc", 1}, {"mod", 2},          {"div", 2}};

// The nearest 64-bit integer (halves to even) of a finite value inside the range.
int64_t ToInt64(double x, double (*rounding)(double)) {
  const double r = rounding(x);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw EInvalidOp();
  return int64_t(r);
}

int64_t IntegerOperand(int64_t i, bool isInt, double d) { return isInt ? i : ToInt64(d, std::nearbyint); }

double InDomain(double x, double lo, double hi) {
  if (!(x >= lo && x <= hi)) throw EInvalidOp();
  return x;
}

}  // namespace

TExpressionEvaluator::Value TExpressionEvaluator::CallFunction(const QString& name, int32_t namePosition,
                                                               const QList<Value>& args, bool hadParenthesis) {
  const QString lower = name.toLower();
  const FunctionInfo* info = nullptr;
  for (const FunctionInfo& f : kFunctions)
    if (lower == QLatin1String(f.name)) info = &f;
  if (!info) {
    if (hadParenthesis)
      throw EExpressionError(
          FormatText(TextOrDefault(KXID_EXPR_UNKNOWN_FUNCTION, QStringLiteral("Unknown function \"%s\"")), {name}));
    throw EExpressionError(
        FormatText(TextOrDefault(KXID_EXPR_UNKNOWN_NAME, QStringLiteral("Unknown name \"%s\"")), {name}));
  }
  if (info->parameters == 0 && !args.isEmpty())
    throw EExpressionError(FormatText(
        TextOrDefault(KXID_EXPR_NO_ARGUMENTS_ALLOWED, QStringLiteral("Function \"%s\" takes no arguments")), {lower}));
  if (info->parameters != args.size())
    throw EExpressionError(FormatText(TextOrDefault(KXID_EXPR_WRONG_ARGUMENT_COUNT,
                                                    QStringLiteral("Function \"%s\": %d arguments given, %d expected")),
                                      {lower, int(args.size()), info->parameters}));
  const double x = args.isEmpty() ? 0.0 : args[0].AsDouble();
  const double y = args.size() > 1 ? args[1].AsDouble() : 0.0;
  const auto real = [](double v) { return Value::OfDouble(CheckedFloat(v)); };
  const QByteArray n = lower.toLatin1();
  if (n == "sin") return real(std::sin(x * kDegToRad));
  if (n == "cos") return real(std::cos(x * kDegToRad));
  if (n == "tan") return real(std::tan(x * kDegToRad));
  if (n == "sqr") return real(x * x);
  if (n == "sqrt") return real(std::sqrt(InDomain(x, 0.0, HUGE_VAL)));
  if (n == "arcsin") return real(std::asin(InDomain(x, -1.0, 1.0)) * kRadToDeg);
  if (n == "arccos") return real(std::acos(InDomain(x, -1.0, 1.0)) * kRadToDeg);
  if (n == "arctan") return real(std::atan(x) * kRadToDeg);
  if (n == "arctanxy") return real(std::atan2(y, x) * kRadToDeg);
  if (n == "pi") return Value::OfDouble(std::numbers::pi);
  if (n == "eulersnumber" || n == "en") return Value::OfDouble(std::numbers::e);
  if (n == "degtorad") return real(x * kDegToRad);
  if (n == "radtodeg") return real(x * kRadToDeg);
  if (n == "ln") return real(NaturalLog(x));
  if (n == "log10") return real(std::log10(LogArgument(x)));
  if (n == "log2") return real(std::log2(LogArgument(x)));
  if (n == "logn") {
    const double base = NaturalLog(x);
    if (base == 0.0) throw EZeroDivide();
    return real(NaturalLog(y) / base);
  }
  if (n == "exp") return real(std::exp(x));
  if (n == "power") {
    if (x == 0.0 && y < 0.0) throw EZeroDivide();
    if (x < 0.0 && y != std::trunc(y)) throw EInvalidOp();
    return real(std::pow(x, y));
  }
  if (n == "ceil" || n == "floor") {
    const double r = n == "ceil" ? std::ceil(x) : std::floor(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) RaiseNumberTooLarge(namePosition);
    return Value::OfInt32(int32_t(r));
  }
  if (n == "round") return Value::OfInt(ToInt64(x, std::nearbyint));
  if (n == "trunc") return Value::OfInt(ToInt64(x, std::trunc));
  // mod and div convert their operands to integers the way a tagged value would.
  const int64_t a = IntegerOperand(args[0].i, args[0].IsInt(), x);
  const int64_t b = IntegerOperand(args[1].i, args[1].IsInt(), y);
  if (b == 0) throw EDivByZero();
  if (b == -1) {
    // The one quotient outside the range, which would stop the processor.
    if (n == "mod") return Value::OfInt(0);
    return a == kMinInt64 ? Value::OfDouble(9223372036854775808.0) : Value::OfInt(-a);
  }
  return Value::OfInt(n == "mod" ? a % b : a / b);
}
