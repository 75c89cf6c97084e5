#include "app/AppHooks.h"

tAppHooks AppHooks;
