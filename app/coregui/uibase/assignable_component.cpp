/*
 * Copies by streaming the source out and reading it into this object; self-assignment does
 * nothing.
 */
#include "coregui/uibase/assignable_component.h"

#include "coregui/routines/widget_routines.h"

void TAssignableComponent::Assign(const TAssignableComponent& source) {
  if (&source != this) HexToComponent(ComponentToHex(&source), this);
}
