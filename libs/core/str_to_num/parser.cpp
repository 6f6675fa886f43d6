#include "parser.h"

#include <algorithm>

namespace StrToNum {
namespace {

// Deeper texts are refused rather than risk the stack of the calling thread:
// parsing, evaluating and destroying a tree all recurse once per level.
constexpr int kMaxDepth = 1000;

void fail() { throw Parser::syntax_error("syntax error"); }

class NestingGuard {
 public:
  explicit NestingGuard(int& nesting) : nesting_(nesting) {
    if (++nesting_ > kMaxDepth) fail();
  }
  ~NestingGuard() { --nesting_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& nesting_;
};

}  // namespace

int Parser::parse() {
  try {
    advance();
    parse_lines();
    return 0;
  } catch (const syntax_error&) {
    context_.trees.clear();
    return 1;
  }
}

void Parser::advance() { lookahead_ = context_.scanner.next(); }

bool Parser::accept(char symbol) {
  if (lookahead_.kind != Token::Kind::symbol || lookahead_.symbol != symbol) return false;
  advance();
  return true;
}

template <typename Node>
Parser::Subtree Parser::join(Subtree left, Subtree right) {
  const int height = 1 + std::max(left.height, right.height);
  if (height > kMaxDepth) fail();
  return {std::make_unique<Node>(std::move(left.node), std::move(right.node)), height};
}

// start: empty lines and lines of one expression, each ended by a newline or the end of the text.
void Parser::parse_lines() {
  for (;;) {
    if (lookahead_.kind == Token::Kind::end_of_file) return;
    if (lookahead_.kind == Token::Kind::end_of_line) {
      advance();
      continue;
    }
    Subtree tree = parse_expr();
    if (lookahead_.kind != Token::Kind::end_of_line && lookahead_.kind != Token::Kind::end_of_file) fail();
    context_.trees.push_back(std::move(tree.node));
    if (lookahead_.kind == Token::Kind::end_of_line) advance();
  }
}

// expr: addexpr, left-associative + and -.
Parser::Subtree Parser::parse_expr() {
  NestingGuard guard(nesting_);
  Subtree left = parse_mulexpr();
  for (;;) {
    if (accept('+')) {
      left = join<CNAdd>(std::move(left), parse_mulexpr());
    } else if (accept('-')) {
      left = join<CNSubtract>(std::move(left), parse_mulexpr());
    } else {
      return left;
    }
  }
}

Parser::Subtree Parser::parse_mulexpr() {
  Subtree left = parse_unaryexpr();
  for (;;) {
    if (accept('*')) {
      left = join<CNMultiply>(std::move(left), parse_unaryexpr());
    } else if (accept('/')) {
      left = join<CNDivide>(std::move(left), parse_unaryexpr());
    } else if (accept('%')) {
      left = join<CNModulo>(std::move(left), parse_unaryexpr());
    } else {
      return left;
    }
  }
}

// A sign applies to a whole power (-2^2 is -4) and may not follow another sign.
Parser::Subtree Parser::parse_unaryexpr() {
  if (accept('+')) return parse_powexpr();
  if (accept('-')) {
    Subtree operand = parse_powexpr();
    if (operand.height + 1 > kMaxDepth) fail();
    return {std::make_unique<CNNegate>(std::move(operand.node)), operand.height + 1};
  }
  return parse_powexpr();
}

// ^ groups to the right: 2^3^2 is 2^9.
Parser::Subtree Parser::parse_powexpr() {
  NestingGuard guard(nesting_);
  Subtree base = parse_atomexpr();
  if (!accept('^')) return base;
  return join<CNPower>(std::move(base), parse_powexpr());
}

Parser::Subtree Parser::parse_atomexpr() {
  const Token token = lookahead_;
  switch (token.kind) {
    case Token::Kind::integer: advance(); return {std::make_unique<CNConstant>(static_cast<double>(token.integer))};
    case Token::Kind::real: advance(); return {std::make_unique<CNConstant>(token.real)};
    default: break;
  }
  if (!accept('(')) fail();
  Subtree inner = parse_expr();
  if (!accept(')')) fail();
  return inner;
}

}  // namespace StrToNum
