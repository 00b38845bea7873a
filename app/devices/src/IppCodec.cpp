/*
 * Converts between IPP's binary layout and Qt types. The write functions append a tag, a
 * length-prefixed name and a length-prefixed value to a request buffer; parseIppReply() walks the
 * same layout in a reply and collects the values by attribute name, which statusMessage() and
 * jobId() then read. Lengths are two bytes and numbers big-endian throughout. The one piece of
 * shared state is the atomic request id counter.
 */
#include "devices/IppCodec.h"

#include <shell/Errors.h>

#include <QStringDecoder>

#include <atomic>

namespace devices {

namespace {
// Any positive start below 2^31 is valid; 1 keeps captured traffic easy to read.
std::atomic<qint32> g_nextRequestId{1};

// char may be signed, so 0xFF would otherwise enter the length arithmetic as -1.
quint8 byteAt(const QByteArray &bytes, qsizetype i)
{
    return static_cast<quint8>(bytes[i]);
}

// Checks before writing, since a longer field would have its length cut to 16 bits and the printer
// would misread everything after it.
void appendField(QByteArray &buffer, const QByteArray &field, const char *what)
{
    if (field.size() > ipp::kMaxFieldLength)
        throw shell::IppRequestException(
            QStringLiteral("The %1 is too long to send to a printer (%2 bytes)")
                .arg(QLatin1String(what))
                .arg(field.size()));
    buffer += bigEndian16(int(field.size()));
    buffer += field;
}
} // namespace

std::optional<QString> IppReply::statusMessage() const
{
    const auto it = attributes.constFind(QStringLiteral("status-message"));
    if (it == attributes.constEnd() || it->isEmpty())
        return std::nullopt;
    const QString *text = std::get_if<QString>(&it->first());
    if (!text || text->isEmpty())
        return std::nullopt;
    return *text;
}

// Takes the first value only, and only if it was decoded as a number.
std::optional<qint64> IppReply::jobId() const
{
    const auto it = attributes.constFind(QStringLiteral("job-id"));
    if (it == attributes.constEnd() || it->isEmpty())
        return std::nullopt;
    if (const qint64 *id = std::get_if<qint64>(&it->first()))
        return *id;
    return std::nullopt;
}

// Returns the value before the increment, so the first id is 1; concurrent callers get different
// ids.
qint32 nextIppRequestId()
{
    return g_nextRequestId.fetch_add(1);
}

// Keeps the low 16 bits: 300 (0x012C) becomes 01 2C.
QByteArray bigEndian16(int value)
{
    QByteArray out(2, '\0');
    out[0] = char((value >> 8) & 0xFF);
    out[1] = char(value & 0xFF);
    return out;
}

// Negative values come out in two's complement: -2 becomes FF FF FF FE, which decodeIppValue()
// turns back into -2.
QByteArray bigEndian32(qint64 value)
{
    const auto v = static_cast<quint32>(value);
    QByteArray out(4, '\0');
    out[0] = char((v >> 24) & 0xFF);
    out[1] = char((v >> 16) & 0xFF);
    out[2] = char((v >> 8) & 0xFF);
    out[3] = char(v & 0xFF);
    return out;
}

void writeTextAttribute(QByteArray &buffer, quint8 tag, const QString &name, const QString &value)
{
    // Built separately so that a field that is too long throws without leaving half an attribute
    // in buffer.
    QByteArray attribute;
    attribute += char(tag);
    appendField(attribute, name.toUtf8(), "attribute name");
    appendField(attribute, value.toUtf8(), "value of an attribute");
    buffer += attribute;
}

void writeJobIdAttribute(QByteArray &buffer, qint64 jobId)
{
    buffer += char(ipp::kInteger);
    // The lengths here and in writeLastDocumentAttribute() are written by hand and must match the
    // bytes that follow: 6 for the name, 4 for the value.
    buffer += bigEndian16(6);
    buffer += "job-id";
    buffer += bigEndian16(4);
    buffer += bigEndian32(jobId);
}

void writeLastDocumentAttribute(QByteArray &buffer, bool last)
{
    buffer += char(ipp::kBoolean);
    buffer += bigEndian16(13);
    buffer += "last-document";
    buffer += bigEndian16(1);
    buffer += char(last ? 0x01 : 0x00);
}

std::optional<QString> decodeStrictUtf8(const QByteArray &bytes)
{
    // A leading byte-order mark is kept as a character, as any other code point.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // The decoding happens in this conversion to QString, so hasError() means something only
    // afterwards.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Tags other than integer and enum are tried as text, so a boolean arrives as a one-character
// string. Bytes that aren't valid UTF-8 give monostate, and an empty integer gives 0.
IppValue decodeIppValue(quint8 tag, const QByteArray &bytes)
{
    if (tag == ipp::kInteger || tag == ipp::kEnum) {
        // Unsigned big-endian of any length (wrapping past 64 bits); a 4-byte value is signed.
        quint64 value = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            value = (value << 8) | byteAt(bytes, i);
        if (bytes.size() == 4 && (byteAt(bytes, 0) & 0x80))
            return qint64(value) - (qint64(1) << 32);
        return qint64(value);
    }
    if (std::optional<QString> text = decodeStrictUtf8(bytes))
        return *text;
    return std::monostate{};
}

// A reply that breaks off after the header yields the attributes read so far; only a short header
// or a name with invalid UTF-8 throws. Groups aren't kept apart: values of the same name from
// several groups end up in one list.
IppReply parseIppReply(const QByteArray &bytes)
{
    const qsizetype length = bytes.size();
    if (length < 8)
        throw shell::IppRequestException(
            QStringLiteral("Response too short to be a valid IPP reply"));

    IppReply reply;
    // Bytes 04 06 give 1030, which formatIppStatus() shows as 0x406.
    reply.statusCode = byteAt(bytes, 2) * 256 + byteAt(bytes, 3);

    qsizetype p = 8;
    QString currentName;
    bool haveName = false;
    while (p < length) {
        const quint8 tag = byteAt(bytes, p);
        // Must be tested before the delimiter check, whose range includes the end tag.
        if (tag == ipp::kEndOfAttributesTag)
            break;
        if (tag <= ipp::kLastDelimiterTag) {
            ++p;
            haveName = false;
            continue;
        }
        if (p + 3 > length)
            break;
        // With the tag at 9 and a name length of 6, the name ends at 18, the value length is at 18
        // and 19, and a 4-byte value spans 20 to 23, leaving p at 24.
        const qsizetype nameLength = byteAt(bytes, p + 1) * 256 + byteAt(bytes, p + 2);
        const qsizetype nameEnd = p + 3 + nameLength;
        if (nameEnd > length)
            break;
        const std::optional<QString> name = decodeStrictUtf8(bytes.mid(p + 3, nameLength));
        if (!name)
            throw shell::IppRequestException(
                QStringLiteral("Invalid UTF-8 in an attribute name at byte %1").arg(p + 3));
        if (nameEnd + 2 > length)
            break;
        const qsizetype valueLength = byteAt(bytes, nameEnd) * 256 + byteAt(bytes, nameEnd + 1);
        const qsizetype valueStart = nameEnd + 2;
        p = valueStart + valueLength;
        if (p > length)
            break;
        // An empty name marks a further value of the previous attribute. Right after a delimiter
        // there is no such attribute, and the value is dropped.
        if (!name->isEmpty()) {
            currentName = *name;
            haveName = true;
        }
        if (haveName)
            reply.attributes[currentName].append(
                decodeIppValue(tag, bytes.mid(valueStart, valueLength)));
    }
    return reply;
}

QString formatIppStatus(int statusCode)
{
    return QStringLiteral("0x") + QString::number(statusCode, 16);
}

} // namespace devices
