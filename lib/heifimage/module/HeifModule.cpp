// libbrindle_heif.so: libheif behind the seam's table of functions.
#include "HeifModule.h"

#include <libheif/heif.h>

#include <memory>

namespace {

// Owns the libheif context and image handle for one call and releases the handle before the
// context. It is passed by reference, since a copy would release both again.
struct Context
{
    heif_context *ctx = heif_context_alloc();
    heif_image_handle *handle = nullptr;
    ~Context()
    {
        if (handle)
            heif_image_handle_release(handle);
        heif_context_free(ctx);
    }
};

// The primary image's handle; its size is after the container's rotation and mirroring.
bool openPrimary(const char *data, std::size_t size, Context &heif)
{
    if (!heif.ctx)
        return false;
    // libheif keeps reading from data instead of copying it, so the buffer must outlive the
    // Context. Both callers hold it for the whole call.
    if (heif_context_read_from_memory_without_copy(heif.ctx, data, size, nullptr).code !=
        heif_error_Ok)
        return false;
    return heif_context_get_primary_image_handle(heif.ctx, &heif.handle).code == heif_error_Ok;
}

bool isSupported(const unsigned char *data, int size)
{
    return heif_check_filetype(data, size) == heif_filetype_yes_supported;
}

// Reads the container without decoding pixels. On failure width and height are left as they were.
bool primarySize(const char *data, std::size_t size, int *width, int *height)
{
    Context heif;
    if (!openPrimary(data, size, heif))
        return false;
    *width = heif_image_handle_get_width(heif.handle);
    *height = heif_image_handle_get_height(heif.handle);
    return true;
}

bool decodePrimary(const char *data, std::size_t size, qint64 maxPixels, QImage *out)
{
    Context heif;
    if (!openPrimary(data, size, heif))
        return false;
    const int w = heif_image_handle_get_width(heif.handle);
    const int h = heif_image_handle_get_height(heif.handle);
    // Multiplied as 64-bit: 50000 x 50000 is 2,500,000,000, which overflows a 32-bit int. The
    // check comes before the decode, so an oversized image costs no pixel memory.
    if (w <= 0 || h <= 0 || qint64(w) * qint64(h) > maxPixels)
        return false;
    heif_image *image = nullptr;
    // The container's transformations (irot, imir) are applied by default; they, not the EXIF
    // block, give a HEIF image its orientation.
    if (heif_decode_image(heif.handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return false;
    // From here on every return releases the decoded image.
    std::unique_ptr<heif_image, void (*)(const heif_image *)> owned(image, heif_image_release);
    // Rows may be padded, so the stride comes from libheif and not from width * 4. The QImage
    // built on the plane only borrows its memory; the copy() detaches the result before owned
    // frees the plane.
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return false;
    *out = QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
    // The copy is null when its memory cannot be allocated, which counts as failure.
    return !out->isNull();
}

// The entries are matched by position, so their order must follow the fields of HeifFunctions.
constexpr heifimage::HeifFunctions kFunctions{&isSupported, &primarySize, &decodePrimary};

} // namespace

// C linkage keeps the symbol name unmangled, so it matches kHeifFunctionsSymbol when looked up at
// run time; default visibility keeps it exported. The table is static, so callers must not free
// it.
extern "C" __attribute__((visibility("default"))) const heifimage::HeifFunctions *
brindle_heif_functions()
{
    return &kFunctions;
}
