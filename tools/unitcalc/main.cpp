// SPDX-License-Identifier: GPL-3.0-or-later
// lumetra-unitcalc eval EXPR | format VALUE UNIT [digits] | simplify UNIT

#include "core/routines/command_line_operands.h"
#include "core/routines/standard_output.h"
#include "core/routines/string_routines.h"
#include "objectmodel/values/decimal_digits.h"
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <limits>

namespace {

constexpr int kExitUsage = 2;

void PrintUsage(QTextStream& to) {
  to << "usage: lumetra-unitcalc [--] eval EXPR\n"
        "       lumetra-unitcalc [--] format VALUE UNIT [digits]   (VALUE may also be inf or -inf)\n"
        "       lumetra-unitcalc [--] simplify UNIT\n"
        "       lumetra-unitcalc --help|--version\n";
}

int Usage(QTextStream& err) {
  PrintUsage(err);
  return kExitUsage;
}

// Each command's operands as the usage names them; those in brackets may be left out.
struct TCommand {
  const char* name;
  std::initializer_list<const char*> operands;
};
const TCommand kCommands[] = {
    {"eval", {"EXPR"}},
    {"format", {"VALUE", "UNIT", "[digits]"}},
    {"simplify", {"UNIT"}},
};

// What is wrong with the command and its operands, in the words of the message; empty when
// nothing is.
QString OperandFault(const QStringList& operands) {
  if (operands.isEmpty()) return QStringLiteral("missing command (eval, format or simplify)");
  const auto known = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const TCommand& c) { return operands[0] == QLatin1String(c.name); });
  if (known == std::end(kCommands)) return QStringLiteral("unknown command \"%1\"").arg(operands[0]);
  const qsizetype given = operands.size() - 1, most = qsizetype(known->operands.size());
  if (given > most) return QStringLiteral("extra operand \"%1\"").arg(operands[most + 1]);
  if (given == most) return {};
  const char* next = known->operands.begin()[given];
  if (next[0] == '[') return {};
  return QStringLiteral("missing %1 after \"%2\"").arg(QLatin1String(next), operands.join(u' '));
}

QString ResultText(const QVariant& value) {
  if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 17);
  return QString::number(value.toLongLong());
}

int Eval(const QString& text, QTextStream& out) {
  TExpressionEvaluator evaluator;
  evaluator.SetExpression(text);
  evaluator.SetAllowUnit(true);
  const QVariant value = evaluator.Calculate();
  out << ResultText(value);
  if (!evaluator.UnitExpression().isEmpty()) out << ' ' << evaluator.UnitExpression();
  out << '\n';
  return 0;
}

// Typed numbers are never infinite, so the infinities have names of their own here.
double ValueOf(const QString& text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("inf")) return std::numeric_limits<double>::infinity();
  if (t == QLatin1String("-inf")) return -std::numeric_limits<double>::infinity();
  return EvaluateToFloat(text);
}

// Without digits a value is written in the program's own form: three decimals of the prefixed
// value, trailing zeros dropped.
constexpr int32_t kProgramDigits = 6, kProgramDecimals = 3;
constexpr int32_t kFewestDigits = 1, kMostDigits = 17;

int32_t FloorMod(int32_t a, int32_t b) { return ((a % b) + b) % b; }

// x with `significant` significant digits, rounded half away from zero, trailing zeros dropped.
// FloatToEngString fixes the decimals, not the digits: the decimals follow from the place of the
// rounded value's leading digit in its group of three, and a value rounded to fewer digits than
// the group holds before the separator (470 to one digit) is rounded here first.
QString SignificantEngText(double x, int32_t significant) {
  if (!std::isfinite(x) || x == 0) return FloatToEngString(x, significant, 0, 0);
  const DecimalDigits rounded = RoundToSignificant(ToDecimalDigits(x), significant);
  const int32_t integerDigits = FloorMod(rounded.exponent - 1, 3) + 1;
  const QString text = (rounded.negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + rounded.digits + u'e' +
                       QString::number(rounded.exponent);
  return FloatToEngString(text.toDouble(), std::max(significant, integerDigits),
                          std::max(significant - integerDigits, 0), 0);
}

int Format(const QStringList& args, QTextStream& out, QTextStream& err) {
  const double value = ValueOf(args[0]);
  if (args.size() < 3) {
    out << JoinValueAndUnit(FloatToEngString(value, kProgramDigits, kProgramDecimals, 0), args[1]) << '\n';
    return 0;
  }
  int32_t digits = 0;
  if (!TryEvaluateToInt(args[2], digits) || digits < kFewestDigits || digits > kMostDigits) {
    err << "digits must be a whole number from " << kFewestDigits << " to " << kMostDigits << "\n";
    return kExitUsage;
  }
  out << JoinValueAndUnit(SignificantEngText(value, digits), args[1]) << '\n';
  return 0;
}

int Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  const TCommandLine line = SplitCommandLine(arguments);
  for (const QString& option : line.Switches) {
    if (option != QLatin1String("--help") && option != QLatin1String("--version")) {
      err << "lumetra-unitcalc: unknown switch \"" << option << "\"\n";
      return Usage(err);
    }
  }
  if (line.Switches.contains(QLatin1String("--help"))) {
    PrintUsage(out);
    return 0;
  }
  if (line.Switches.contains(QLatin1String("--version"))) {
    out << "lumetra-unitcalc " << LUMETRA_VERSION << '\n';
    return 0;
  }
  QStringList args = line.Operands;
  if (const QString fault = OperandFault(args); !fault.isEmpty()) {
    err << "lumetra-unitcalc: " << fault << '\n';
    return Usage(err);
  }
  const QString command = args.takeFirst();
  SuperscriptSupported = true;
  InitUnitTexts();
  try {
    if (command == QLatin1String("eval")) return Eval(args[0], out);
    if (command == QLatin1String("format")) return Format(args, out, err);
    CheckUnit(args[0]);
    out << SimplifyUnit(args[0]) << '\n';
    return 0;
  } catch (const std::exception& e) {
    err << "error: " << QString::fromUtf8(e.what()) << '\n';
    if (command != QLatin1String("simplify")) err << "       " << ExpressionErrorText(args[0], e) << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  QTextStream out(stdout), err(stderr);
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const int status = Run(args, out, err);
  err.flush();
  return FinishStandardOutput("lumetra-unitcalc", "the output", status, out);
}
