#include "instrumentmanager/dialogs/boolean_text.h"

#include "core/resources/text_ids.h"
#include "objectmodel/values/text_format.h"

#include <cstdint>

QString BooleanText(bool value) {
  return value ? TextOrDefault(KXID_YES, QStringLiteral("Yes")) : TextOrDefault(KXID_NO, QStringLiteral("No"));
}
