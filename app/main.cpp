/*
 * Runner_Main gets the arguments and Game_LinkCode; its result is the exit status.
 */
#include "core/runner.h"
#include "game_link.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv, Game_LinkCode); }
