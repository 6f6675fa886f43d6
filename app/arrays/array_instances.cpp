// The one place where the array templates are instantiated, once per host type.
#include "arrays/array_templates.h"

#define KX_INSTANTIATE_ARRAY(T)       \
  template class TCustomArrayNewT<T>; \
  template class TArrayNew<T>;        \
  template class TArrayNewAccessor<T>; \
  template class TArrayShift<T>;
KX_FOR_EACH_HOST_TYPE(KX_INSTANTIATE_ARRAY)
