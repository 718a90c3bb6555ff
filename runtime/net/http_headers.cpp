#include "net/http_headers.h"

#include <cstring>

void HttpReq_ParseHeaders(const char* text, size_t length, HttpHeaderSink sink, void* context) {
    if (!text || !sink) return;
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        const char* line = text + start;
        size_t lineLength = end - start;
        // The first ": " inside this line only: the search never crosses into the next line.
        for (size_t i = 0; i + 1 < lineLength; ++i) {
            if (line[i] == ':' && line[i + 1] == ' ') {
                sink(context, line, i, line + i + 2, lineLength - i - 2);
                break;
            }
        }
        start = end + 1;
    }
}
