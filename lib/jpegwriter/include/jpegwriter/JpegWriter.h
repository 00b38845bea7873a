#pragma once

// Writing JPEG files with every chroma component at full resolution (4:4:4), through
// libjpeg-turbo; Qt's own writer always subsamples to 4:2:0, which smears thin print. The
// encoder library is loaded when the first file is written.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace jpegwriter {

struct Encoded
{
    QByteArray bytes; // the file; empty on failure
    QString error;    // why it failed: the encoder's message, or that it could not be loaded
};

// Encodes the image (converted to 24-bit RGB first when it is not) at the quality (1..100).
Encoded encode444(const QImage &image, int quality);

} // namespace jpegwriter
