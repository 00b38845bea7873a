#pragma once

// The DNS message format as multicast DNS uses it: questions and resource records with name
// compression, and the record data of the four types service discovery needs (PTR, SRV, A,
// TXT). Other types are carried as raw bytes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mdns {

enum RecordType : quint16 { A = 1, PTR = 12, TXT = 16, AAAA = 28, SRV = 33, ANY = 255 };

constexpr quint16 kClassIn = 1;
// Largest name on the wire (RFC 1035), largest label.
constexpr int kMaxNameLength = 255;
constexpr int kMaxLabelLength = 63;

// A domain name as its labels. A label may itself hold dots ("Office Printer v2.1" is one
// label of a service instance name), so names are never split on "." once decoded.
struct DnsName
{
    QStringList labels;

    DnsName() = default;
    explicit DnsName(QStringList l) : labels(std::move(l)) {}
    // A name written in dotted form ("_ipp._tcp.local"); no label of it may hold a dot.
    static DnsName fromDotted(const QString &dotted);

    // The labels joined by "." (for logs; not reversible when a label holds a dot).
    QString toString() const { return labels.join(QLatin1Char('.')); }
    QString firstLabel() const { return labels.isEmpty() ? QString() : labels.first(); }
    bool isEmpty() const { return labels.isEmpty(); }
    // Names compare without regard to ASCII case.
    bool equals(const DnsName &other) const;
    // The lower-cased labels joined by a byte no label can hold on the wire unescaped (a key for
    // maps and compression).
    QString key() const;
};

struct DnsQuestion
{
    DnsName name;
    quint16 type = PTR;
    bool unicastResponse = false; // the "QU" bit
};

struct DnsRecord
{
    DnsName name;
    quint16 type = 0;
    quint16 recordClass = kClassIn;
    bool cacheFlush = false;
    quint32 ttl = 0;

    DnsName target;                  // PTR: the instance; SRV: the host
    quint16 priority = 0;            // SRV
    quint16 weight = 0;              // SRV
    quint16 port = 0;                // SRV
    quint32 ipv4 = 0;                // A, host byte order
    QList<QByteArray> txt;           // TXT: each character-string
    QByteArray rawData;              // other types

    // A: the address in dotted form.
    QString ipv4Text() const;
    // TXT: its strings as one text, separated by blanks.
    QString txtText() const;
    // Two records are the same record when name, type, class and data agree (TTL aside).
    bool sameRecord(const DnsRecord &other) const;
};

struct DnsMessage
{
    quint16 id = 0;
    quint16 flags = 0;
    QList<DnsQuestion> questions;
    QList<DnsRecord> answers;
    QList<DnsRecord> authorities;
    QList<DnsRecord> additionals;

    bool isResponse() const { return (flags & 0x8000) != 0; }
    int opcode() const { return (flags >> 11) & 0x0F; }
    int rcode() const { return flags & 0x0F; }
};

// Writes a message, compressing every name against the names already written.
QByteArray encodeDnsMessage(const DnsMessage &message);

// Reads a message; nothing when the bytes are not a well-formed DNS message (short, a bad
// label, a compression pointer that loops or points forward, a record running past its length,
// a name longer than 255 bytes).
std::optional<DnsMessage> parseDnsMessage(const QByteArray &bytes);

// The flags of a multicast DNS response: QR and AA set.
constexpr quint16 kResponseFlags = 0x8400;

} // namespace mdns
