// lumetra-unitcalc eval EXPR | format VALUE UNIT [digits] | simplify UNIT

#include "core/routines/command_line_operands.h"
#include "core/routines/standard_output.h"
#include "core/routines/string_routines.h"
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <QTextStream>

#include <exception>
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

// The program's own form of a value: a mantissa of at most `digits` digits, one to three of them
// before the decimal separator (as the prefix leaves them) and digits - 3 after it, rounded, with
// trailing zeros dropped. Fewer than three digits would still show three before the separator.
constexpr int32_t kDefaultDigits = 6, kFewestDigits = 3, kMostDigits = 17, kIntegerPlaces = 3;

int Format(const QStringList& args, QTextStream& out, QTextStream& err) {
  int32_t digits = kDefaultDigits;
  if (args.size() > 2 && (!TryEvaluateToInt(args[2], digits) || digits < kFewestDigits || digits > kMostDigits)) {
    err << "digits must be a whole number from " << kFewestDigits << " to " << kMostDigits << "\n";
    return kExitUsage;
  }
  const double value = ValueOf(args[0]);
  out << JoinValueAndUnit(FloatToEngString(value, digits, digits - kIntegerPlaces, 0), args[1]) << '\n';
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
  if (args.isEmpty()) return Usage(err);
  const QString command = args.takeFirst();
  SuperscriptSupported = true;
  InitUnitTexts();
  try {
    if (command == QLatin1String("eval") && args.size() == 1) return Eval(args[0], out);
    if (command == QLatin1String("format") && (args.size() == 2 || args.size() == 3)) return Format(args, out, err);
    if (command == QLatin1String("simplify") && args.size() == 1) {
      CheckUnit(args[0]);
      out << SimplifyUnit(args[0]) << '\n';
      return 0;
    }
  } catch (const std::exception& e) {
    err << "error: " << QString::fromUtf8(e.what()) << '\n';
    if (command != QLatin1String("simplify")) err << "       " << ExpressionErrorText(args[0], e) << '\n';
    return 1;
  }
  return Usage(err);
}

}  // namespace

int main(int argc, char** argv) {
  QTextStream out(stdout), err(stderr);
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const int status = Run(args, out, err);
  err.flush();
  return FinishStandardOutput("lumetra-unitcalc", "the output", status, out);
}
