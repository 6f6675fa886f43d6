/*
 * Sets the starting choices of a configurable value extractor, offers the lists to choose from and
 * publishes its settings as named properties.
 */
#include "processing/extractors/basic_value_extractor.h"

TCustomWorkerBasicValueExtractor::TCustomWorkerBasicValueExtractor() {
  // The starting choices must be members of the lists returned below, which both are.
  SetExtractor(cveUnsignedInteger);
  SetConverter(cvcNone);
}

TCustomValueExtractors TCustomWorkerBasicValueExtractor::GetExtractors() const {
  return SetOf({cveInteger, cveUnsignedInteger, cveFloat});
}

TBitsToExtracts TCustomWorkerBasicValueExtractor::GetBitsToExtracts() const {
  return SetOf(
      {bteAll, bte8Bits, bte16Bits, bte24Bits, bte32Bits, bte40Bits, bte48Bits, bte56Bits, bte64Bits, bteExpression});
}

TCustomValueConverters TCustomWorkerBasicValueExtractor::GetConverters() const {
  return SetOf({cvcNone, cvcGainOffset});
}

// The description is built on the first call and shared by all instances, so the returned pointer
// stays valid for later callers.
const TPublishedClass* TCustomWorkerBasicValueExtractor::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TCustomWorkerBasicValueExtractor;
    TPublishedClass c(QStringLiteral("TCustomWorkerBasicValueExtractor"));
    // Extractors, BitsToExtracts and Converters have no setter and are therefore read-only. Their
    // getters are virtual, so a derived class that narrows a list also narrows what is published.
    // The formula is the one property whose setter goes through SetExpressionSetting instead of
    // being assigned directly.
    c.Publish<T>()
        .Property("Extractor", TypeInfoCustomValueExtractor(), &T::GetExtractor, &T::SetExtractor)
        .Property("BitsToExtract", TypeInfoBitsToExtract(), &T::GetBitsToExtract, &T::SetBitsToExtract)
        .Property("ByteOffset", &T::GetByteOffset, &T::SetByteOffset)
        .Property(
            "ExtractionFormula", [](const T& s) { return s.GetExtractionFormula(); },
            [](T& s, const QString& v) { s.SetExpressionSetting([&] { s.SetExtractionFormula(v); }); })
        .Property("Converter", TypeInfoCustomValueConverter(), &T::GetConverter, &T::SetConverter)
        .Property("Gain", &T::GetGain, &T::SetGain)
        .Property("Offset", &T::GetOffset, &T::SetOffset)
        .Property("Extractors", TypeInfoCustomValueExtractors(), &T::GetExtractors)
        .Property("BitsToExtracts", TypeInfoBitsToExtracts(), &T::GetBitsToExtracts)
        .Property("Converters", TypeInfoCustomValueConverters(), &T::GetConverters);
    return c;
  }();
  return &cls;
}
