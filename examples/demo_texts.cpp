/*
 * Turns an exception from the string setup into a false result; the unit texts are set up last on
 * either path.
 */
#include "demo_texts.h"

#include "core/resources/kx_strings.h"
#include "objectmodel/values/unit_constants.h"

#include <exception>
#include <memory>

bool LoadDemoTexts() {
  bool loaded = true;
  try {
    InitializeKXStrings();
  } catch (const std::exception&) {
    // New tables replace whatever a failed initialization left behind.
    UIStrings = std::make_unique<TKXIDWideStrings>();
    EnglishStrings = std::make_unique<TKXIDWideStrings>();
    AddBuiltInStrings(*UIStrings, *EnglishStrings);
    loaded = false;
  }
  InitUnitTexts();
  return loaded;
}
