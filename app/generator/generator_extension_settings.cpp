/*
 * Stores an extension's published properties as text and reads them back. Saving and loading both
 * begin with the INI text of the shared chunk; saving replaces this extension's keys in it, while
 * loading first upgrades old keys and then passes each parsed text to its setter. PropertyText and
 * PropertyValue are the two directions of the same conversion and must change together.
 */
#include "generator/generator_extension.h"

#include "core/iff/iff_helper.h"
#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"
#include "generator/windows1252.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

const TFourChars kChunkExtensionSettings{"INIS"};

TMemIniFile ReadExtensionSettingsChunk(TIFFStream* AIFF, TChunkItem* AChunk) {
  TMemIniFile ini{QString()};
  // Without the chunk the text is empty, so a load finds no keys and the properties stay as they
  // are.
  ini.SetText(FromWindows1252(TIFFHelper(AIFF, AChunk).ReadAnsiString(kChunkExtensionSettings, {})));
  return ini;
}

template <class Visit>
void ForEachPublishedProperty(const TPublishedClass* cls, Visit visit) {
  // Goes from the class itself up through its parents, so inherited properties are stored in the
  // same section.
  for (; cls; cls = cls->Parent())
    for (const TPublishedProperty& p : cls->OwnProperties()) visit(p);
}

QString PropertyText(const TPublishedProperty& p, const QVariant& v) {
  if (IsBooleanType(p.Kind)) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (IsEnumerationType(p.Kind)) return EnumName(p.Kind, v.toInt());
  // The shortest text that reads back as the same number, so saving and loading do not drift.
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
  return v.toString();
}

// The stored text as a value of the property's kind; none when it does not parse.
std::optional<QVariant> PropertyValue(const TPublishedProperty& p, const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  if (IsBooleanType(p.Kind)) {
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return QVariant(true);
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) return QVariant(false);
    return std::nullopt;
  }
  if (IsEnumerationType(p.Kind)) {
    const int32_t ordinal = EnumOrdinalOf(p.Kind, t);
    if (ordinal < 0) return std::nullopt;
    return QVariant(ordinal);
  }
  if (p.Kind == TypeInfoDouble() || p.Kind == TypeInfoSingle()) {
    const double v = t.toDouble(&ok);
    // The parser also takes "inf" and "nan", which are no usable settings.
    return ok && std::isfinite(v) ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
  }
  if (IsIntegerType(p.Kind)) {
    const qlonglong v = t.toLongLong(&ok);
    return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
  }
  // Other kinds get the text untrimmed, because spaces may belong to a string.
  return QVariant(text);
}

}  // namespace

const TPublishedClass* TCustomGeneratorExtension::BasePublishedClass() {
  static const TPublishedClass cls(QStringLiteral("TCustomGeneratorExtension"));
  return &cls;
}

void TCustomGeneratorExtension::ReadSettings(const TMemIniFile& ini) {
  const QString section = SettingsSection();
  ForEachPublishedProperty(PublishedClass(), [&](const TPublishedProperty& p) {
    if (!p.Set || !ini.ValueExists(section, p.Name)) return;
    const std::optional<QVariant> value = PropertyValue(p, ini.ReadString(section, p.Name, {}));
    if (!value) return;
    try {
      p.Set(*this, *value);
    } catch (const EConvertError&) {
      // A value that does not fit keeps the property as it was.
    }
  });
}

void TCustomGeneratorExtension::WriteSettings(TMemIniFile& ini) const {
  const QString section = SettingsSection();
  ForEachPublishedProperty(PublishedClass(), [&](const TPublishedProperty& p) {
    if (p.Get && p.Set) ini.WriteString(section, p.Name, PropertyText(p, p.Get(*this)));
  });
}

void TCustomGeneratorExtension::SaveToIFFStream(TIFFStream* AIFF, TChunkItem* AParent) {
  // The chunk is written back as a whole, so it starts from what is there; a fresh text would lose
  // the sections of the other extensions.
  TMemIniFile ini = ReadExtensionSettingsChunk(AIFF, AParent);
  WriteSettings(ini);
  TIFFHelper(AIFF, AParent).WriteAnsiString(kChunkExtensionSettings, ToWindows1252(IniFileToText(ini)));
}

void TCustomGeneratorExtension::LoadFromIFFStream(TIFFStream* AIFF, TChunkItem* AChunk) {
  BeginUpdate();
  try {
    TMemIniFile ini = ReadExtensionSettingsChunk(AIFF, AChunk);
    UpgradeSettings(ini);
    ReadSettings(ini);
  } catch (...) {
    // Without this the count would stay raised and later requests would only be noted.
    EndUpdate();
    throw;
  }
  EndUpdate();
}
