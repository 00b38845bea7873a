#pragma once

// The primary OCR engine: the backend function "runCloudVisionOcr" reads one page image.

#include "intake/ocr/OcrRecords.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>

namespace intake {

// Calls one backend function with its argument object and gives the function's "result" value
// (null when absent). Failures (not signed in, a non-200 status, network errors) are thrown.
// In the app this is the cloud function client of the shared sign-in.
using CloudFunctionCall =
    std::function<QCoro::Task<nlohmann::ordered_json>(QString name, nlohmann::ordered_json args)>;

// A reply of the wrong shape: the engine pair falls back to the local program on it.
class CloudOcrReplyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CloudOcrEngine
{
public:
    explicit CloudOcrEngine(CloudFunctionCall call);

    static QString functionName() { return QStringLiteral("runCloudVisionOcr"); }

    // Throws what the call throws, and CloudOcrReplyError for a reply that is not an object or
    // whose texts and coordinates have the wrong JSON type.
    QCoro::Task<OcrPageResult> recognise(QByteArray imageBytes);

private:
    CloudFunctionCall m_call;
};

// The request object for one image: {"imageBase64": standard padded Base64}.
nlohmann::ordered_json cloudOcrRequest(const QByteArray &imageBytes);

// Reads the function's reply; throws CloudOcrReplyError on the wrong shape.
OcrPageResult parseCloudOcrReply(const nlohmann::ordered_json &reply);

// Word or line boxes: a value that is not a list gives none, elements that are not objects are
// skipped, missing or null fields read as "" and 0.
QList<OcrTextBox> parseCloudOcrBoxes(const nlohmann::ordered_json &value);

} // namespace intake
