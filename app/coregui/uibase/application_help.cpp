/*
 * Keeps one handler pointer for the whole program, null until SetApplicationHelp stores one;
 * storing null makes help unavailable again.
 */
#include "coregui/uibase/application_help.h"

namespace {

TShowHelpHandler& HelpHandler() {
  static TShowHelpHandler handler = nullptr;
  return handler;
}

}  // namespace

void SetApplicationHelp(TShowHelpHandler handler) { HelpHandler() = handler; }
bool ApplicationHelpAvailable() { return HelpHandler() != nullptr; }

void ShowApplicationHelp(int32_t helpContext) {
  if (HelpHandler() && helpContext != 0) HelpHandler()(helpContext);
}
