// The machine identifier the runtime hands out (the secure map key, os_get_info's "udid").
#pragma once

// The text given when the machine has no identifier.
constexpr const char* PLATFORM_DEVICE_ID_UNKNOWN = "NOT YET SUPPORTED";

// A new block (MemoryManager_Free): 40 lower-case hexadecimal digits derived from the system's
// machine id (/etc/machine-id, else /var/lib/dbus/machine-id), or PLATFORM_DEVICE_ID_UNKNOWN.
// Never empty.
char* Platform_GetDeviceId();
// The same from the first of these files that holds an identifier; an empty or unreadable file
// counts as absent.
char* Platform_GetDeviceIdFrom(const char* const* paths, int count);
