/*
 * Holds the shared set state and gives SetTables a default function for each call, so a call made
 * before start-up fills it meets no null pointer.
 */
#include "roaddb/set_tables.h"

namespace kv {

int32_t CurrentSet = 0;
int32_t CurrentImage = 0;
int32_t RebuildDistanceFlag = 0;
int32_t AllSetsFlag = 0;
SetLookupResultValues SetLookupResults;

SetTableCalls SetTables = {
    [](int32_t, int32_t) { return 1; },
    [](int32_t, int32_t) { return 1; },
    [](double, int32_t, int32_t) { return 0; },
    [](int32_t, int32_t) { return 1; },
    []() { return int32_t(0); },
    [](int32_t, int, int32_t, int) { return 1; },
};

}  // namespace kv
