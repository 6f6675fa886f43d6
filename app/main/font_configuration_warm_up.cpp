#include "main/font_configuration_warm_up.h"

#include <fontconfig/fontconfig.h>

// The library keeps the configuration it loads first for the whole process; a text measured
// meanwhile on the main thread either finds it loaded or loads one of its own.
TFontConfigurationWarmUp::TFontConfigurationWarmUp() : FThread([] { FcInit(); }) {}

TFontConfigurationWarmUp::~TFontConfigurationWarmUp() { FThread.join(); }
