#include "arrays/record_arrays.h"

#define KX_DEFINE_RECORD_ARRAY(Name, R) \
  QString Name::ClassName() const { return QStringLiteral(#Name); }
KX_FOR_EACH_RECORD_ARRAY(KX_DEFINE_RECORD_ARRAY)
#undef KX_DEFINE_RECORD_ARRAY

namespace {

template <class A>
ComPtr<IArrayNew> CreateNamed(int64_t nLength, int64_t nLow) {
  return ComPtr<IArrayNew>(static_cast<IArrayNew*>(new A(nLength, nLow)));
}

struct BusMessageClass {
  const TKxElementTypeInfo* typeInfo;
  TKxRecordArrayClass arrayClass;
};

#define KX_BUS_CLASS(Name, R)                        \
  {                                                  \
    TypeInfoOf<R>(), { #Name, &CreateNamed < Name> } \
  }

}  // namespace

const TKxRecordArrayClass* RecordTypeToArrayClass(const TKxElementTypeInfo* typeInfo) {
  static const BusMessageClass kClasses[] = {
      KX_BUS_CLASS(TKXArrayCanMessage, TCANMessage),           KX_BUS_CLASS(TKXArrayI2CMessage, TI2CMessage),
      KX_BUS_CLASS(TKXArrayProfibusMessage, TProfibusMessage), KX_BUS_CLASS(TKXArraySPIMessage, TSPIMessage),
      KX_BUS_CLASS(TKXArrayUARTMessage, TUARTMessage),         KX_BUS_CLASS(TKXArrayLINMessage, TLINMessage),
      KX_BUS_CLASS(TKXArrayDMX512Message, TDMX512Message),     KX_BUS_CLASS(TKXArraySENTMessage, TSENTMessage),
      KX_BUS_CLASS(TKXArrayFlexRayMessage, TFlexRayMessage),
  };
  if (!typeInfo) return nullptr;
  for (const BusMessageClass& c : kClasses)
    if (c.typeInfo == typeInfo) return &c.arrayClass;
  return nullptr;
}
