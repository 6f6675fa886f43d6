/*
 * Prints a tree top down, each operator above its indented operands, and supplies the two
 * operations that need the maths library.
 */
#include "calc_node.h"

#include <cmath>
#include <ostream>
#include <string>

namespace {

void print_line(std::ostream& out, int depth, const auto& text) {
  out << std::string(2 * static_cast<size_t>(depth), ' ') << text << '\n';
}

}  // namespace

void CNConstant::print(std::ostream& out, int depth) const { print_line(out, depth, value_); }

void CNNegate::print(std::ostream& out, int depth) const {
  print_line(out, depth, "- negate");
  operand_->print(out, depth + 1);
}

void CNBinary::print(std::ostream& out, int depth) const {
  print_line(out, depth, label());
  left_->print(out, depth + 1);
  right_->print(out, depth + 1);
}

// The result takes the left operand's sign, so -7 % 3 is -1; a zero divisor gives NaN.
double CNModulo::apply(double l, double r) const { return std::fmod(l, r); }

double CNPower::apply(double base, double exponent) const { return std::pow(base, exponent); }
