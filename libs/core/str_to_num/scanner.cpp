#include "scanner.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <new>
#include <string>
#include <string_view>

namespace StrToNum {
namespace {

// Number rules, in priority order when two match texts of the same length.
enum class Rule {
  integer,
  binary,
  decimal,
  exponent,
  decimal_exponent,
  decimal_prefix,
  prefix_fraction,
  deca_fraction
};

struct Prefix {
  std::string_view text;
  double factor;
};

// "da" comes before "d" so that the longer prefix is tried first.
constexpr Prefix kPrefixes[] = {
    {"da", 1e1}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"c", 1e-2},
    {"d", 1e-1}, {"h", 1e2},   {"k", 1e3},  {"M", 1e6},  {"G", 1e9},  {"T", 1e12},
};

struct BinaryPrefix {
  char letter;
  int shift;
};
constexpr BinaryPrefix kBinaryPrefixes[] = {{'K', 10}, {'M', 20}, {'G', 30}, {'T', 40}};

constexpr double kTwoTo64 = 18446744073709551616.0;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t count_digits(std::string_view s, size_t pos) {
  size_t n = 0;
  while (pos + n < s.size() && is_digit(s[pos + n])) ++n;
  return n;
}

char at(std::string_view s, size_t pos) { return pos < s.size() ? s[pos] : '\0'; }

// Length of e, an optional sign and at least one digit at pos; 0 if absent.
size_t exponent_length(std::string_view s, size_t pos) {
  if (at(s, pos) != 'e') return 0;
  size_t p = pos + 1;
  if (at(s, p) == '+' || at(s, p) == '-') ++p;
  const size_t digits = count_digits(s, p);
  return digits > 0 ? p + digits - pos : 0;
}

// The longest decimal prefix at pos (with "da" only where allowed), or nullptr.
const Prefix* prefix_at(std::string_view s, size_t pos, bool allow_deca) {
  for (const Prefix& prefix : kPrefixes) {
    if (prefix.text == "da" && !allow_deca) continue;
    if (s.substr(pos, prefix.text.size()) == prefix.text) return &prefix;
  }
  return nullptr;
}

const BinaryPrefix* binary_prefix_at(std::string_view s, size_t pos) {
  if (at(s, pos + 1) != 'i') return nullptr;
  for (const BinaryPrefix& prefix : kBinaryPrefixes)
    if (at(s, pos) == prefix.letter) return &prefix;
  return nullptr;
}

// The text's own decimal conversion, independent of the process locale.
double to_double(std::string_view digits) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (c_locale == locale_t{}) throw std::bad_alloc();
  const std::string copy(digits);
  return strtod_l(copy.c_str(), nullptr, c_locale);
}

// The digits written after a prefix letter are the fraction: 4k7 is 4.7 k.
double fraction(std::string_view digits) { return digits.empty() ? 0.0 : to_double("0." + std::string(digits)); }

bool to_u64(std::string_view digits, uint64_t& value) {
  value = 0;
  for (char c : digits) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (__builtin_mul_overflow(value, 10u, &value) || __builtin_add_overflow(value, digit, &value)) return false;
  }
  return true;
}

Token real(double value) { return Token{Token::Kind::real, 0, value, 0}; }
Token integer(uint64_t value) { return Token{Token::Kind::integer, value, 0, 0}; }

struct Match {
  Rule rule;
  size_t length;
};

// Every number rule tried at once; the longest wins, ties go to the lower rule.
// A rule that fails part-way simply does not match, which gives the fallback
// to the longest complete match (1da is 1d followed by a).
Match longest_number(std::string_view s) {
  const size_t n = count_digits(s, 0);
  const bool dot = at(s, n) == '.';
  const size_t frac = dot ? count_digits(s, n + 1) : 0;
  const size_t after_frac = n + 1 + frac;

  Match best{Rule::integer, n};
  auto consider = [&](Rule rule, size_t length) {
    if (length > best.length) best = {rule, length};
  };
  if (binary_prefix_at(s, n)) consider(Rule::binary, n + 2);
  if (dot) consider(Rule::decimal, after_frac);
  if (const size_t e = exponent_length(s, n)) consider(Rule::exponent, n + e);
  if (dot && frac > 0) {
    if (const size_t e = exponent_length(s, after_frac)) consider(Rule::decimal_exponent, after_frac + e);
    if (const Prefix* p = prefix_at(s, after_frac, true)) consider(Rule::decimal_prefix, after_frac + p->text.size());
  }
  if (prefix_at(s, n, false)) consider(Rule::prefix_fraction, n + 1 + count_digits(s, n + 1));
  if (at(s, n) == 'd' && at(s, n + 1) == 'a') {
    if (const size_t digits = count_digits(s, n + 2)) consider(Rule::deca_fraction, n + 2 + digits);
  }
  return best;
}

// Beyond 64 bits a literal keeps its magnitude as the nearest double.
Token integer_literal(std::string_view digits) {
  uint64_t value = 0;
  return to_u64(digits, value) ? integer(value) : real(to_double(digits));
}

Token binary_multiple(std::string_view digits, int shift) {
  const double factor = std::ldexp(1.0, shift);
  uint64_t count = 0;
  if (!to_u64(digits, count)) return real(to_double(digits) * factor);
  const double product = static_cast<double>(count) * factor;
  return product < kTwoTo64 ? integer(count << shift) : real(product);
}

Token make_number(std::string_view token, Rule rule) {
  const size_t n = count_digits(token, 0);
  const std::string_view digits = token.substr(0, n);
  switch (rule) {
    case Rule::integer: return integer_literal(digits);
    case Rule::binary: return binary_multiple(digits, binary_prefix_at(token, n)->shift);
    case Rule::decimal:
    case Rule::exponent:
    case Rule::decimal_exponent: return real(to_double(token));
    case Rule::decimal_prefix: {
      const size_t number_length = n + 1 + count_digits(token, n + 1);
      const Prefix* prefix = prefix_at(token, number_length, true);
      return real(to_double(token.substr(0, number_length)) * prefix->factor);
    }
    case Rule::prefix_fraction:
      return real((to_double(digits) + fraction(token.substr(n + 1))) * prefix_at(token, n, false)->factor);
    case Rule::deca_fraction: return real((to_double(digits) + fraction(token.substr(n + 2))) * 10.0);
  }
  return Token{Token::Kind::invalid};
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool is_operator(char c) { return std::string_view("()^+-*/%").find(c) != std::string_view::npos; }

}  // namespace

Token Scanner::next() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return Token{Token::Kind::end_of_file};

  const char c = text_[pos_];
  if (is_digit(c)) return number();
  ++pos_;
  if (c == '\n') return Token{Token::Kind::end_of_line};
  if (is_operator(c)) return Token{Token::Kind::symbol, 0, 0, c};
  return Token{Token::Kind::invalid};
}

Token Scanner::number() {
  const std::string_view rest = text_.substr(pos_);
  const Match match = longest_number(rest);
  pos_ += match.length;
  return make_number(rest.substr(0, match.length), match.rule);
}

}  // namespace StrToNum
