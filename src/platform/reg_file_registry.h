// The settings file backend under the name the Qt shell's window includes;
// the backend itself is settings/linux/reg_file_registry.h.
#pragma once

#include "settings/linux/reg_file_registry.h"
