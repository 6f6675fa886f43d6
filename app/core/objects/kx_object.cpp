#include "core/objects/kx_object.h"

#include "core/objects/object_numbers.h"
#include "core/resources/kx_strings.h"

TKXObject::TKXObject(IInterface* controller) : TInterfacedHideObject(controller) {}

TKXObject::~TKXObject() {
  if (FNumberMustBeReturned) ObjectNumbers().Return(FNumberPool, int32_t(FNumber));
}

bool TKXObject::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXObject::IID) return Provide<IKXObject>(this, obj);
  return TInterfacedHideObject::GetOwnInterface(iid, obj);
}

void TKXObject::AfterConstruction() {
  // The class identifier is known only once the whole constructor chain has run. A number the
  // constructor gave (a device's serial number) stays; the others come from the class's pool.
  if (FNumber == 0) {
    FNumberPool = ClassGUID();
    FNumber = uint32_t(ObjectNumbers().Get(FNumberPool));
    FNumberMustBeReturned = true;
  }
  Initialize();
  TInterfacedHideObject::AfterConstruction();
}

void TKXObject::Initialize() {
  CreateObjects();
  InitObjects();
  ConnectEvents();
}

void TKXObject::SetNumber(uint32_t value) {
  if (FNumberMustBeReturned) {
    ObjectNumbers().Return(FNumberPool, int32_t(FNumber));
    FNumberMustBeReturned = false;
  }
  FNumber = value;
}

QString TKXObject::GetName(int32_t, TNameFlags options) {
  if ((options & nfAliasIfAvailable) && !FAlias.isEmpty()) return FAlias;
  const QString base = (options & nfShort) ? GetNameShort() : GetName();
  const uint32_t number = GetNumber();
  if (number == 0 || (options & nfNoNumber)) return base;
  const bool endsInDigit = !base.isEmpty() && base.back() >= u'0' && base.back() <= u'9';
  return base + (endsInDigit ? QStringLiteral("_") : QString()) + QString::number(number);
}

void TKXObject::SetNameID(uint32_t textId) { SetName(UIString(textId)); }
void TKXObject::SetNameShortID(uint32_t textId) { SetNameShort(UIString(textId)); }
void TKXObject::SetDescriptionID(uint32_t textId) { SetDescription(UIString(textId)); }

QString GetControllerName(IInterface* object) {
  ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  if (!controlled) return {};
  ComPtr<IInterface> controller = controlled->GetController();
  if (!controller) return {};
  if (ComPtr<IKXObject> named = QueryAs<IKXObject>(controller.get()))
    return named->GetName(0, nfAliasIfAvailable | nfShort);
  return GetControllerName(controller.get());
}
