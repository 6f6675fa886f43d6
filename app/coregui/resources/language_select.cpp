/*
 * Reads the languages from the item tree of the resource file, offers them in a list and maps the
 * picked row back to a language identifier. Each language is a child of the root and holds a
 * string table, in which a language's name is stored under that language's own identifier. The
 * English table thus gives the first column and each language's own table the second. Failed
 * lookups become null or empty values, so a missing table or name leaves an empty cell.
 */
#include "coregui/resources/language_select.h"

#include <QApplication>

#include "core/resources/kx_strings.h"
#include "core/resources/language_setting.h"
#include "core/resources/resource_server.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/wide_string_select.h"
#include "coregui/uibase/message_dialogs.h"

namespace {

// A null group gives a null result, so StringTable can nest two lookups without a check in
// between.
ComPtr<IIDItems> ChildItems(IIDItems* group, uint32_t id) {
  QVariant child;
  if (!group || Failed(group->Get_FID(QVariant(id), &child))) return {};
  return QueryAs<IIDItems>(VarToInterface(child).get());
}

// The string table of a language, straight from the resource file.
ComPtr<IIDItems> StringTable(IIDItems* root, uint16_t language) {
  return ChildItems(ChildItems(root, language).get(), kStringTableItemID);
}

QString TextOf(IIDItems* table, uint32_t id) {
  QVariant text;
  return table && Succeeded(table->Get_FID(QVariant(id), &text)) ? text.toString() : QString();
}

QString EnglishText(uint32_t id) { return EnglishStrings ? EnglishStrings->GetItem(id) : QString(); }

// The languages of the resource file, in the order of its root group.
QList<uint16_t> Languages(IIDItems* root) {
  QList<uint16_t> languages;
  int32_t count = 0;
  if (Failed(root->Get_Count(&count))) return languages;
  for (int32_t i = 0; i < count; ++i) {
    QVariant id;
    if (Failed(root->Get_IDs(QVariant(i), &id))) continue;
    const int64_t value = id.toLongLong();
    // Larger values would be cut by the cast: 0x10409 would turn into 0x0409, another language.
    if (value > 0 && value < 0x10000) languages << uint16_t(value);
  }
  return languages;
}

}  // namespace

uint16_t SelectUILanguage(bool Save) {
  const ComPtr<IKorvexServer> server = CreateResourceServer();
  const uint16_t current = GetUILanguage();
  IIDItems* rawRoot = nullptr;
  if (!server || Failed(server->Get_Root(&rawRoot)) || !rawRoot) return 0;
  const auto root = ComPtr<IIDItems>::Adopt(rawRoot);

  const QList<uint16_t> languages = Languages(root.get());
  const qsizetype currentIndex = languages.indexOf(current);
  const ComPtr<IIDItems> english = StringTable(root.get(), kEnglishLanguageID);
  // Row 0 holds the column titles, so the language at index 1 is row 2, both when preselecting and
  // when reading the result.
  QList<TArWideStrings> rows{{EnglishText(KXID_LANGUAGE), QString()}};
  for (uint16_t language : languages)
    rows << TArWideStrings{TextOf(english.get(), language), TextOf(StringTable(root.get(), language).get(), language)};

  const int32_t row =
      SelectFromList(EnglishText(KXID_SELECT_LANGUAGE), rows, QApplication::font(),
                     currentIndex < 0 ? -1 : int32_t(currentIndex + 1), true, 350, 85 + 14 * int32_t(languages.size()));
  if (row < 1) return 0;
  const uint16_t chosen = languages[row - 1];
  if (Save) {
    SetUILanguage(chosen);
    const QString restart =
        current == kEnglishLanguageID
            ? UIString(KXID_RESTART_FOR_LANGUAGE)
            : EnglishText(KXID_RESTART_FOR_LANGUAGE) + QStringLiteral("\r\n") + UIString(KXID_RESTART_FOR_LANGUAGE);
    MessageDlgText(restart, TMessageKind::Information, Buttons({mbOK}));
  }
  return chosen;
}
