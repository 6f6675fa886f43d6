// SPDX-License-Identifier: GPL-3.0-or-later
// The first two bytes choose the element width and the bit limit, the rest is the expression
// text. A text either compiles or raises the parser's errors, with a position inside the text;
// a compiled expression reads only the elements it announces.

#include "arrays/host_types.h"
#include "objectmodel/values/expression_evaluator.h"
#include "processing/extractors/unpack_expression.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t bitsPerElement = data[0] % 64 + 1;
  const int32_t bitLimit = data[1] % 66;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  try {
    const ComPtr<ICompiledUnpackExpression> e = CompileUnpackExpression(text, bitsPerElement, bitLimit);
    if (e->BitCountResult() < 0 || e->BitCountResult() > 64) std::abort();
    const int64_t span = e->MinDataHigh() - e->MinDataLow() + 1;
    if (span > 0 && span <= 4096) {
      const std::vector<uint64_t> frame(size_t(span), ~uint64_t(0));
      const uint64_t value = e->Run(TypeInfoOf<uint64_t>(), frame.data(), span, e->MinDataLow());
      if (e->BitCountResult() < 64 && value >> e->BitCountResult()) std::abort();
    }
  } catch (const EExpressionErrorPos& x) {
    if (x.FPos < 1 || x.FPos > text.size() + 1) std::abort();
  } catch (const EExpressionError&) {
  } catch (const EConvertError&) {
  }
  return 0;
}
