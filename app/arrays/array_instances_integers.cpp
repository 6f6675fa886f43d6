/*
 * Instantiates the array templates for each integer host type.
 */
#include "arrays/array_instances.h"

KX_FOR_EACH_INTEGER_HOST_TYPE(KX_INSTANTIATE_ARRAY)
