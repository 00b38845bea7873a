// libbrindle_jpeg.so: libjpeg's compressor behind the seam's one function.
#include "JpegModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

// The encoder's message is formatted straight into the caller's buffer, and libjpeg may write up
// to JMSG_LENGTH_MAX bytes there.
static_assert(jpegwriter::kJpegMessageSize >= JMSG_LENGTH_MAX);

namespace {

struct Failure
{
};

// The encoder's errors end the call (libjpeg must not return from its error handler).
[[noreturn]] void failEncoding(j_common_ptr)
{
    throw Failure{};
}

void releaseOutput(void *output) { std::free(output); }

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by its plain name.
extern "C" __attribute__((visibility("default"))) bool
brindle_jpeg_encode444(const unsigned char *rgb, int width, int height, std::size_t stride,
                       int quality, unsigned char **out, std::size_t *outSize,
                       void (**release)(void *), char *message)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    // Set before the compressor is created, because creation can already report an error.
    errors.error_exit = failEncoding;
    unsigned char *output = nullptr;
    unsigned long outputSize = 0;
    try {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &output, &outputSize);
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        // For RGB input the defaults give the first component factors of 2 and the chroma ones 1,
        // which is 4:2:0. Equal factors keep chroma at full size; this must come after the
        // defaults and before compression starts.
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // jpeg_write_scanlines advances next_scanline. Rows may be padded: 5 pixels take 15
            // bytes, but the stride can be 16.
            JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t(info.next_scanline) * stride);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    } catch (const Failure &) {
        (*info.err->format_message)(reinterpret_cast<j_common_ptr>(&info), message);
        jpeg_destroy_compress(&info);
        std::free(output);
        return false;
    }
    // This frees the compressor's own memory but not the output buffer, which passes to the
    // caller.
    jpeg_destroy_compress(&info);
    *out = output;
    *outSize = std::size_t(outputSize);
    *release = &releaseOutput;
    return true;
}
