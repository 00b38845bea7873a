/*
 * Runs OCR through a remote function that the constructor receives as a callable. recognise()
 * wraps the image bytes in a JSON request, awaits the call and hands the reply to
 * parseCloudOcrReply(), which builds the page result from one text and two lists of boxes. Missing
 * or null texts and numbers read as empty or zero, while one of the wrong type throws
 * CloudOcrReplyError out of recognise().
 */
#include "intake/ocr/CloudOcrEngine.h"

namespace intake {

namespace {

QString stringField(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw CloudOcrReplyError(std::string("Cloud OCR reply: \"") + key + "\" is not a string");
    return QString::fromStdString(it->get<std::string>());
}

double numberField(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return 0;
    if (!it->is_number())
        throw CloudOcrReplyError(std::string("Cloud OCR reply: \"") + key + "\" is not a number");
    return it->get<double>();
}

} // namespace

CloudOcrEngine::CloudOcrEngine(CloudFunctionCall call) : m_call(std::move(call)) {}

nlohmann::ordered_json cloudOcrRequest(const QByteArray &imageBytes)
{
    nlohmann::ordered_json request = nlohmann::ordered_json::object();
    // JSON has no binary type, so the bytes travel as Base64 text, which turns 3 bytes into 4
    // characters.
    request["imageBase64"] = imageBytes.toBase64().toStdString();
    return request;
}

// Lenient about shape, strict about values: anything but an array gives no boxes and an element
// that is not an object is skipped, but a wrongly typed field inside an element throws and ends
// the whole reply.
QList<OcrTextBox> parseCloudOcrBoxes(const nlohmann::ordered_json &value)
{
    QList<OcrTextBox> boxes;
    if (!value.is_array())
        return boxes;
    boxes.reserve(qsizetype(value.size()));
    for (const auto &element : value) {
        if (!element.is_object())
            continue;
        boxes.append({stringField(element, "text"),
                      {numberField(element, "left"), numberField(element, "top"),
                       numberField(element, "width"), numberField(element, "height")}});
    }
    return boxes;
}

OcrPageResult parseCloudOcrReply(const nlohmann::ordered_json &reply)
{
    // A null or non-object reply means the function did not do its work; reading it as an
    // empty page would hide the failure and skip the local fallback.
    if (!reply.is_object())
        throw CloudOcrReplyError("Cloud OCR reply is not an object");
    // Declared outside the lambda, which returns a reference to it for an absent key; a null made
    // inside the lambda would be gone before parseCloudOcrBoxes() reads it.
    const nlohmann::ordered_json none;
    const auto field = [&](const char *key) -> const nlohmann::ordered_json & {
        const auto it = reply.find(key);
        return it == reply.end() ? none : *it;
    };
    return {stringField(reply, "fullText"), parseCloudOcrBoxes(field("blocks")),
            parseCloudOcrBoxes(field("lines"))};
}

QCoro::Task<OcrPageResult> CloudOcrEngine::recognise(QByteArray imageBytes)
{
    // Named locals live in the coroutine frame, so they stay valid across the co_await even if the
    // call takes them by reference.
    const nlohmann::ordered_json request = cloudOcrRequest(imageBytes);
    const QString name = functionName();
    const nlohmann::ordered_json reply = co_await m_call(name, request);
    co_return parseCloudOcrReply(reply);
}

} // namespace intake
