#include "coregui/uibase/app_status.h"

TAppStatusStack& AppStatusStack() {
  static TAppStatusStack stack;
  return stack;
}
