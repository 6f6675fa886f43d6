#include "binding/libkorvex_api.h"

TLibKorvexApi& LibKorvex() {
  static TLibKorvexApi api;
  return api;
}
