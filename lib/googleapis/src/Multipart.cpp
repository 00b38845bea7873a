/*
 * Builds a multipart/related body with a JSON metadata part followed by a media part, and the
 * content type that names its boundary.
 */
#include "googleapis/Multipart.h"

#include <QJsonDocument>
#include <QUuid>

namespace googleapis {

MultipartBody buildMultipartRelated(const QJsonObject &metadata, const QByteArray &media,
                                    const QByteArray &mediaType)
{
    QByteArray boundary;
    // A boundary found inside the media would end that part early, so a new one is drawn until it
    // is absent.
    do {
        boundary = "part_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    } while (media.contains(boundary));

    QByteArray body;
    body.reserve(media.size() + 512);
    body += "--" + boundary + "\r\n";
    body += "Content-Type: application/json; charset=UTF-8\r\n\r\n";
    body += QJsonDocument(metadata).toJson(QJsonDocument::Compact);
    // The line break before a delimiter belongs to the delimiter, not to the part.
    body += "\r\n--" + boundary + "\r\n";
    body += "Content-Type: " + mediaType + "\r\n";
    body += "Content-Length: " + QByteArray::number(media.size()) + "\r\n\r\n";
    body += media;
    body += "\r\n--" + boundary + "--\r\n";
    return MultipartBody{"multipart/related; boundary=" + boundary, body};
}

} // namespace googleapis
