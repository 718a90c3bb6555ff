// The text and file digest builtins and base64 of texts (md5_string_utf8, sha1_file,
// base64_encode, ...). The platform-service registration calls this.
#pragma once

void InitDigestFunctions();
