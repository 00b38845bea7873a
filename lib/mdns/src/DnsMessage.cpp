/*
 * Converts DNS messages to and from their wire bytes, and compares names and records. Encoding
 * sends the whole message through one Writer, whose buffer and table of name offsets are shared by
 * all sections, so a later name can point back to an earlier one. Parsing moves one Reader through
 * the header, the questions and the three record sections in wire order. Its error flag stays set
 * once a read fails, so several fields can be read before a single check.
 */
#include "mdns/DnsMessage.h"

#include <QHash>
#include <QHostAddress>

namespace mdns {

namespace {

// High byte first, as DNS requires: 0x8400 is written as 84 00.
void put16(QByteArray &out, quint16 v)
{
    out += char(v >> 8);
    out += char(v & 0xFF);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xFFFF));
}

class Writer
{
public:
    QByteArray out;

    // Writes labels until the rest of the name is already in the message, then ends with a
    // two-byte pointer to it. With "a.local" at offset 12, "local" starts at 14, so "b.local"
    // becomes the label "b" and the pointer C0 0E.
    void name(const DnsName &name)
    {
        for (qsizetype i = 0; i < name.labels.size(); ++i) {
            const DnsName suffix(name.labels.mid(i));
            const QString key = suffix.key();
            if (auto it = m_offsets.constFind(key); it != m_offsets.cend()) {
                put16(out, quint16(0xC000 | *it));
                return;
            }
            // A pointer has 14 bits for its offset, so suffixes further on are not remembered.
            if (out.size() < 0x3FFF)
                m_offsets.insert(key, quint16(out.size()));
            // The top two bits of a length byte mark a pointer, so a label can't be longer than 63
            // bytes.
            QByteArray label = name.labels[i].toUtf8().left(kMaxLabelLength);
            out += char(label.size());
            out += label;
        }
        out += char(0);
    }

    void record(const DnsRecord &r)
    {
        name(r.name);
        put16(out, r.type);
        put16(out, quint16((r.cacheFlush ? 0x8000 : 0) | r.recordClass));
        put32(out, r.ttl);
        // The data length is unknown until compression has run, so two zero bytes hold its place
        // and are overwritten at the end.
        const qsizetype lengthAt = out.size();
        put16(out, 0);
        const qsizetype start = out.size();
        switch (r.type) {
        case PTR:
            name(r.target);
            break;
        case SRV:
            put16(out, r.priority);
            put16(out, r.weight);
            put16(out, r.port);
            name(r.target);
            break;
        case A:
            put32(out, r.ipv4);
            break;
        case TXT:
            for (const QByteArray &s : r.txt) {
                // A character-string has a one-byte length, so at most 255 bytes of it are
                // written.
                const QByteArray part = s.left(255);
                out += char(part.size());
                out += part;
            }
            if (r.txt.isEmpty())
                out += char(0); // an empty TXT record still holds one empty string
            break;
        default:
            out += r.rawData;
        }
        const qsizetype length = out.size() - start;
        out[lengthAt] = char((length >> 8) & 0xFF);
        out[lengthAt + 1] = char(length & 0xFF);
    }

private:
    QHash<QString, quint16> m_offsets;
};

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_data(bytes) {}

    bool ok() const { return m_ok; }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }

    quint8 u8()
    {
        if (!need(1))
            return 0;
        return quint8(m_data[m_pos++]);
    }
    quint16 u16()
    {
        if (!need(2))
            return 0;
        const quint16 v = quint16((quint8(m_data[m_pos]) << 8) | quint8(m_data[m_pos + 1]));
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        const quint32 high = u16();
        return (high << 16) | u16();
    }
    QByteArray bytes(qsizetype n)
    {
        if (!need(n))
            return {};
        QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    void skip(qsizetype n)
    {
        if (need(n))
            m_pos += n;
    }

    // A name at the current position, following compression pointers. Each pointer must point
    // before the label that holds it, so a chain can never loop.
    DnsName name()
    {
        DnsName result;
        qsizetype pos = m_pos;
        // Where reading goes on after the name: just behind the first pointer, however many jumps
        // follow. A pointer at 30 leaves the position at 32.
        qsizetype resumeAt = -1;
        // Starts at 1 for the closing zero byte. Pointers are not counted, so the limit applies to
        // the expanded name: "a.local" comes to 1 + 2 + 6 = 9.
        int wireLength = 1;
        while (true) {
            if (pos >= m_data.size())
                return fail();
            const quint8 length = quint8(m_data[pos]);
            if (length == 0) {
                ++pos;
                break;
            }
            if ((length & 0xC0) == 0xC0) {
                if (pos + 1 >= m_data.size())
                    return fail();
                const qsizetype target = ((length & 0x3F) << 8) | quint8(m_data[pos + 1]);
                if (target >= pos)
                    return fail();
                if (resumeAt < 0)
                    resumeAt = pos + 2;
                pos = target;
                continue;
            }
            if ((length & 0xC0) != 0)
                return fail(); // the extended label types are not in use
            if (pos + 1 + length > m_data.size())
                return fail();
            wireLength += length + 1;
            // This also ends a walk in which a pointer leads back to labels that run into the same
            // pointer again, since each round adds at least two bytes.
            if (wireLength > kMaxNameLength)
                return fail();
            result.labels.append(QString::fromUtf8(m_data.constData() + pos + 1, length));
            pos += 1 + length;
        }
        m_pos = resumeAt >= 0 ? resumeAt : pos;
        return result;
    }

    void failHere() { m_ok = false; }

private:
    // A failed check leaves the position alone and makes each later one fail too.
    bool need(qsizetype n)
    {
        if (!m_ok || n < 0 || remaining() < n) {
            m_ok = false;
            return false;
        }
        return true;
    }
    DnsName fail()
    {
        m_ok = false;
        return {};
    }

    // Only a reference, so the bytes must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool readRecord(Reader &in, DnsRecord &r)
{
    r.name = in.name();
    r.type = in.u16();
    const quint16 classField = in.u16();
    r.cacheFlush = (classField & 0x8000) != 0;
    r.recordClass = classField & 0x7FFF;
    r.ttl = in.u32();
    const quint16 length = in.u16();
    if (!in.ok() || in.remaining() < length)
        return false;
    // A compressed name may be read from elsewhere in the message, but the position resumes behind
    // its pointer, so comparing it with this end still works.
    const qsizetype end = in.position() + length;
    switch (r.type) {
    case PTR:
        r.target = in.name();
        break;
    case SRV:
        r.priority = in.u16();
        r.weight = in.u16();
        r.port = in.u16();
        r.target = in.name();
        break;
    case A:
        if (length != 4)
            return false;
        r.ipv4 = in.u32();
        break;
    case TXT:
        while (in.ok() && in.position() < end) {
            const quint8 n = in.u8();
            // The bytes may exist and yet belong to the next record, so the string is checked
            // against this record's end.
            if (in.position() + n > end)
                return false;
            QByteArray s = in.bytes(n);
            // Empty strings are dropped, so the single empty one written for an empty TXT record
            // reads back as an empty list.
            if (!s.isEmpty())
                r.txt.append(s);
        }
        break;
    default:
        // Types without a case of their own, AAAA among them, keep their data as it came.
        r.rawData = in.bytes(length);
    }
    // The data must fill its length exactly.
    if (!in.ok() || in.position() != end)
        return false;
    return true;
}

} // namespace

DnsName DnsName::fromDotted(const QString &dotted)
{
    // Empty parts are skipped, so "local." and "local" give the same single label.
    QStringList labels = dotted.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return DnsName(labels);
}

bool DnsName::equals(const DnsName &other) const
{
    if (labels.size() != other.labels.size())
        return false;
    for (qsizetype i = 0; i < labels.size(); ++i)
        if (labels[i].compare(other.labels[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QString DnsName::key() const
{
    // The zero character keeps the one label "a.b" apart from the two labels "a" and "b", which a
    // dot would not.
    return labels.join(QChar(0)).toLower();
}

QString DnsRecord::ipv4Text() const
{
    // The number is in host order: 0xC0A80001 gives 192.168.0.1.
    return QHostAddress(ipv4).toString();
}

QString DnsRecord::txtText() const
{
    QStringList parts;
    for (const QByteArray &s : txt)
        parts.append(QString::fromUtf8(s));
    return parts.join(QLatin1Char(' '));
}

bool DnsRecord::sameRecord(const DnsRecord &o) const
{
    if (type != o.type || recordClass != o.recordClass || !name.equals(o.name))
        return false;
    // Only the fields used by the type are compared. The cache-flush bit is left out, and TXT
    // strings must agree in order as well.
    switch (type) {
    case PTR:
        return target.equals(o.target);
    case SRV:
        return priority == o.priority && weight == o.weight && port == o.port
               && target.equals(o.target);
    case A:
        return ipv4 == o.ipv4;
    case TXT:
        return txt == o.txt;
    default:
        return rawData == o.rawData;
    }
}

QByteArray encodeDnsMessage(const DnsMessage &m)
{
    Writer w;
    put16(w.out, m.id);
    put16(w.out, m.flags);
    // The four counts must come in the order in which the sections are written below, as the
    // reader has nothing else to divide them by.
    put16(w.out, quint16(m.questions.size()));
    put16(w.out, quint16(m.answers.size()));
    put16(w.out, quint16(m.authorities.size()));
    put16(w.out, quint16(m.additionals.size()));
    for (const DnsQuestion &q : m.questions) {
        w.name(q.name);
        put16(w.out, q.type);
        put16(w.out, quint16((q.unicastResponse ? 0x8000 : 0) | kClassIn));
    }
    for (const auto *section : {&m.answers, &m.authorities, &m.additionals})
        for (const DnsRecord &r : *section)
            w.record(r);
    return w.out;
}

std::optional<DnsMessage> parseDnsMessage(const QByteArray &bytes)
{
    Reader in(bytes);
    DnsMessage m;
    m.id = in.u16();
    m.flags = in.u16();
    // A braced list is evaluated from left to right, so the counts are read in wire order.
    const quint16 counts[4] = {in.u16(), in.u16(), in.u16(), in.u16()};
    if (!in.ok())
        return std::nullopt;
    // A count larger than the data allows ends at the first read that fails.
    for (quint16 i = 0; i < counts[0]; ++i) {
        DnsQuestion q;
        q.name = in.name();
        q.type = in.u16();
        const quint16 classField = in.u16();
        q.unicastResponse = (classField & 0x8000) != 0;
        if (!in.ok())
            return std::nullopt;
        m.questions.append(q);
    }
    QList<DnsRecord> *sections[3] = {&m.answers, &m.authorities, &m.additionals};
    for (int s = 0; s < 3; ++s) {
        for (quint16 i = 0; i < counts[s + 1]; ++i) {
            DnsRecord r;
            // One bad record rejects the whole message, including the records already read.
            if (!readRecord(in, r))
                return std::nullopt;
            sections[s]->append(std::move(r));
        }
    }
    return m;
}

} // namespace mdns
