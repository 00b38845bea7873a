#pragma once

// The binary IPP/1.1 encoding: the few requests the program sends and a reader for the
// printers' replies. All integers on the wire are big-endian.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace devices {

namespace ipp {
// Operation ids.
inline constexpr quint16 kPrintJob = 0x0002;
inline constexpr quint16 kCreateJob = 0x0005;
inline constexpr quint16 kSendDocument = 0x0006;
inline constexpr quint16 kGetPrinterAttributes = 0x000B;

// Delimiter tags.
inline constexpr quint8 kOperationAttributesTag = 0x01;
inline constexpr quint8 kEndOfAttributesTag = 0x03;
inline constexpr quint8 kLastDelimiterTag = 0x0F;

// Value tags.
inline constexpr quint8 kInteger = 0x21;
inline constexpr quint8 kBoolean = 0x22;
inline constexpr quint8 kEnum = 0x23;
inline constexpr quint8 kNameWithoutLanguage = 0x42;
inline constexpr quint8 kUri = 0x45;
inline constexpr quint8 kCharset = 0x47;
inline constexpr quint8 kNaturalLanguage = 0x48;
inline constexpr quint8 kMimeMediaType = 0x49;

// The largest name or value two length bytes can announce.
inline constexpr int kMaxFieldLength = 0xFFFF;

// Statuses below this are successful.
inline constexpr int kFirstErrorStatus = 0x0100;
} // namespace ipp

// One value of a reply: an integer (integer and enum tags), a text (every other tag), or empty
// when the bytes were not valid UTF-8.
using IppValue = std::variant<std::monostate, qint64, QString>;

struct IppReply
{
    int statusCode = 0;
    // Every group's attributes in one map; a name seen again adds to the same list.
    QHash<QString, QList<IppValue>> attributes;

    // The first value of "status-message" when it is a non-empty text.
    std::optional<QString> statusMessage() const;
    // The first value of "job-id" when it is an integer.
    std::optional<qint64> jobId() const;
    bool isSuccessful() const { return statusCode < ipp::kFirstErrorStatus; }
};

// The process-wide request counter: its value, then it moves on by one.
qint32 nextIppRequestId();

QByteArray bigEndian16(int value);
QByteArray bigEndian32(qint64 value);

// One attribute with a UTF-8 value. Throws shell::IppRequestException when the name or the value is
// longer than two length bytes can say.
void writeTextAttribute(QByteArray &buffer, quint8 tag, const QString &name, const QString &value);
void writeJobIdAttribute(QByteArray &buffer, qint64 jobId);
void writeLastDocumentAttribute(QByteArray &buffer, bool last);

// Throws shell::IppRequestException for fewer than eight bytes or an attribute name that is not
// valid UTF-8; an attribute cut short by the end of the data ends the reading quietly.
IppReply parseIppReply(const QByteArray &bytes);
IppValue decodeIppValue(quint8 tag, const QByteArray &bytes);

// "0x" and the code in lower-case hexadecimal without leading zeros.
QString formatIppStatus(int statusCode);

// UTF-8 text, or nothing when the bytes are not valid UTF-8.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes);

} // namespace devices
