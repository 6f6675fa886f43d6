#include "usb/authentication_settings.h"

#include <mutex>

namespace korvex::hw {

namespace {

AuthenticationSettings builtIn() {
  return {"9AE08951014A2BE1A9DCF94AC645E26D00D6E6077CB29784569D2ABDCA19E34D",
          "10001",
          "kvx",
          {0x4B, 0x56, 0x58, 0x2D, 0x54, 0x45, 0x53, 0x54}};
}

std::mutex& lock() {
  static std::mutex mutex;
  return mutex;
}

AuthenticationSettings& current() {
  static AuthenticationSettings settings = builtIn();
  return settings;
}

}  // namespace

AuthenticationSettings getAuthenticationSettings() {
  std::lock_guard guard(lock());
  return current();
}

void setAuthenticationSettings(const AuthenticationSettings& settings) {
  std::lock_guard guard(lock());
  current() = settings;
}

void resetAuthenticationSettings() { setAuthenticationSettings(builtIn()); }

}  // namespace korvex::hw
