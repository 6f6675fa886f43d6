#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs an event handler's work so that no exception leaves the handler: a failure is shown
// through the message presenter and the widget goes on.

#include "coregui/uibase/message_dialogs.h"

#include <exception>

template <class F>
void ReportExceptions(F&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}
