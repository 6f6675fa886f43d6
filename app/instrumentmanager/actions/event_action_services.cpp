/*
 * Installs the mail sender before it starts the command queue, so a queue that throws still leaves
 * mails working.
 */
#include "instrumentmanager/actions/event_action_services.h"

#include "instrumentmanager/actions/command_queue.h"
#include "instrumentmanager/actions/smtp_mail.h"

#include <exception>

#include <QtGlobal>

void StartEventActionServices() {
  InstallSmtpMailSender();
  try {
    CmdQueue().Kick();
  } catch (const std::exception& e) {
    qWarning("Command queue: %s", e.what());
  }
}
