#pragma once

#include "fakegoogle/FakeHttp.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace fakegoogle {

// Holds a request against Google's published API descriptions (discovery documents): the
// method and path must be one a description declares (its media-upload paths included), every
// query parameter one the method or the service declares (with its enumerated values, and
// repeated only where allowed), the required ones present, and every field of a JSON body one
// the request schema declares, with the declared JSON type, at every depth.
class DiscoveryChecker
{
public:
    // Loads the description files; throws std::runtime_error when one cannot be read.
    explicit DiscoveryChecker(const QStringList &descriptionFiles);

    // The problems of one request; empty when it matches a declared method.
    QStringList check(const FakeRequest &request) const;
    // The id of the method ("drive.files.list") a request matched, or "" when none did.
    QString methodIdOf(const FakeRequest &request) const;

private:
    struct Method
    {
        QString id;
        QByteArray httpMethod;
        QString pathPattern; // a regular expression over the encoded path
        int literalLength = 0;
        bool upload = false;
        QJsonObject parameters;
        QString requestRef;
        int document = 0;
    };

    const Method *match(const FakeRequest &request) const;
    void checkValue(const QJsonValue &value, const QJsonObject &schema, int document,
                    const QString &where, QStringList &problems, int depth) const;

    QList<QJsonObject> m_documents;
    QList<Method> m_methods;
};

} // namespace fakegoogle
