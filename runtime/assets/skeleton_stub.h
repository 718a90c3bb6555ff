// Skeletal animation is not available on this platform (no skeleton runtime): skeleton sprites are
// reported as not supported when they are read, skeleton files fall back to the image decoders, and
// the skeleton builtins give their neutral results.
#pragma once

struct CSkeletonSprite;

// A skeleton from a ".json" file: reports "not supported" on the debug console and gives null.
CSkeletonSprite* Skeleton_LoadFromFile(const char* path);

// The skeleton_* builtins and draw_skeleton and its kin.
void InitSkeletonFunctions();
