// SPDX-License-Identifier: GPL-3.0-or-later
// Parses a multi-line numeric expression text into one tree per line.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "calc_node.h"
#include "scanner.h"

namespace StrToNum {

// What one parse produces: the tree of every line that holds an expression, in text order.
struct ParseContext {
  explicit ParseContext(std::string_view text) : scanner(text) {}
  Scanner scanner;
  std::vector<CalcNodePtr> trees;
};

class Parser {
 public:
  class syntax_error : public std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  explicit Parser(ParseContext& context) : context_(context) {}
  // 0 on success; 1 on a syntax error, after which the context holds no tree.
  int parse();

 private:
  struct Subtree {
    CalcNodePtr node;
    int height = 1;
  };

  void parse_lines();
  Subtree parse_expr();
  Subtree parse_mulexpr();
  Subtree parse_unaryexpr();
  Subtree parse_powexpr();
  Subtree parse_atomexpr();

  template <typename Node>
  Subtree join(Subtree left, Subtree right);
  bool accept(char symbol);
  void advance();

  ParseContext& context_;
  Token lookahead_;
  int nesting_ = 0;
};

}  // namespace StrToNum
