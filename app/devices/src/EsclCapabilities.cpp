/*
 * Writes the eSCL scan settings XML and reads a scanner's capabilities XML. Both parsers advance
 * one shared stream reader: parseScannerCapabilities walks the document, hands the reader over at
 * an input source element and gets it back at that element's end. XML errors and refused documents
 * throw shell::EsclRequestException, while limits that are absent or not whole numbers stay 0.
 */
#include "devices/EsclCapabilities.h"

#include <shell/Errors.h>

namespace devices {

namespace {

// The whole trimmed text must be an integer that fits an int. "8.5", an empty text or an
// overflowing number gives none, and the caller then leaves its field as it was.
std::optional<int> parseInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

[[noreturn]] void fail(const QString &message)
{
    throw shell::EsclRequestException(message);
}

} // namespace

QString buildScanSettingsXml(const ScanRequest &r)
{
    const bool feeder = r.inputSource == InputSource::feeder;
    QString xml;
    xml += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    xml += QStringLiteral("<scan:ScanSettings "
                          "xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
                          "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\">\n");
    xml += QStringLiteral("  <pwg:Version>2.0</pwg:Version>\n");
    xml += QStringLiteral("  <pwg:ScanRegions>\n");
    xml += QStringLiteral("    <pwg:ScanRegion>\n");
    // The region is in 1/300 inch whatever the resolution. A height of 3508 is about 11.7 inches
    // and stays 3508 at 600 dpi, where the page comes to about 7016 pixel rows.
    xml += QStringLiteral("      <pwg:Height>%1</pwg:Height>\n").arg(r.height);
    xml += QStringLiteral("      <pwg:Width>%1</pwg:Width>\n").arg(r.width);
    xml += QStringLiteral("      <pwg:XOffset>%1</pwg:XOffset>\n").arg(r.xOffset);
    xml += QStringLiteral("      <pwg:YOffset>%1</pwg:YOffset>\n").arg(r.yOffset);
    xml += QStringLiteral("      <pwg:ContentRegionUnits>escl:ThreeHundredthsOfInches"
                          "</pwg:ContentRegionUnits>\n");
    xml += QStringLiteral("    </pwg:ScanRegion>\n");
    xml += QStringLiteral("  </pwg:ScanRegions>\n");
    xml += feeder ? QStringLiteral("  <pwg:InputSource>Feeder</pwg:InputSource>\n")
                  : QStringLiteral("  <pwg:InputSource>Platen</pwg:InputSource>\n");
    // Sent for the feeder only, and always false, so one side of each sheet is asked for.
    if (feeder)
        xml += QStringLiteral("  <scan:Duplex>false</scan:Duplex>\n");
    xml += QStringLiteral("  <scan:ColorMode>%1</scan:ColorMode>\n")
               .arg(shell::esclColorModeToken(r.colorMode));
    xml += QStringLiteral("  <scan:XResolution>%1</scan:XResolution>\n").arg(r.resolution);
    xml += QStringLiteral("  <scan:YResolution>%1</scan:YResolution>\n").arg(r.resolution);
    xml += QStringLiteral("  <pwg:DocumentFormat>image/jpeg</pwg:DocumentFormat>\n");
    xml += QStringLiteral("  <scan:DocumentFormatExt>image/jpeg</scan:DocumentFormatExt>\n");
    xml += QStringLiteral("  <scan:Intent>Document</scan:Intent>\n");
    xml += QStringLiteral("</scan:ScanSettings>\n");
    return xml;
}

// Expects the reader on the start element of an input source and returns once the matching end
// element is consumed. Limits are picked up at any depth inside it; if one is repeated, the last
// readable number counts.
InputSourceCaps parseInputSourceCaps(QXmlStreamReader &reader)
{
    InputSourceCaps caps;
    // Counts the element the caller has already opened, so its end tag brings the count to 0 and
    // ends the loop.
    int depth = 1;
    // atEnd() is also true after a parse error. The limits read so far are then returned, and the
    // caller's hasError() check reports the error.
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.name();
            int *field = name == u"MinWidth"    ? &caps.minWidth
                         : name == u"MaxWidth"  ? &caps.maxWidth
                         : name == u"MinHeight" ? &caps.minHeight
                         : name == u"MaxHeight" ? &caps.maxHeight
                                                : nullptr;
            if (field) {
                const QString text =
                    reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth; // readElementText consumed the end element
                if (const auto value = parseInteger(text))
                    *field = *value;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return caps;
}

ScannerCapabilities parseScannerCapabilities(const QByteArray &reply)
{
    // QXmlStreamReader decodes by the declaration and defaults to UTF-8.
    QXmlStreamReader reader(reply);
    // Entities are the predefined five and character references only; a document that
    // declares its own could make a tiny reply expand without bound.
    reader.setEntityExpansionLimit(0);
    ScannerCapabilities caps;
    bool sawRoot = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // A document type without entity declarations is let through.
        if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty())
            fail(QStringLiteral("Capabilities document declares its own entities"));
        if (token == QXmlStreamReader::EntityReference)
            fail(QStringLiteral("Capabilities document uses an undeclared entity"));
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (!sawRoot) {
            sawRoot = true; // the root itself is not examined
            continue;
        }
        const QStringView name = reader.name();
        // name() is the local name without its namespace prefix, so the prefix a scanner chooses
        // makes no difference.
        if (name == u"MakeAndModel") {
            caps.makeAndModel =
                reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            --depth;
        } else if (name == u"PlatenInputCaps") {
            caps.platen = parseInputSourceCaps(reader);
            --depth;
        } else if (name == u"AdfSimplexInputCaps") {
            caps.feeder = parseInputSourceCaps(reader);
            --depth;
        } else if (name == u"AdfDuplexInputCaps") {
            const InputSourceCaps duplex = parseInputSourceCaps(reader);
            --depth;
            // One-sided limits win in either order: read first, they are kept here; read later,
            // they overwrite the duplex ones. A scanner that lists only duplex limits still gets a
            // feeder.
            if (!caps.feeder)
                caps.feeder = duplex;
        }
    }
    // The loop ends quietly on an error, so it has to be checked here before the result is used.
    // An empty reply ends prematurely with no root and gets its own message; a reply cut off after
    // the root began is reported as malformed, with the line.
    if (reader.hasError()) {
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && !sawRoot)
            fail(QStringLiteral("Empty XML document"));
        fail(QStringLiteral("Malformed capabilities XML (line %1): %2")
                 .arg(reader.lineNumber())
                 .arg(reader.errorString()));
    }
    if (!sawRoot)
        fail(QStringLiteral("Empty XML document"));
    return caps;
}

} // namespace devices
