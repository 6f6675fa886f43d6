/*
 * Answers queries for ICoupling and leaves other identifiers to the base class.
 */
#include "instruments/classic_coupling.h"

bool TCustomClassicCoupling::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ICoupling::IID) return Provide<ICoupling>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}
