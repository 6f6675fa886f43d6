/*
 * Answers from the cache first and otherwise through an event; a caller that doesn't want to be
 * asked again must store the answer with SetPassword.
 */
#include "binding/password_manager.h"

bool TPasswordManager::TryGetPassword(const QString& id, QString& password, const QString& description) {
  password.clear();
  if (const auto cached = FCache.constFind(id); cached != FCache.cend()) {
    password = *cached;
    return true;
  }
  // An unset event counts as a refusal.
  return OnPasswordRequired && OnPasswordRequired(id, description, password);
}

bool TPasswordManager::TryGetNewPassword(QString& password, const QString& description) {
  password.clear();
  return OnNewPasswordRequired && OnNewPasswordRequired(description, password);
}

TPasswordManager& GetPasswordManager() {
  static TPasswordManager manager;
  return manager;
}
