// The object rules read a definition's statuses under their own names; the
// accessors live beside the record, so every reader maps them alike.
#pragma once

#include "stagedata/CharaFields.h"
