// Asynchronous buffer saves and loads in groups (private to the buffer builtins and their tests).
#pragma once
#include <cstdint>

struct CInstance;
struct RValue;

void F_BufferSaveAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferLoadAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferAsyncGroupBegin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferAsyncGroupEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferAsyncGroupOption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Forgets the open group, its options and the entries not yet started (a new game, or a test).
void BufferAsync_Reset();
