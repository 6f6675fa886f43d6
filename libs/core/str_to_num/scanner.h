// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a numeric expression text into tokens, longest match first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace StrToNum {

struct Token {
  enum class Kind { end_of_file, end_of_line, integer, real, symbol, invalid };
  Kind kind = Kind::end_of_file;
  uint64_t integer = 0;  // Kind::integer
  double real = 0;       // Kind::real (a "double" token)
  char symbol = 0;       // Kind::symbol: one of ( ) ^ + - * / %
};

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  Token next();

 private:
  Token number();

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace StrToNum
