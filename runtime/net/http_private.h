// Inside the HTTP layer, shared with its tests.
#pragma once
#include <string>

// The URL as it is requested: canonical, without a password, and https when it names port 443.
// Empty (with the reason in error) when the text is no URL.
std::string HttpReq_RequestedUrl(const char* url, std::string* error);
