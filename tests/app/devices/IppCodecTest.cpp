/*
 * Checks the IPP encoder and decoder byte by byte, without a network. Requests from IppClient are
 * read back with the tests' own parseIppRequest, and replies for parseIppReply are put together
 * with IppReplyBuilder, so neither side is checked against itself. Where the exact layout matters,
 * the tests compare with hex written out by hand. The request ids come from a counter that all
 * tests in the process share, so no test relies on a fixed id.
 */
#include "IppTestSupport.h"

#include <devices/IppClient.h>
#include <devices/IppCodec.h>
#include <shell/Errors.h>

#include <gtest/gtest.h>

using namespace devices;
using devicestest::IppReplyBuilder;
using devicestest::parseIppRequest;

namespace {

// The value is held as raw wire bytes, so integers and booleans have to be written here in their
// encoded form. There is no group field because expectAttributes demands group 0x01 throughout.
struct ExpectedAttribute
{
    quint8 tag;
    QByteArray name;
    QByteArray value;
};

// Compares the attributes in order, not as a set. The size is asserted first so that the indexing
// below stays in range; a failed ASSERT returns from this helper alone, and the calling test
// carries on.
void expectAttributes(const devicestest::IppRequestView &request,
                      const std::vector<ExpectedAttribute> &expected)
{
    ASSERT_EQ(request.attributes.size(), qsizetype(expected.size()))
        << request.names().join(',').data();
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto &actual = request.attributes[qsizetype(i)];
        EXPECT_EQ(actual.groupTag, 0x01);
        EXPECT_EQ(actual.valueTag, expected[i].tag) << expected[i].name.data();
        EXPECT_EQ(actual.name, expected[i].name);
        EXPECT_EQ(actual.value, expected[i].value) << expected[i].name.data();
    }
}

const QString kUri = QStringLiteral("ipp://192.168.1.20:631/ipp/print");

// The attributes that open Print-Job, Create-Job and Get-Printer-Attributes requests, in wire
// order. Send-Document can't use this list, since it puts job-id before requesting-user-name.
std::vector<ExpectedAttribute> commonAttributes()
{
    return {{0x47, "attributes-charset", "utf-8"},
            {0x48, "attributes-natural-language", "en"},
            {0x45, "printer-uri", kUri.toUtf8()},
            {0x42, "requesting-user-name", "Brindlecourt"}};
}

TEST(IppRequestWriter, PrintJobCarriesTheOperationAttributesThenThePdf)
{
    const IppClient client(kUri);
    const QByteArray pdf = "%PDF-1.4 fake";
    const QByteArray bytes = client.printJobRequest(pdf, QStringLiteral("Invoice 7"));

    // Version 1.1 followed by operation 0x0002. Bytes 4 to 7 are the request id, which depends on
    // the tests run before, so the next check moves on to byte 8, the tag that opens the operation
    // group.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("01010002"));
    EXPECT_EQ(bytes.at(8), char(0x01));
    const auto request = parseIppRequest(bytes);
    ASSERT_TRUE(request.wellFormed);
    auto expected = commonAttributes();
    expected.push_back({0x49, "document-format", "application/pdf"});
    expected.push_back({0x42, "job-name", "Invoice 7"});
    expectAttributes(request, expected);
    EXPECT_EQ(request.document, pdf);
}

TEST(IppRequestWriter, CreateJobAndGetPrinterAttributesCarryNoDocument)
{
    const IppClient client(kUri);
    const auto create = parseIppRequest(client.createJobRequest(QStringLiteral("Reçu")));
    ASSERT_TRUE(create.wellFormed);
    EXPECT_EQ(create.operationId, 0x0005);
    auto expected = commonAttributes();
    // The ç becomes the two bytes c3 a7. The u after them is not a hex digit, so it doesn't run
    // into the escape.
    expected.push_back({0x42, "job-name", "Re\xc3\xa7u"});
    expectAttributes(create, expected);
    EXPECT_TRUE(create.document.isEmpty());

    const auto attributes = parseIppRequest(client.getPrinterAttributesRequest());
    ASSERT_TRUE(attributes.wellFormed);
    EXPECT_EQ(attributes.operationId, 0x000B);
    expectAttributes(attributes, commonAttributes());
    EXPECT_TRUE(attributes.document.isEmpty());
}

TEST(IppRequestWriter, SendDocumentWritesItsOwnListWithJobIdAndLastDocument)
{
    const IppClient client(kUri);
    const QByteArray jpeg = "\xff\xd8\xff jpeg";
    for (const bool last : {true, false}) {
        // The four bytes of this job id all differ, so a swapped byte order would show in the
        // expected value.
        const QByteArray bytes = client.sendDocumentRequest(0x01020304, jpeg, last);
        const auto request = parseIppRequest(bytes);
        ASSERT_TRUE(request.wellFormed);
        EXPECT_EQ(request.operationId, 0x0006);
        // The boolean is given with an explicit length of 1, because a QByteArray made from the
        // plain literal "\x00" would be empty.
        std::vector<ExpectedAttribute> expected{
            {0x47, "attributes-charset", "utf-8"},
            {0x48, "attributes-natural-language", "en"},
            {0x45, "printer-uri", kUri.toUtf8()},
            {0x21, "job-id", QByteArray::fromHex("01020304")},
            {0x42, "requesting-user-name", "Brindlecourt"},
            {0x49, "document-format", "image/jpeg"},
            {0x22, "last-document", last ? QByteArray("\x01", 1) : QByteArray("\x00", 1)}};
        expectAttributes(request, expected);
        EXPECT_EQ(request.document, jpeg);
    }
}

TEST(IppRequestWriter, AttributesAreEncodedWithBigEndianLengths)
{
    QByteArray buffer;
    // A length of 300 is 0x012c and needs both length bytes. The value starts at offset 13: one
    // tag byte, two for the name length, eight for "job-name" and two for the value length.
    writeTextAttribute(buffer, 0x42, QStringLiteral("job-name"), QString(300, QLatin1Char('a')));
    EXPECT_EQ(buffer.left(11), QByteArray::fromHex("420008") + "job-name");
    EXPECT_EQ(buffer.mid(11, 2), QByteArray::fromHex("012c"));
    EXPECT_EQ(buffer.size(), 13 + 300);

    buffer.clear();
    // A negative id goes out in two's complement, so -2 is four bytes, fffffffe, after the length
    // 0004.
    writeJobIdAttribute(buffer, -2);
    EXPECT_EQ(buffer,
              QByteArray::fromHex("210006") + "job-id" + QByteArray::fromHex("0004fffffffe"));
    buffer.clear();
    // 0x000d is the 13 letters of "last-document"; the 000101 at the end is a length of one and
    // the value 1.
    writeLastDocumentAttribute(buffer, true);
    EXPECT_EQ(buffer,
              QByteArray::fromHex("22000d") + "last-document" + QByteArray::fromHex("000101"));

    EXPECT_EQ(bigEndian16(0xABCD), QByteArray::fromHex("abcd"));
    EXPECT_EQ(bigEndian32(0x12345678), QByteArray::fromHex("12345678"));
}

TEST(IppRequestWriter, ConsecutiveRequestsTakeConsecutiveIdsWhateverThePrinter)
{
    const IppClient first(kUri);
    const IppClient second(QStringLiteral("ipps://printer.local:443/ipp/print"));
    // Two clients for different printers and a direct call to nextIppRequestId() all draw from one
    // counter. The ids are compared with one another, as earlier tests may have used up any number
    // of them.
    const qint32 a = parseIppRequest(first.getPrinterAttributesRequest()).requestId;
    const qint32 b = parseIppRequest(second.createJobRequest(QStringLiteral("x"))).requestId;
    const qint32 c = parseIppRequest(first.sendDocumentRequest(1, "j", true)).requestId;
    const qint32 d = nextIppRequestId();
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    EXPECT_EQ(d, c + 1);
}

TEST(IppRequestWriter, OverlongFieldsAreRefusedButALongJobNameIsShortened)
{
    QByteArray buffer;
    // A length field has 16 bits, so 65535 bytes is the most an attribute can carry. The plain
    // writer throws above that, while createJobRequest shortens the job name first.
    EXPECT_THROW(writeTextAttribute(buffer, 0x42, QStringLiteral("job-name"),
                                    QString(70000, QLatin1Char('x'))),
                 shell::IppRequestException);

    // 'é' is two bytes in UTF-8: the cut must not leave half of one behind.
    const QString longName = QString(40000, QChar(0x00E9));
    const IppClient client(kUri);
    const auto request = parseIppRequest(client.createJobRequest(longName));
    ASSERT_TRUE(request.wellFormed);
    const QByteArray jobName = request.value("job-name");
    EXPECT_LE(jobName.size(), 65535);
    // The 40000 characters take 80000 bytes. As 65535 is odd, a cut exactly there would split a
    // character; 32767 whole ones make 65534 bytes. The strict decoding below rejects a name that
    // ends in half a character.
    EXPECT_GE(jobName.size(), 65534);
    EXPECT_TRUE(decodeStrictUtf8(jobName).has_value());
}

TEST(IppReplyReader, ShortRepliesFailAndAnEightByteReplyIsJustAStatus)
{
    try {
        // One byte short of the fixed header: two bytes of version, two of status and four of
        // request id.
        parseIppReply(QByteArray::fromHex("01010000000000"));
        FAIL() << "seven bytes were accepted";
    } catch (const shell::IppRequestException &e) {
        EXPECT_EQ(e.text(), QStringLiteral(
                                "IppRequestException: Response too short to be a valid IPP reply"));
    }
    // The header alone is enough, with no group and no end tag. The status is bytes 2 and 3, here
    // 040a, and the attribute map stays empty.
    const IppReply reply = parseIppReply(QByteArray::fromHex("0101040a00000001"));
    EXPECT_EQ(reply.statusCode, 0x040a);
    EXPECT_TRUE(reply.attributes.isEmpty());
    EXPECT_FALSE(reply.isSuccessful());
}

TEST(IppReplyReader, CollectsAllGroupsAndAdditionalValuesUnderOneName)
{
    IppReplyBuilder builder(0x0000);
    // An empty name adds a value to the attribute before it. A group tag ends that link, so the
    // nameless value right after group 0x05 has nothing to join and is dropped, as is the one at
    // the start of group 0x01.
    builder.group(0x01)
        .attribute(0x41, "", "dropped: no name yet")
        .text(0x47, "attributes-charset", QStringLiteral("utf-8"))
        .group(0x04)
        .text(0x49, "document-format-supported", QStringLiteral("application/pdf"))
        .text(0x49, "", QStringLiteral("image/jpeg"))
        .text(0x49, "", QStringLiteral("image/urf"))
        .group(0x05)
        .attribute(0x44, "", "dropped: the delimiter cleared the name")
        .text(0x49, "document-format-supported", QStringLiteral("text/plain"));
    // end() appends the end tag 0x03, and what follows it must not be read as attributes.
    const IppReply reply = parseIppReply(builder.end() + "trailing document bytes");

    EXPECT_EQ(reply.attributes.size(), 2);
    const QList<IppValue> formats =
        reply.attributes.value(QStringLiteral("document-format-supported"));
    // Three values come from group 0x04 and one from group 0x05. The reader keeps no record of the
    // group, so equal names are merged in the order they arrive.
    ASSERT_EQ(formats.size(), 4);
    EXPECT_EQ(std::get<QString>(formats[0]), QStringLiteral("application/pdf"));
    EXPECT_EQ(std::get<QString>(formats[1]), QStringLiteral("image/jpeg"));
    EXPECT_EQ(std::get<QString>(formats[2]), QStringLiteral("image/urf"));
    EXPECT_EQ(std::get<QString>(formats[3]), QStringLiteral("text/plain"));
}

TEST(IppReplyReader, DecodesIntegersUnsignedExceptFourByteValues)
{
    struct Case
    {
        quint8 tag;
        QByteArray bytes;
        qint64 expected;
    };
    // Four bytes are read as signed, so fffffffe is -2, but two bytes are not: fffe is 65534. An
    // empty value counts as 0, and the five-byte case shows that the result needs more than 32
    // bits.
    const std::vector<Case> cases{
        {0x21, QByteArray::fromHex("fffffffe"), -2},
        {0x21, QByteArray::fromHex("fffe"), 65534},
        {0x23, QByteArray::fromHex("00000003"), 3},
        {0x21, QByteArray(), 0},
        {0x21, QByteArray::fromHex("ffffffffff"), 0xFFFFFFFFFFLL},
        {0x23, QByteArray::fromHex("80000000"), -2147483648LL},
    };
    for (const Case &c : cases) {
        const IppValue value = decodeIppValue(c.tag, c.bytes);
        ASSERT_TRUE(std::holds_alternative<qint64>(value)) << c.bytes.toHex().data();
        EXPECT_EQ(std::get<qint64>(value), c.expected) << c.bytes.toHex().data();
    }
    // Tag 0x30 is turned into text even though the two bytes could be read as a number.
    EXPECT_EQ(std::get<QString>(decodeIppValue(0x30, "\x01\x02")), QStringLiteral("\x01\x02"));
    // Invalid UTF-8 gives an empty value, not replacement characters. In c3 28 the second byte is
    // no continuation byte, and ed a0 80 would encode the surrogate U+D800, which strict UTF-8
    // forbids.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(decodeIppValue(0x41, "\xc3\x28")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(decodeIppValue(0x41, "\xed\xa0\x80")));
}

TEST(IppReplyReader, TruncatedAttributesEndTheReadingQuietly)
{
    // Built with bytes() and not end(), so there is no end tag; the last check shows that the
    // reader accepts the whole buffer without one.
    const QByteArray whole = IppReplyBuilder(0x0000)
                                 .group(0x01)
                                 .text(0x41, "status-message", QStringLiteral("ok"))
                                 .text(0x42, "job-name", QStringLiteral("Invoice"))
                                 .bytes();
    // The header, the group tag, the tag with its name length, "status-message", the value length
    // and "ok" add up to 30. The buffer has 50 bytes, so the cuts run from 30 to 49.
    const qsizetype firstEnds = 8 + 1 + 3 + 14 + 2 + 2;
    // Every cut inside the second attribute keeps the first one and nothing of the second.
    for (qsizetype cut = firstEnds; cut < whole.size(); ++cut) {
        const IppReply reply = parseIppReply(whole.left(cut));
        EXPECT_EQ(reply.statusMessage(), QStringLiteral("ok")) << cut;
        EXPECT_FALSE(reply.attributes.contains(QStringLiteral("job-name"))) << cut;
    }
    EXPECT_EQ(parseIppReply(whole).attributes.size(), 2);
}

TEST(IppReplyReader, BadUtf8FailsInANameAndEmptiesAValue)
{
    const QByteArray badName =
        IppReplyBuilder(0x0000).group(0x01).attribute(0x41, "bad\xff", "x").end();
    // A name that can't be decoded fails the whole reply, whereas a bad value costs just that
    // value.
    EXPECT_THROW(parseIppReply(badName), shell::IppRequestException);

    const QByteArray badValue =
        IppReplyBuilder(0x0400).group(0x01).attribute(0x41, "status-message", "\xfe\xff").end();
    const IppReply reply = parseIppReply(badValue);
    // The bad value still takes its place in the list, as an empty one, so the name is present
    // while statusMessage() finds no text.
    ASSERT_EQ(reply.attributes.value(QStringLiteral("status-message")).size(), 1);
    EXPECT_FALSE(reply.statusMessage().has_value());
}

TEST(IppReplyReader, StatusMessageAndJobIdTakeTheFirstUsableValue)
{
    const IppReply reply = parseIppReply(IppReplyBuilder(0x0507)
                                             .group(0x01)
                                             .text(0x41, "status-message", QStringLiteral("Busy"))
                                             .group(0x02)
                                             .integer("job-id", 42)
                                             .end());
    EXPECT_EQ(reply.statusMessage(), QStringLiteral("Busy"));
    EXPECT_EQ(reply.jobId(), 42);

    // An empty string is no message, and a job-id sent as text is not converted, so "7" gives no
    // id.
    const IppReply empty = parseIppReply(IppReplyBuilder(0x0000)
                                             .group(0x01)
                                             .text(0x41, "status-message", QString())
                                             .text(0x42, "job-id", QStringLiteral("7"))
                                             .end());
    EXPECT_FALSE(empty.statusMessage().has_value());
    EXPECT_FALSE(empty.jobId().has_value());
}

TEST(IppStatus, IsShownInLowerCaseHexWithoutLeadingZeros)
{
    EXPECT_EQ(formatIppStatus(0x0000), QStringLiteral("0x0"));
    // The leading zero of the four-digit status is dropped, so 0x0400 is shown as 0x400, and
    // success as 0x0.
    EXPECT_EQ(formatIppStatus(0x0400), QStringLiteral("0x400"));
    EXPECT_EQ(formatIppStatus(0x040A), QStringLiteral("0x40a"));
    EXPECT_EQ(formatIppStatus(0x0507), QStringLiteral("0x507"));
}

} // namespace
