#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace googleapis {

// A multipart/related body: the JSON metadata, then the media.
struct MultipartBody
{
    QByteArray contentType; // "multipart/related; boundary=..."
    QByteArray body;
};

// The boundary is random and checked against the media, so no content can end a part early.
MultipartBody buildMultipartRelated(const QJsonObject &metadata, const QByteArray &media,
                                    const QByteArray &mediaType);

} // namespace googleapis
