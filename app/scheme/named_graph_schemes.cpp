/*
 * Turns a scheme name into an appearance and copies it into the caller's settings. Names come from
 * two places, a fixed table of nine entries and a section of the application INI. Loading asks the
 * INI first and falls back to the table, so a stored scheme hides a built-in one of the same name.
 * Stored text reaches the settings through TGraphSettingsComponent, which keeps no values itself
 * and passes its properties on to the settings or to their grid, scale and comment parts.
 */
#include "scheme/named_graph_schemes.h"

#include "core/resources/app_ini.h"
#include "coregui/routines/widget_routines.h"
#include "graph/comment.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/scale_settings.h"

#include <array>
#include <utility>

namespace {

const QString kStoredSchemesSection = QStringLiteral("GraphSchemes");

// Each entry holds the address of a global scheme pointer, not the pointer's value. The table can
// therefore be built before the schemes are set up, as GraphSchemeNames may do; the pointer is
// read when ApplyNamedScheme dereferences it.
const std::array<std::pair<const char*, TGraphSettings**>, 9>& BuiltInSchemes() {
  static const std::array<std::pair<const char*, TGraphSettings**>, 9> kSchemes = {{
      {"Display: Night", &GraphSchemeNight},
      {"Display: Arctic", &GraphSchemeArctic},
      {"Display: Ocean", &GraphSchemeOcean},
      {"Display: Forest", &GraphSchemeForest},
      {"Display: Fog", &GraphSchemeFog},
      {"Display: Bordeaux", &GraphSchemeBordeaux},
      {"Print standard Color", &GraphSchemePrintColor},
      {"Print standard B/W", &GraphSchemePrintBW},
      {"Image standard", &GraphSchemeImage},
  }};
  return kSchemes;
}

}  // namespace

bool ApplyNamedScheme(TGraphSettings& settings, const QString& name) {
  // Has to stay ahead of the loop, which reads the scheme pointers as they stand at that moment.
  InitializeDXView();
  for (const auto& [schemeName, scheme] : BuiltInSchemes()) {
    // The comparison is case-sensitive, so "display: night" finds nothing.
    if (name != QLatin1String(schemeName)) continue;
    settings.Assign(**scheme);
    return true;
  }
  return false;
}

QStringList GraphSchemeNames() {
  QStringList names;
  for (const auto& entry : BuiltInSchemes()) names.append(QLatin1String(entry.first));
  TAppIniAccess ini;
  // A stored scheme called "Image standard" wins over the built-in one on loading, yet the name is
  // listed once.
  for (const QString& stored : ini->ReadSection(kStoredSchemesSection))
    if (!names.contains(stored)) names.append(stored);
  return names;
}

bool LoadGraphScheme(TGraphSettings& settings, const QString& name) {
  QString stored;
  {
    // The accessor lives for this one read and is gone before the text is decoded or the table is
    // searched.
    TAppIniAccess ini;
    stored = ini->ReadString(kStoredSchemesSection, name, QString());
  }
  // A missing entry and an entry with empty text look the same here; both lead to the built-in
  // table.
  if (stored.isEmpty()) return ApplyNamedScheme(settings, name);
  // The adapter refers to settings itself, so nothing has to be copied back after decoding.
  TGraphSettingsComponent component(settings);
  HexToComponent(stored, &component);
  return true;
}

int TGraphSettingsComponent::BackGndColor() const { return FSettings.BackGndColor(); }
void TGraphSettingsComponent::SetBackGndColor(int value) { FSettings.SetBackGndColor(value); }
int TGraphSettingsComponent::CursorColor() const { return FSettings.CursorColor(); }
void TGraphSettingsComponent::SetCursorColor(int value) { FSettings.SetCursorColor(value); }
int TGraphSettingsComponent::WarningColor() const { return FSettings.WarningColor(); }
void TGraphSettingsComponent::SetWarningColor(int value) { FSettings.SetWarningColor(value); }
bool TGraphSettingsComponent::ShowLegend() const { return FSettings.ShowLegend(); }
void TGraphSettingsComponent::SetShowLegend(bool value) { FSettings.SetShowLegend(value); }
bool TGraphSettingsComponent::ShowMarkers() const { return FSettings.ShowMarkers(); }
void TGraphSettingsComponent::SetShowMarkers(bool value) { FSettings.SetShowMarkers(value); }
bool TGraphSettingsComponent::SmoothDrawing() const { return FSettings.SmoothDrawing(); }
void TGraphSettingsComponent::SetSmoothDrawing(bool value) { FSettings.SetSmoothDrawing(value); }
int TGraphSettingsComponent::GridColor() const { return FSettings.GridSettings().Color(); }
void TGraphSettingsComponent::SetGridColor(int value) { FSettings.GridSettings().SetColor(value); }
int TGraphSettingsComponent::ScaleBackGndColor() const { return FSettings.ScaleSettings().BackGndColor(); }
void TGraphSettingsComponent::SetScaleBackGndColor(int value) { FSettings.ScaleSettings().SetBackGndColor(value); }
int TGraphSettingsComponent::ScaleTextColor() const { return FSettings.ScaleSettings().DefaultTextColor(); }
void TGraphSettingsComponent::SetScaleTextColor(int value) { FSettings.ScaleSettings().SetDefaultTextColor(value); }
bool TGraphSettingsComponent::AlwaysUseDefaultColor() const {
  return FSettings.ScaleSettings().AlwaysUseDefaultColor();
}
void TGraphSettingsComponent::SetAlwaysUseDefaultColor(bool value) {
  FSettings.ScaleSettings().SetAlwaysUseDefaultColor(value);
}
int TGraphSettingsComponent::CommentBackGndColor() const { return FSettings.CommentSettings().BackGndColor(); }
void TGraphSettingsComponent::SetCommentBackGndColor(int value) { FSettings.CommentSettings().SetBackGndColor(value); }
int TGraphSettingsComponent::CommentTextColor() const { return FSettings.CommentSettings().TextColor(); }
void TGraphSettingsComponent::SetCommentTextColor(int value) { FSettings.CommentSettings().SetTextColor(value); }
