/*
 * Maps class names to factories and makes settings frames from them on demand. CreateSettingsFrame
 * stamps each new frame with its name as a dynamic property, which SettingsFrameClassName reads
 * back. All access goes through the one table in Factories().
 */
#include "services/settings_frame_registry.h"

#include "coregui/uibase/settings_frame.h"
#include "services/answers_frame.h"
#include "services/app_general_frame.h"
#include "services/app_updates_frame.h"

#include <QHash>

namespace {

constexpr char kClassProperty[] = "settingsFrameClass";

QHash<QString, TSettingsFrameFactory>& Factories() {
  // Built on first use, so a registration that runs during static initialization finds the table
  // ready.
  static QHash<QString, TSettingsFrameFactory> factories;
  return factories;
}

}  // namespace

void RegisterSettingsFrameClass(const QString& className, TSettingsFrameFactory factory) {
  // A second registration of a name replaces the first.
  Factories().insert(className, std::move(factory));
}

void UnregisterSettingsFrameClass(const QString& className) { Factories().remove(className); }

bool SettingsFrameClassRegistered(const QString& className) { return Factories().contains(className); }

TSettingsFrame* CreateSettingsFrame(const QString& className) {
  const auto found = Factories().constFind(className);
  // Null for an unknown name and for a name registered with an empty factory.
  if (found == Factories().constEnd() || !*found) return nullptr;
  TSettingsFrame* frame = (*found)();
  if (frame) frame->setProperty(kClassProperty, className);
  return frame;
}

QString SettingsFrameClassName(const TSettingsFrame* frame) {
  // Empty for a null frame and for one made directly with new, as in ShowFirstRunSettings.
  return frame ? frame->property(kClassProperty).toString() : QString();
}

void RegisterServicesSettingsFrames() {
  RegisterSettingsFrameClass(QStringLiteral("TAppGeneralFrame"), [] { return new TAppGeneralFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAnswersFrame"), [] { return new TAnswersFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAppUpdatesFrame"), [] { return new TAppUpdatesFrame; });
}
