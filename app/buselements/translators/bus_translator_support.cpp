/*
 * Builds the caption, hexadecimal and flag texts that bus columns show. PrefixedHex fills an empty
 * string through AppendPrefixedHex, so the two give the same digits. FlagWordsText and
 * FlagWordsCharacters both take their words from BusFlagGridWord, which keeps the named characters
 * in step with the texts.
 */
#include "buselements/translators/bus_translator_support.h"

#include "arrays/array_text_forms.h"
#include "core/resources/kx_strings.h"

QString JoinedCaption(uint32_t firstID, uint32_t secondID) {
  return UIString(firstID) + QLatin1Char(' ') + UIString(secondID);
}

QString PrefixedHex(uint64_t value, int minDigits) {
  QString text;
  AppendPrefixedHex(text, value, minDigits);
  return text;
}

void AppendPrefixedHex(QString& text, uint64_t value, int minDigits) {
  text += QLatin1String("0x");
  AppendUpperHex(text, value, minDigits);
}

QString FlagWordsText(uint32_t flags, const TBusFlagSet& set) {
  QString text;
  for (const TBusFlagName& flag : set.Flags)
    if (flags & flag.Bit) {
      // A blank goes in only once a word stands, so the text neither starts nor ends with one.
      if (!text.isEmpty()) text += QLatin1Char(' ');
      text += QLatin1String(BusFlagGridWord(set, flag));
    }
  return text;
}

QString FlagWordsCharacters(const TBusFlagSet& set) {
  QString characters = QStringLiteral(" ");
  for (const TBusFlagName& flag : set.Flags) characters += QLatin1String(BusFlagGridWord(set, flag));
  return characters;
}
