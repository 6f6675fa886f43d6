#include "instrumentmanager/dialogs/boolean_text.h"

#include "objectmodel/values/text_format.h"

#include <cstdint>

namespace {
constexpr uint32_t kTrueTextID = 1049218;
constexpr uint32_t kFalseTextID = 1049219;
}  // namespace

QString BooleanText(bool value) {
  return value ? TextOrDefault(kTrueTextID, QStringLiteral("Yes")) : TextOrDefault(kFalseTextID, QStringLiteral("No"));
}
