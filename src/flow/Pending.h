// What the interpreter calls of groups of commands that are built apart from
// it: each declared in its own header, included here.
#pragma once

#include "flow/HeroCmds.h"
#include "flow/ParamTable.h"
#include "flow/StatusOps.h"
