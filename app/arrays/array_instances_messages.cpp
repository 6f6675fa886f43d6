/*
 * Instantiates the array templates for each message host type.
 */
#include "arrays/array_instances.h"

KX_FOR_EACH_MESSAGE_HOST_TYPE(KX_INSTANTIATE_ARRAY)
