#include "main/font_configuration_warm_up.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

// The library keeps the configuration it loads first for the whole process; a text measured
// meanwhile on the main thread either finds it loaded or loads one of its own.
TFontConfigurationWarmUp::TFontConfigurationWarmUp()
    : FLoaded(std::async(std::launch::async, [] { FcInit(); }).share()) {}

TFontConfigurationWarmUp::~TFontConfigurationWarmUp() { FLoaded.wait(); }

// The database is shared by all threads under its own lock, and so is what it found for a font
// (a font that is not installed is matched with a substitute, which takes the longest); only
// the font's glyph cache is the thread's own. Started before the configuration is loaded it
// would load a second one.
TFontDatabaseWarmUp::TFontDatabaseWarmUp(std::shared_future<void> Configuration, const QFont& Font)
    : FThread([Configuration = std::move(Configuration), Font] {
        Configuration.wait();
        QFontDatabase::families();
        QFontMetrics(Font).height();
      }) {}

TFontDatabaseWarmUp::~TFontDatabaseWarmUp() { FThread.join(); }
