// lumetra-unitcalc eval EXPR | format VALUE UNIT [digits] | simplify UNIT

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
  to << "usage: lumetra-unitcalc eval EXPR\n"
        "       lumetra-unitcalc format VALUE UNIT [digits]   (VALUE may also be inf or -inf)\n"
        "       lumetra-unitcalc simplify UNIT\n"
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

int Format(const QStringList& args, QTextStream& out, QTextStream& err) {
  int32_t digits = 6;
  if (args.size() > 2 && (!TryEvaluateToInt(args[2], digits) || digits < 1 || digits > 17)) {
    err << "digits must be a whole number from 1 to 17\n";
    return kExitUsage;
  }
  const double value = ValueOf(args[0]);
  out << JoinValueAndUnit(FloatToEngString(value, digits, std::max(digits - 3, 0), 0), args[1]) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QTextStream out(stdout), err(stderr);
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (args.isEmpty()) return Usage(err);
  if (args == QStringList{QStringLiteral("--help")}) {
    PrintUsage(out);
    return 0;
  }
  if (args == QStringList{QStringLiteral("--version")}) {
    out << "lumetra-unitcalc " << LUMETRA_VERSION << '\n';
    return 0;
  }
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
