#include "signals/routines/list_outputs.h"
