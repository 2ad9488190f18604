// The hand-over log's row lives with the records index that keeps it.
#pragma once

#include "records/handover_row.h"
