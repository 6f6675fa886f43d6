#pragma once
// Integer fields typed as expressions: the field's text is evaluated, kept within its limits and
// written back as the decimal number it stands for.

#include <cstdint>

class QLineEdit;

// The evaluated text clamped into Min..Max, written back and returned. Text that is no integer
// expression raises the evaluator's error and stays as typed.
int64_t ClampIntValue(QLineEdit* Edit, int64_t Min, int64_t Max);
// The same with the value one higher (Up) or lower before clamping.
int64_t StepIntValue(QLineEdit* Edit, bool Up, int64_t Min, int64_t Max);
