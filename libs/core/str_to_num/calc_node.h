// SPDX-License-Identifier: GPL-3.0-or-later
// Expression tree of a parsed numeric text; evaluated in double precision.
#pragma once

#include <iosfwd>
#include <memory>

class CalcNode {
 public:
  virtual ~CalcNode() = default;
  virtual double evaluate() const = 0;
  // One line per node, two spaces per depth level, operands below their operator.
  virtual void print(std::ostream& out, int depth) const = 0;
};

using CalcNodePtr = std::unique_ptr<CalcNode>;

class CNConstant final : public CalcNode {
 public:
  explicit CNConstant(double value) : value_(value) {}
  double evaluate() const override { return value_; }
  void print(std::ostream& out, int depth) const override;

 private:
  double value_;
};

class CNNegate final : public CalcNode {
 public:
  explicit CNNegate(CalcNodePtr operand) : operand_(std::move(operand)) {}
  double evaluate() const override { return -operand_->evaluate(); }
  void print(std::ostream& out, int depth) const override;

 private:
  CalcNodePtr operand_;
};

// The binary operators differ only in their operation and label.
class CNBinary : public CalcNode {
 public:
  CNBinary(CalcNodePtr left, CalcNodePtr right) : left_(std::move(left)), right_(std::move(right)) {}
  double evaluate() const final { return apply(left_->evaluate(), right_->evaluate()); }
  void print(std::ostream& out, int depth) const final;

 private:
  virtual double apply(double left, double right) const = 0;
  virtual const char* label() const = 0;

  CalcNodePtr left_;
  CalcNodePtr right_;
};

class CNAdd final : public CNBinary {
  using CNBinary::CNBinary;
  double apply(double l, double r) const override { return l + r; }
  const char* label() const override { return "+ add"; }
};

class CNSubtract final : public CNBinary {
  using CNBinary::CNBinary;
  double apply(double l, double r) const override { return l - r; }
  const char* label() const override { return "- subtract"; }
};

class CNMultiply final : public CNBinary {
  using CNBinary::CNBinary;
  double apply(double l, double r) const override { return l * r; }
  const char* label() const override { return "* multiply"; }
};

// IEEE division: a zero divisor gives an infinity or NaN, not an error.
class CNDivide final : public CNBinary {
  using CNBinary::CNBinary;
  double apply(double l, double r) const override { return l / r; }
  const char* label() const override { return "/ divide"; }
};

class CNModulo final : public CNBinary {
  using CNBinary::CNBinary;
  double apply(double l, double r) const override;
  const char* label() const override { return "% modulo"; }
};

class CNPower final : public CNBinary {
  using CNBinary::CNBinary;
  double apply(double base, double exponent) const override;
  const char* label() const override { return "^ power"; }
};
