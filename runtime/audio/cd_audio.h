// The CD builtins and MCI_command over media-control command strings.
#pragma once

// Sends one command; the reply (at most size - 1 bytes) goes into reply. Non-zero on failure.
typedef int (*MciSendFunc)(const char* command, char* reply, int size);
// null restores the default, which has no media control: every command fails with an empty reply.
void CD_SetMciSender(MciSendFunc send);
// Registers cd_init ... cd_close_door and MCI_command in their fixed order.
void CD_RegisterFunctions();
