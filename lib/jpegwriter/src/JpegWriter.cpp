/*
 * Encodes an image by calling a function looked up in the encoder library, then copies the result
 * into a QByteArray.
 */
#include "jpegwriter/JpegWriter.h"

#include "JpegModule.h"

#include <viewhost/OnDemand.h>

namespace jpegwriter {

Encoded encode444(const QImage &input, int quality)
{
    // Looked up once, on the first call; a failed lookup is kept too, so later calls fail the same
    // way.
    static JpegEncodeFunction *const encode =
        viewhost::resolveOnDemandAs<JpegEncodeFunction>(kJpegLibrary, kJpegEncodeSymbol);
    if (!encode)
        return {{}, QStringLiteral("the JPEG encoder could not be loaded")};
    const QImage image = input.format() == QImage::Format_RGB888
                             ? input
                             : input.convertToFormat(QImage::Format_RGB888);
    unsigned char *output = nullptr;
    std::size_t outputSize = 0;
    void (*release)(void *) = nullptr;
    char message[kJpegMessageSize] = {};
    if (!encode(image.constBits(), image.width(), image.height(),
                std::size_t(image.bytesPerLine()), quality, &output, &outputSize, &release,
                message))
        return {{}, QString::fromLatin1(message)};
    // QByteArray makes its own copy, so the encoder's buffer can be released right after.
    Encoded encoded{QByteArray(reinterpret_cast<const char *>(output), qsizetype(outputSize)), {}};
    release(output);
    return encoded;
}

} // namespace jpegwriter
