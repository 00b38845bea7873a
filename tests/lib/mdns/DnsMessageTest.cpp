/*
 * Checks the mDNS message codec in both directions: messages built from records are encoded and
 * parsed back, and hand-made packets with one defect each must be refused. The small helpers build
 * a PTR record and a bare packet header, to which the tests append raw bytes. A refusal shows as
 * an empty result from the parser, not as an exception.
 */
#include <mdns/DnsMessage.h>

#include <gtest/gtest.h>

using namespace mdns;

namespace {

// The target is given as a list of labels because an instance name may hold dots itself; splitting
// "Office Printer v2.1" at its dot would make two labels of it.
DnsRecord ptr(const QString &type, const QStringList &instance)
{
    DnsRecord r;
    r.name = DnsName::fromDotted(type);
    r.type = PTR;
    r.ttl = 4500;
    r.target = DnsName(instance);
    return r;
}

QByteArray header(quint16 qd, quint16 an)
{
    // A DNS header is 12 bytes. 0x84 sets the response and authoritative bits; bytes 5 and 7 are
    // the low halves of the question and answer counts, so counts up to 255 fit. The other counts
    // stay 0.
    QByteArray h(12, '\0');
    h[2] = char(0x84);
    h[5] = char(qd);
    h[7] = char(an);
    return h;
}

} // namespace

TEST(DnsMessage, RoundTripsTheFourRecordTypesWithCompression)
{
    const QStringList instance{QStringLiteral("Office Printer v2.1"), QStringLiteral("_ipp"),
                               QStringLiteral("_tcp"), QStringLiteral("local")};
    DnsMessage m;
    m.flags = kResponseFlags;
    m.answers.append(ptr(QStringLiteral("_ipp._tcp.local"), instance));
    DnsRecord srv;
    srv.name = DnsName(instance);
    srv.type = SRV;
    srv.cacheFlush = true;
    srv.ttl = 120;
    srv.port = 631;
    srv.priority = 1;
    srv.weight = 2;
    srv.target = DnsName::fromDotted(QStringLiteral("printer-7.local"));
    m.additionals.append(srv);
    DnsRecord a;
    a.name = srv.target;
    a.type = A;
    a.ttl = 120;
    a.ipv4 = 0xC0A80114; // 192.168.1.20
    m.additionals.append(a);
    DnsRecord txt;
    txt.name = DnsName(instance);
    txt.type = TXT;
    txt.ttl = 4500;
    txt.txt = {"rp=ipp/print", "pdl=application/pdf"};
    m.additionals.append(txt);

    const QByteArray wire = encodeDnsMessage(m);
    // "_ipp._tcp.local" is written once; later names point back at it.
    EXPECT_EQ(wire.count("_ipp"), 1);
    // The host name printer-7.local ends in the same label as the service type, so it too must
    // point back instead of writing "local" again.
    EXPECT_EQ(wire.count("local"), 1);

    const auto back = parseDnsMessage(wire);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isResponse());
    ASSERT_EQ(back->answers.size(), 1);
    ASSERT_EQ(back->additionals.size(), 3);
    EXPECT_EQ(back->answers[0].target.labels, instance);
    EXPECT_EQ(back->answers[0].target.firstLabel(), "Office Printer v2.1");
    const DnsRecord &s = back->additionals[0];
    // On the wire the cache-flush flag is the top bit of the class field. The parser has to split
    // the two, so that the class below still reads as plain IN.
    EXPECT_TRUE(s.cacheFlush);
    EXPECT_EQ(s.recordClass, kClassIn);
    EXPECT_EQ(s.port, 631);
    EXPECT_EQ(s.priority, 1);
    EXPECT_EQ(s.weight, 2);
    EXPECT_EQ(s.target.toString(), "printer-7.local");
    EXPECT_EQ(back->additionals[1].ipv4Text(), "192.168.1.20");
    EXPECT_EQ(back->additionals[2].txtText(), "rp=ipp/print pdl=application/pdf");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(back->additionals[i].sameRecord(m.additionals[i]));
}

TEST(DnsMessage, NamesCompareWithoutCase)
{
    EXPECT_TRUE(DnsName::fromDotted("_IPP._tcp.Local").equals(DnsName::fromDotted("_ipp._tcp.local")));
    // The second name merely begins like the first; labels have to agree over their full length.
    EXPECT_FALSE(DnsName::fromDotted("_ipp._tcp.local").equals(DnsName::fromDotted("_ipps._tcp.local")));
}

TEST(DnsMessage, RefusesMalformedMessages)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // C0 0C points to offset 12, the first byte after the header, which is where this pointer
    // stands. Following it without a check would never end.
    QByteArray pointerToItself = header(1, 0) + QByteArray("\xC0\x0C\x00\x0C\x00\x01", 6);
    // C0 20 points to offset 32, while the packet has only 18 bytes. Pointers may only lead back
    // to earlier names.
    QByteArray forwardPointer = header(1, 0) + QByteArray("\xC0\x20\x00\x0C\x00\x01", 6);
    // The length byte promises 16 characters and three follow. The literal is split because
    // "\x10abc" would be read as one long hexadecimal escape.
    QByteArray labelPastEnd = header(1, 0) + QByteArray("\x10" "abc", 4);
    // The top bits of 0x40 are 01, which mark neither a plain label (00) nor a pointer (11).
    QByteArray extendedLabel = header(1, 0) + QByteArray("\x40" "a\x00\x00\x0C\x00\x01", 7);
    // Each label has the permitted 63 characters, so only the total is wrong: five times 64 bytes
    // and the closing zero make 321.
    QByteArray longName = header(1, 0);
    for (int i = 0; i < 5; ++i)
        longName += char(63) + QByteArray(63, 'a');
    longName += QByteArray("\x00\x00\x0C\x00\x01", 5);
    // An A record whose data is 3 bytes long.
    QByteArray shortA = header(0, 1) + QByteArray("\x01" "a\x00\x00\x01\x00\x01\x00\x00\x00\x78\x00\x03" "abc", 16);
    // A TXT string running past the record's length.
    QByteArray txtPastRecord =
        header(0, 1) + QByteArray("\x01" "a\x00\x00\x10\x00\x01\x00\x00\x00\x78\x00\x02\x05" "a", 15);
    // A record claiming more data than the packet holds.
    QByteArray truncated =
        header(0, 1) + QByteArray("\x01" "a\x00\x00\x10\x00\x01\x00\x00\x00\x78\x01\x00", 13);
    // The first case is one byte short of the 12-byte header. The second announces three questions
    // and ends right after the header.
    const Case cases[] = {
        {"shorter than a header", QByteArray(11, '\0')},
        {"more questions than bytes", header(3, 0)},
        {"pointer to itself", pointerToItself},
        {"forward pointer", forwardPointer},
        {"label past the end", labelPastEnd},
        {"extended label type", extendedLabel},
        {"name over 255 bytes", longName},
        {"A record of 3 bytes", shortA},
        {"TXT string past its record", txtPastRecord},
        {"record data past the packet", truncated},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(parseDnsMessage(c.bytes)) << c.what;
}

TEST(DnsMessage, QuestionsKeepTheirUnicastBit)
{
    DnsMessage q;
    // The unicast wish shares the class field with the class itself, so one question with it and
    // one without show that the bit is neither lost nor carried over to the other.
    q.questions.append({DnsName::fromDotted("_uscan._tcp.local"), PTR, false});
    q.questions.append({DnsName::fromDotted("_uscans._tcp.local"), PTR, true});
    const auto back = parseDnsMessage(encodeDnsMessage(q));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->questions.size(), 2);
    // The flags were left at their default, which makes the message a query.
    EXPECT_FALSE(back->isResponse());
    EXPECT_FALSE(back->questions[0].unicastResponse);
    EXPECT_TRUE(back->questions[1].unicastResponse);
    EXPECT_EQ(back->questions[1].name.toString(), "_uscans._tcp.local");
}
