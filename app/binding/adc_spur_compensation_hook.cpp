/*
 * Reads two branch counts of an instrument through its handle and offers them as an interface.
 * Both stay 0 until Update runs, and SetHandle leaves the old counts in place until the next
 * Update.
 */
#include "binding/adc_spur_compensation_hook.h"

#include "binding/hidden_requests.h"

bool TLibKorvexADCSpurCompensationHook::IsAvailable(uint32_t handle) { return HiddenHasADCSpurCompensation(handle); }

void TLibKorvexADCSpurCompensationHook::Update() {
  FADCOffsetBranchCount = HiddenGetADCOffsetBranchCount(FHandle);
  FADCGainBranchCount = HiddenGetADCGainBranchCount(FHandle);
}

bool TLibKorvexADCSpurCompensationHook::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ILibKorvexADCSpurCompensationHook::IID) return Provide<ILibKorvexADCSpurCompensationHook>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}
