#include <cmath>
#include <limits>
#include <optional>

#include "libkorvex-core.h"
#include "parser.h"

namespace {

// The value of the first line's expression; nothing when the text is invalid or holds no expression.
std::optional<double> evaluate_first_line(const char* text) {
  StrToNum::ParseContext context(text);
  StrToNum::Parser parser(context);
  if (parser.parse() != 0 || context.trees.empty()) return std::nullopt;
  return context.trees.front()->evaluate();
}

// Truncates toward zero; values beyond the type's range stop at its limits, NaN gives 0.
template <typename Int>
Int truncate_saturated(double value) {
  constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kAboveHighest = 2.0 * static_cast<double>(Int{1} << (std::numeric_limits<Int>::digits - 1));
  if (std::isnan(value)) return 0;
  if (value <= kLowest) return std::numeric_limits<Int>::min();
  if (value >= kAboveHighest) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

template <typename T, typename Convert>
bool str_to_num(const char* text, T* value, Convert convert) noexcept {
  if (text == nullptr || value == nullptr) return false;
  try {
    const std::optional<double> result = evaluate_first_line(text);
    if (!result) return false;
    *value = convert(*result);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

extern "C" {

bool korvex_core_str_to_i64(const char* text, int64_t* value) {
  return str_to_num(text, value, truncate_saturated<int64_t>);
}

bool korvex_core_str_to_u64(const char* text, uint64_t* value) {
  return str_to_num(text, value, truncate_saturated<uint64_t>);
}

bool korvex_core_str_to_f64(const char* text, double* value) {
  return str_to_num(text, value, [](double v) { return v; });
}

}  // extern "C"
