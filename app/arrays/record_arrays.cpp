#include "arrays/record_arrays.h"

#define KX_DEFINE_RECORD_ARRAY(R, Name) \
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

#define KX_BUS_CLASS(R, Name) BusMessageClass{TypeInfoOf<R>(), {#Name, &CreateNamed<Name>}},

}  // namespace

const TKxRecordArrayClass* RecordTypeToArrayClass(const TKxElementTypeInfo* typeInfo) {
  static const BusMessageClass kClasses[] = {KX_FOR_EACH_BUS_RECORD(KX_BUS_CLASS)};
  if (!typeInfo) return nullptr;
  for (const BusMessageClass& c : kClasses)
    if (c.typeInfo == typeInfo) return &c.arrayClass;
  return nullptr;
}
