// The case tables, generated from Unicode's data by unicode_case_table.py.
#include "library/unicode_case.h"

#include "library/unicode_case_table.inc"
