#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The processing objects of the bus value extractors: each creates its bus's worker, offers the
// worker's settings as stored items and shows those that matter for the chosen filter.

#include "processing/extractors/value_extractor_blocks.h"

class TWorkerCANValueExtractor;
class TWorkerCANOpenValueExtractor;
class TWorkerI2CValueExtractor;
class TWorkerLINValueExtractor;
class TWorkerDMX512ValueExtractor;
class TWorkerFlexRayValueExtractor;
class TWorkerUARTValueExtractor;
class TWorkerSPIValueExtractor;
class TWorkerSENTValueExtractor;

// What every bus value extractor adds to its base: its texts and image, and its own stored items.
template <class Base>
class TBusValueExtractorIO : public Base {
 protected:
  enum TItemAttribute : uint32_t { iaFixedStep = 1, iaNoUnitPrefix = 2, iaSub = 4 };

  using Base::Base;
  // The description text follows the name text.
  void DescribeBusExtractor(uint32_t ANameID);
  TKxPropertyObject* RegisterBusItem(const char* AName, uint32_t ATextID, uint32_t AAttributes = 0,
                                     int32_t ACategory = 5600);
};

// One class per bus, named and identified as it is stored in files; the last arguments are its
// own protected members.
#define KX_VALUE_EXTRACTOR_OBJECT(Class, Base, Worker, Guid, ...)                                  \
  class Class : public TBusValueExtractorIO<Base> {                                                \
   public:                                                                                         \
    static constexpr QUuid kClassGUID = KxGuid(Guid);                                              \
    static constexpr const char* kClassName = #Class;                                              \
    explicit Class(IInterface* controller);                                                        \
    const TSignalClass& SignalClass() const override { return SignalClassOf<Class>(); }            \
    bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override; \
    Worker* BusWorker() const;                                                                     \
                                                                                                   \
   protected:                                                                                      \
    __VA_ARGS__                                                                                    \
  };

KX_VALUE_EXTRACTOR_OBJECT(TIOCANValueExtractor, TCustomBasicValueExtractorIO, TWorkerCANValueExtractor,
                          "{D804B473-A0BA-4BCA-9F75-F7F73B2B9BEA}")
KX_VALUE_EXTRACTOR_OBJECT(TIOCANOpenValueExtractor, TCustomBasicValueExtractorIO, TWorkerCANOpenValueExtractor,
                          "{8BF28F92-8D9F-4413-BACF-6C2E4AEDE9AF}", void UpdateIterfaceItems() override;)
KX_VALUE_EXTRACTOR_OBJECT(TIOI2CValueExtractor, TCustomBasicValueExtractorIO, TWorkerI2CValueExtractor,
                          "{ADE54BD3-A63A-4AC2-B0D3-7A7FD14177F5}", void UpdateIterfaceItems() override;)
KX_VALUE_EXTRACTOR_OBJECT(TIOLINValueExtractor, TCustomBasicValueExtractorIO, TWorkerLINValueExtractor,
                          "{BDAF6524-3F25-4640-BA26-1FB6CBF81F38}")
KX_VALUE_EXTRACTOR_OBJECT(TIODMX512ValueExtractor, TCustomBasicValueExtractorIO, TWorkerDMX512ValueExtractor,
                          "{1EF0B48E-78E6-434D-8586-7E4C9DD872EF}")
KX_VALUE_EXTRACTOR_OBJECT(TIOFlexRayValueExtractor, TCustomBasicValueExtractorIO, TWorkerFlexRayValueExtractor,
                          "{4CE7D04E-75EB-4C27-AB2F-0C37CC760072}")
KX_VALUE_EXTRACTOR_OBJECT(TIOUARTValueExtractor, TCustomBasicValueExtractorIO, TWorkerUARTValueExtractor,
                          "{D797465A-D782-4BD2-ADA1-AE2CC5AA929C}", void UpdateIterfaceItems() override;)
KX_VALUE_EXTRACTOR_OBJECT(TIOSPIValueExtractor, TCustomBasicValueExtractorIO, TWorkerSPIValueExtractor,
                          "{30DF8C8C-4B3E-4F5C-9158-029F731DE975}", void UpdateIterfaceItems() override;)
KX_VALUE_EXTRACTOR_OBJECT(TIOSENTValueExtractor, TCustomValueExtractorExIO, TWorkerSENTValueExtractor,
                          "{D54E502E-FBD6-4BB2-86D7-4A15512AFE8B}", void UpdateIterfaceItems() override;)
#undef KX_VALUE_EXTRACTOR_OBJECT

// Catalogues the bus value extractors (without the element value extractor).
void CatalogueBusValueExtractorClasses();
