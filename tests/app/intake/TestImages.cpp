/*
 * Builds image and PDF files in memory as input for decoder and rasteriser tests. Pictures go
 * through Qt's writer or libheif into a byte array, and the orientation tag and the empty PDF are
 * assembled by hand where byte positions matter. The functions share no state, and each returns a
 * complete file.
 */
#include "TestImages.h"

#include <QBuffer>
#include <QTransform>

#include <libheif/heif.h>

#include <stdexcept>
#include <string>

QByteArray encodeImage(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray jpegWithOrientation6(const QImage &upright)
{
    // Stored turned a quarter counter-clockwise; orientation 6 turns it back clockwise.
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    QByteArray jpeg = encodeImage(stored, "jpeg", 92);
    // APP1 "Exif": a little-endian TIFF header and one IFD entry, Orientation (0x0112) SHORT 6.
    const unsigned char exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0x00, 0x00, // marker, length 34, id
        'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,             // TIFF header, IFD at 8
        0x01, 0x00,                                                 // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, // orientation
        0x00, 0x00, 0x00, 0x00};                                                // no next IFD
    // Offset 2 is just behind the two-byte start marker. The segment is 36 bytes long: the
    // marker's 2 plus the 34 that the length field states, which counts itself.
    jpeg.insert(2, reinterpret_cast<const char *>(exif), int(sizeof exif));
    return jpeg;
}

namespace {
// libheif's write callback: userdata is the QByteArray passed to heif_context_write, and each call
// appends to it.
heif_error writeToBuffer(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    heif_error ok{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    return ok;
}
} // namespace

QByteArray encodeHeic(const QImage &source)
{
    // Three bytes per pixel, matching the interleaved RGB plane filled below.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_context *ctx = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code !=
        heif_error_Ok) {
        // No encoder was obtained at this point, so the context is what has to be freed before
        // throwing.
        heif_context_free(ctx);
        throw std::runtime_error("libheif has no HEVC encoder");
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image *image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because the two row lengths can differ: QImage pads rows to four bytes, so
    // 30 pixels take 92 bytes instead of 90.
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width() * 3));
    heif_context_encode_image(ctx, image, encoder, nullptr, nullptr);
    heif_encoder_release(encoder);
    heif_image_release(image);
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = writeToBuffer;
    heif_context_write(ctx, &writer, &bytes);
    heif_context_free(ctx);
    return bytes;
}

QByteArray pdfWithoutPages()
{
    const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [] /Count 0 >>"};
    std::string pdf = "%PDF-1.4\n";
    std::string xref = "xref\n0 3\n0000000000 65535 f \n";
    for (int i = 0; i < 2; ++i) {
        char line[32];
        // Taken before the object is appended, so the size so far is the object's offset: 9 for
        // the first, right after the header line. Every entry is exactly 20 bytes long.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
        xref += line;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The position where the cross-reference table will start, which startxref must repeat.
    const std::size_t at = pdf.size();
    pdf +=
        xref + "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return QByteArray::fromStdString(pdf);
}
