// Inside the HTTP layer, shared with its tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The URL as it is requested: canonical, without a password, and https when it names port 443.
// Empty (with the reason in error) when the text is no URL.
std::string HttpReq_RequestedUrl(const char* url, std::string* error);

// The room kept for the next large request body: its capacity now (0 when none is kept), and how
// many bodies were copied into it rather than into fresh memory since the process began.
struct HttpKeptBody {
    size_t room;
    int64_t takes;
};
HttpKeptBody HttpReq_KeptBody();
// Gives the kept room back, so that what follows starts with none.
void HttpReq_DropKeptBody();
