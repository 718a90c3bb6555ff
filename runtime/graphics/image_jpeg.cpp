// JPEG decoding with libjpeg from a block in memory.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "graphics/image_codecs.h"

namespace {
constexpr JDIMENSION MAX_SIDE = 16384;
// Progressive files may carry any number of scans, each a pass over the whole picture: past this
// many the file is refused rather than decoded for minutes.
constexpr int MAX_SCANS = 500;

// libjpeg's default error handler ends the process; this one returns to the decoder.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void OnError(j_common_ptr cinfo) {
    ErrorManager* e = (ErrorManager*)cinfo->err;
    longjmp(e->jump, 1);
}

void OnMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    Console_Debug("JPEG: %s\n", text);
}

void OnProgress(j_common_ptr cinfo) {
    j_decompress_ptr d = (j_decompress_ptr)cinfo;
    if (cinfo->is_decompressor && d->input_scan_number > MAX_SCANS) {
        ErrorManager* e = (ErrorManager*)cinfo->err;
        longjmp(e->jump, 1);
    }
}

// The source manager over the block: a refill past the end supplies an end-of-image marker so the
// decoder finishes what it has instead of waiting for more.
const JOCTET kEndOfImage[2] = {0xff, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
    // Marks the data as used up (client_data points at the flag).
    *(bool*)cinfo->client_data = true;
    cinfo->src->next_input_byte = kEndOfImage;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}
void SkipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    if ((size_t)count > src->bytes_in_buffer) {
        FillInput(cinfo);
        return;
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= (size_t)count;
}
void TermSource(j_decompress_ptr) {}
}  // namespace

uint32_t* Image_DecodeJPEG(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = -1;
    if (!data || size < 4) return nullptr;
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    jpeg_progress_mgr progress;
    progress.progress_monitor = OnProgress;
    jpeg_source_mgr source;
    bool exhausted = false;
    uint32_t* volatile pixels = nullptr;
    JSAMPLE* volatile row = nullptr;
    if (setjmp(errors.jump)) {
        free(pixels);
        free(row);
        jpeg_destroy_decompress(&cinfo);
        Console_Debug("JPEG: the image could not be decoded\n");
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.client_data = &exhausted;
    cinfo.progress = &progress;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInput;
    source.skip_input_data = SkipInput;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    source.next_input_byte = data;
    source.bytes_in_buffer = size;
    cinfo.src = &source;
    // Table-only streams may precede the picture; once the data is used up the end marker the
    // source supplies would repeat for ever, so the search stops there.
    int header;
    do header = jpeg_read_header(&cinfo, FALSE);
    while (header == JPEG_HEADER_TABLES_ONLY && !exhausted);
    if (header != JPEG_HEADER_OK || cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > MAX_SIDE || cinfo.image_height > MAX_SIDE ||
        (int64_t)cinfo.image_width * cinfo.image_height > Image_MaxPixels()) {
        jpeg_destroy_decompress(&cinfo);
        Console_Debug("JPEG: no picture of a usable size\n");
        return nullptr;
    }
    jpeg_start_decompress(&cinfo);
    const int w = (int)cinfo.output_width, h = (int)cinfo.output_height, n = cinfo.output_components;
    if (n != 1 && n != 3 && n != 4) ERREXIT(&cinfo, JERR_BAD_IN_COLORSPACE);
    pixels = (uint32_t*)malloc((size_t)w * h * 4);
    row = (JSAMPLE*)malloc((size_t)w * n);
    if (!pixels || !row) ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row};
        uint32_t y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EMPTY);
        uint32_t* out = pixels + (size_t)y * w;
        for (int x = 0; x < w; ++x) {
            const JSAMPLE* p = row + (size_t)x * n;
            if (n == 1) out[x] = 0xff000000u | (uint32_t)p[0] * 0x010101u;
            else if (n == 3) out[x] = 0xff000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
            else out[x] = (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    free(row);
    *width = w;
    *height = h;
    return pixels;
}
