// The lobby list models' shared signal lives in this file's meta-object code.
#include "desktop/lobby/list_table_model.h"
