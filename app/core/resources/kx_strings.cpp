/*
 * Builds the application's text tables at start-up and drops them at shut-down.
 * InitializeKXStrings lets LoadStringTables fill both tables from the resource server, appends the
 * built-in texts, and only then composes the file filters, which fetch their parts through
 * UIString and so need finished tables. The language chain decides the route: English alone reads
 * one table and copies it, while a longer chain, or English that the short route refuses, asks the
 * server for a merged table. The results live in globals that carry no lock of their own.
 */
#include "core/resources/kx_strings.h"

#include "core/objects/exception.h"
#include "core/resources/app_config.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_server.h"
#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"

extern const char kBuiltInStringsResource[];

std::unique_ptr<TKXIDWideStrings> UIStrings;
std::unique_ptr<TKXIDWideStrings> EnglishStrings;
QList<uint16_t> LanguageChain;
uint16_t CurrentLanguageID = kEnglishLanguageID;
QString FileFilter1, FileFilter2, FileFilter3, FileFilter4, FileFilter5, FileFilter6;

namespace {

// The flag is handed out by reference so that InitializeKXStrings and FinalizeKXStrings change the
// same variable.
bool& Initialized() {
  static bool initialized = false;
  return initialized;
}

ComPtr<IInterface> LookUp(IIDItems* items, uint32_t id) {
  QVariant value;
  ItemsCheck(items->Get_FID(QVariant(id), &value));
  return VarToInterface(value);
}

// Get_IndexOf reports an absent language as a negative index, not as a failure, so ItemsCheck
// raises only when the call itself goes wrong.
bool RootHasLanguage(IIDItems* root, uint32_t language) {
  QVariant index;
  ItemsCheck(root->Get_IndexOf(QVariant(language), &index));
  return VarToInt64(index) >= 0;
}

// The chain of the configured language, reduced to the languages the file has, English last.
QList<uint16_t> BuildChain(IIDItems* root) {
  // Without a chains collection, stored stays empty and the chain starts from the configured
  // language alone.
  ComPtr<IIDItems> chains = QueryAs<IIDItems>(LookUp(root, kLanguageChainsItemID).get());
  const uint16_t language = GetUILanguage();
  QList<uint32_t> chain;
  QVariant stored;
  if (chains) ItemsCheck(chains->Get_FID(QVariant(uint32_t(language)), &stored));
  // A chain is stored as an array, or as a bare number when it names one language. The loop takes
  // the array's own bounds, both inclusive, so it does not depend on a zero base.
  if (VarIsArray(stored)) {
    const TVarArray& values = VarArrayRef(stored);
    for (int32_t i = values.LowBound(1); i <= values.HighBound(1); ++i) chain << uint32_t(VarToInt64(values.Get({i})));
  } else if (VarIsOrdinal(stored)) {
    chain << uint32_t(VarToInt64(stored));
  }
  if (chain.isEmpty()) chain << language;
  // Runs backwards because removeAt shifts the entries behind i, and those have been handled by
  // then. A language the root lacks is replaced by its primary one if present: 3079 (0x0C07)
  // becomes 7. Otherwise it is dropped.
  for (qsizetype i = chain.size() - 1; i >= 0; --i) {
    if (RootHasLanguage(root, chain[i])) continue;
    const uint32_t primary = PrimaryLanguageID(chain[i]);
    if (RootHasLanguage(root, primary))
      chain[i] = primary;
    else
      chain.removeAt(i);
  }
  QList<uint16_t> result;
  for (uint32_t l : chain) result << uint16_t(l);
  // Guarantees a chain with at least one entry, which LoadStringTables relies on when it takes
  // chain.first(). For example, 1031 alone becomes 1031, 1033; a chain that already names English
  // keeps it where it stands.
  if (!result.contains(kEnglishLanguageID)) result << kEnglishLanguageID;
  return result;
}

// Gives one two-step path per language, the language ID and then the string table ID, in chain
// order.
QVariant PathsOf(const QList<uint16_t>& chain) {
  QVariantList paths;
  for (uint16_t l : chain) paths << VarArrayOf({int32_t(l), int32_t(kStringTableItemID)});
  return VarArrayOf(paths);
}

// Walks from the root to English and on to its string table. A step that yields no ID collection
// ends in the same exception, so the result is not null.
ComPtr<IIDItems> EnglishTable(IIDItems* root) {
  ComPtr<IIDItems> english = QueryAs<IIDItems>(LookUp(root, kEnglishLanguageID).get());
  ComPtr<IIDItems> table = english ? QueryAs<IIDItems>(LookUp(english.get(), kStringTableItemID).get()) : nullptr;
  if (!table) throw Exception(QStringLiteral("No English table"));
  return table;
}

// English alone: both tables are the English one, read once. A table with a repeated ID or an
// empty text is left to the combining path, which drops those; so is any failure, so that its
// messages stay the ones told.
bool LoadEnglishAlone(IIDItems* root, std::unique_ptr<TKXIDWideStrings>& uiStrings,
                      std::unique_ptr<TKXIDWideStrings>& englishStrings) {
  try {
    auto table = std::make_unique<TKXIDWideStrings>(EnglishTable(root).get());
    if (!table->HasOneNonEmptyTextPerID()) return false;
    // The copy must come before the move, which leaves table null. Two separate objects are needed
    // because the built-in texts are later added to each table on its own.
    englishStrings = std::make_unique<TKXIDWideStrings>(*table);
    uiStrings = std::move(table);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

QString UIString(uint32_t id) { return UIStrings ? UIStrings->GetItem(id) : QString(); }

void LoadStringTables(std::unique_ptr<TKXIDWideStrings>& uiStrings, std::unique_ptr<TKXIDWideStrings>& englishStrings,
                      QList<uint16_t>& languageChain) {
  ComPtr<IKorvexServer> server = CreateResourceServer();
  if (!server) throw Exception(QStringLiteral("Could not open Korvex resource server. Please install server."));
  // Set before anything can raise, so a failed load leaves English as the current language.
  CurrentLanguageID = kEnglishLanguageID;
  IIDItems* rawRoot = nullptr;
  // Success is judged by the pointer: rawRoot starts as null, so a call that delivers nothing ends
  // in the exception below.
  server->Get_Root(&rawRoot);
  ComPtr<IIDItems> root = ComPtr<IIDItems>::Adopt(rawRoot);
  if (!root) throw Exception(QStringLiteral("Language not found in resource database."));

  QList<uint16_t> chain;
  try {
    chain = BuildChain(root.get());
  } catch (...) {
    chain = {kEnglishLanguageID};  // a broken chain loads English alone
  }
  languageChain = chain;
  // A false result is no error here; the combining path below then loads the same chain.
  if (chain == QList<uint16_t>{kEnglishLanguageID} && LoadEnglishAlone(root.get(), uiStrings, englishStrings)) {
    CurrentLanguageID = kEnglishLanguageID;
    return;
  }

  try {
    IItems* rawMerged = nullptr;
    ItemsCheck(server->GetCombinedItems(PathsOf(chain), &rawMerged));
    ComPtr<IItems> merged = ComPtr<IItems>::Adopt(rawMerged);
    ComPtr<IIDItems> table = QueryAs<IIDItems>(merged.get());
    uiStrings = std::make_unique<TKXIDWideStrings>(table.get());
  } catch (...) {
    throw Exception(QStringLiteral("Could not get strings from Korvex resource server."));
  }

  try {
    englishStrings = std::make_unique<TKXIDWideStrings>(EnglishTable(root.get()).get());
  } catch (...) {
    throw Exception(QStringLiteral("Could not get English strings from Korvex resource server."));
  }
  // Reached only when both tables are loaded; the most preferred language that survived BuildChain
  // becomes the current one.
  CurrentLanguageID = chain.first();
}

void ParseBuiltInStrings(const QString& text, TKXIDWideStrings& uiStrings, TKXIDWideStrings& englishStrings) {
  // A text of several lines is written as quoted pieces joined by character codes. Cutting from
  // the first to the last quote leaves those joins inside the value, so 'one'+#13#10+'two' becomes
  // one, a CR LF pair, two.
  static const QString joins[] = {QStringLiteral("'+#13#10+'"), QStringLiteral("' + #13#10 + '"),
                                  QStringLiteral("' + #13 + #10 + '"), QStringLiteral("' + #13 + ' + #10 + '")};
  try {
    for (const QString& rawLine : text.split(u'\n')) {
      const QString line = rawLine.trimmed();
      // Only definitions are texts; comment lines (even those showing an example) are not.
      if (!line.startsWith(QStringLiteral("KXID_"))) continue;
      const qsizetype dollar = line.indexOf(u'$');
      const qsizetype semicolon = dollar < 0 ? -1 : line.indexOf(u';', dollar);
      if (semicolon < 0) continue;
      bool ok = false;
      const uint32_t id = line.mid(dollar + 1, semicolon - dollar - 1).toUInt(&ok, 16);
      if (!ok || semicolon == dollar + 1) continue;
      // The search for the opening quote starts behind the semicolon and the closing quote is the
      // last on the line, so quotes within the text survive. One quote or none skips the line; two
      // adjacent quotes give an empty value.
      const qsizetype first = line.indexOf(u'\'', semicolon);
      const qsizetype last = line.lastIndexOf(u'\'');
      if (first < 0 || last <= first) continue;
      QString value = line.mid(first + 1, last - first - 1);
      for (const QString& join : joins) value.replace(join, QStringLiteral("\r\n"), Qt::CaseInsensitive);
      uiStrings.AddItem(id, value);
      englishStrings.AddItem(id, value);
    }
  } catch (...) {
    // A broken resource ends the additions silently, keeping what was added.
  }
}

void AddBuiltInStrings(TKXIDWideStrings& uiStrings, TKXIDWideStrings& englishStrings) {
  // Read up to the terminating zero, so the resource must end with one.
  ParseBuiltInStrings(QString::fromUtf8(kBuiltInStringsResource), uiStrings, englishStrings);
}

void BuildFileFilters() {
  const bool q = AppConfigGeneralQuickSetup();
  const QString settings = UIString(KXID_SETTINGS_FILE_EXTENSION);
  const QString objects = UIString(KXID_OBJECT_FILE_EXTENSION);
  const QString templates = UIString(KXID_TEMPLATE_FILE_EXTENSION);
  auto filter = [](const QString& name, const QString& ext) {
    return name + QStringLiteral(" (*.") + ext + QStringLiteral(") | *.") + ext;
  };
  FileFilter1 = filter(UIString(KXID_SETTINGS_FILES), settings);
  FileFilter2 = filter(UIString(KXID_OBJECT_FILES), objects);
  FileFilter3 = UIString(KXID_RECORDING_INDEXES) + QStringLiteral(" (*.kxidx) | *.kxidx");
  FileFilter4 = filter(UIString(KXID_TEMPLATE_FILES), templates);
  // Both strings are left open at the end: filters 5 and 6 add their own extensions and the
  // closing bracket. With extensions a, b and c and quick setup on, filter 5 ends in "(*.a, *.b,
  // *.c, *.kxidx) | *.a;*.b;*.c;*.kxidx".
  const QString shown = QStringLiteral(" (*.") + settings + QStringLiteral(", *.") + objects +
                        (q ? QStringLiteral(", *.") + templates : QString());
  const QString masks = QStringLiteral("*.") + settings + QStringLiteral(";*.") + objects +
                        (q ? QStringLiteral(";*.") + templates : QString());
  FileFilter5 =
      UIString(KXID_PRODUCT_NAME) + shown + QStringLiteral(", *.kxidx) | ") + masks + QStringLiteral(";*.kxidx");
  FileFilter6 = UIString(KXID_ALL_LOADABLE_FILES) + shown + QStringLiteral(", *.kxidx, *.DAT, *.SET)| ") + masks +
                QStringLiteral(";*.kxidx;*.DAT;*.SET");
}

void InitializeKXStrings() {
  if (Initialized()) return;
  // Set before loading, so after an exception further calls return at once until FinalizeKXStrings
  // clears the flag.
  Initialized() = true;
  LoadStringTables(UIStrings, EnglishStrings, LanguageChain);
  AddBuiltInStrings(*UIStrings, *EnglishStrings);
  BuildFileFilters();
}

void FinalizeKXStrings() {
  UIStrings.reset();
  EnglishStrings.reset();
  LanguageChain.clear();
  CurrentLanguageID = kEnglishLanguageID;
  for (QString* f : {&FileFilter1, &FileFilter2, &FileFilter3, &FileFilter4, &FileFilter5, &FileFilter6}) f->clear();
  Initialized() = false;
}
