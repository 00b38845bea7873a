/*
 * Answers eSCL requests over HTTP as a scanner with a platen and an optional feeder. The
 * constructor routes requests to handle(), which serves capabilities, status and jobs. submit()
 * parses posted settings with readSettings(), checks them against the platen or feeder limits and
 * enters a job in m_jobs under its path. The value stored there is the number of pages delivered
 * so far: NextDocument requests raise it, the status derives the job state from it, and DELETE
 * removes the entry.
 */
#include "fakes/FakeEsclScanner.h"

#include <QBuffer>
#include <QImage>
#include <QXmlStreamReader>

namespace fakes {

namespace {

const QString kEscl = QStringLiteral("http://schemas.hp.com/imaging/escl/2011/05/03");
const QString kPwg = QStringLiteral("http://www.pwg.org/schemas/2010/12/sm");
// Read both by inputCaps() and by the check in submit(), so a value added here is advertised and
// accepted alike.
const QList<int> kResolutions{150, 300, 600};

FakeResponse xml(int status, const QByteArray &body)
{
    FakeResponse r;
    r.status = status;
    r.contentType = "text/xml";
    r.body = body;
    return r;
}

FakeResponse plain(int status, const QByteArray &text)
{
    FakeResponse r;
    r.status = status;
    r.contentType = "text/plain";
    r.body = text;
    return r;
}

// Each chained arg() replaces the lowest-numbered marker still left, wherever it occurs, so the
// calls must stay in marker order: the element name fills both the opening and the closing tag,
// and the resolution list comes last. The maximum width is sent with a space on either side, so
// its element text is not bare digits.
QString inputCaps(const QString &element, const FakeEsclScanner::Limits &l)
{
    QString resolutions;
    for (int dpi : kResolutions)
        resolutions += QStringLiteral("<scan:DiscreteResolution><scan:XResolution>%1</scan:XResolution>"
                                      "<scan:YResolution>%1</scan:YResolution></scan:DiscreteResolution>")
                           .arg(dpi);
    return QStringLiteral(
               "<scan:%1>"
               "<scan:MinWidth>%2</scan:MinWidth><scan:MaxWidth> %3 </scan:MaxWidth>"
               "<scan:MinHeight>%4</scan:MinHeight><scan:MaxHeight>%5</scan:MaxHeight>"
               "<scan:MaxScanRegions>1</scan:MaxScanRegions>"
               "<scan:SettingProfiles><scan:SettingProfile>"
               "<scan:ColorModes><scan:ColorMode>RGB24</scan:ColorMode>"
               "<scan:ColorMode>Grayscale8</scan:ColorMode></scan:ColorModes>"
               "<scan:DocumentFormats><pwg:DocumentFormat>image/jpeg</pwg:DocumentFormat>"
               "<scan:DocumentFormatExt>image/jpeg</scan:DocumentFormatExt></scan:DocumentFormats>"
               "<scan:SupportedResolutions><scan:DiscreteResolutions>%6"
               "</scan:DiscreteResolutions></scan:SupportedResolutions>"
               "</scan:SettingProfile></scan:SettingProfiles>"
               "<scan:SupportedIntents><scan:Intent>Document</scan:Intent>"
               "<scan:Intent>Photo</scan:Intent></scan:SupportedIntents>"
               "<scan:MaxOpticalXResolution>600</scan:MaxOpticalXResolution>"
               "<scan:MaxOpticalYResolution>600</scan:MaxOpticalYResolution>"
               "</scan:%1>")
        .arg(element)
        .arg(l.minWidth)
        .arg(l.maxWidth)
        .arg(l.minHeight)
        .arg(l.maxHeight)
        .arg(resolutions);
}

// What a ScanSettings document asks for.
struct Settings
{
    bool readable = false;
    QString problem;
    // Empty both when the element is missing and when its text is not an integer; submit() cannot
    // tell the two apart.
    std::optional<int> width, height, xOffset, yOffset;
    QString units, inputSource, colorMode, format;
    std::optional<int> xResolution, yResolution;
    bool sawVersion = false;
};

// Walks the elements as a flat stream: nesting is not tracked, and wrapper or unknown elements in
// the two namespaces are stepped over. A repeated Width or Height overwrites the earlier one, so
// with two regions the last values are kept.
Settings readSettings(const QByteArray &body)
{
    Settings s;
    QXmlStreamReader reader(body);
    bool root = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root) {
            root = false;
            if (reader.name() != u"ScanSettings" || reader.namespaceUri() != kEscl) {
                s.problem = QStringLiteral("root is not scan:ScanSettings");
                return s;
            }
            continue;
        }
        const QString name = reader.name().toString();
        const QString ns = reader.namespaceUri().toString();
        if (ns != kEscl && ns != kPwg) {
            s.problem = QStringLiteral("element outside the eSCL and PWG namespaces: ") + name;
            return s;
        }
        // readElementText() moves on to the matching end tag and raises a parse error at a child
        // element, which ends the loop. " 300 " gives 300; "30.5" or empty text gives nullopt.
        auto number = [&]() -> std::optional<int> {
            bool ok = false;
            const int v = reader.readElementText().trimmed().toInt(&ok);
            return ok ? std::optional<int>(v) : std::nullopt;
        };
        // For the format, DocumentFormatExt wins in either order: it overwrites an earlier
        // DocumentFormat, and a later DocumentFormat is not read once format is filled.
        if (name == u"Version")
            s.sawVersion = !reader.readElementText().trimmed().isEmpty();
        else if (name == u"Width")
            s.width = number();
        else if (name == u"Height")
            s.height = number();
        else if (name == u"XOffset")
            s.xOffset = number();
        else if (name == u"YOffset")
            s.yOffset = number();
        else if (name == u"ContentRegionUnits")
            s.units = reader.readElementText().trimmed();
        else if (name == u"InputSource")
            s.inputSource = reader.readElementText().trimmed();
        else if (name == u"ColorMode")
            s.colorMode = reader.readElementText().trimmed();
        else if (name == u"XResolution")
            s.xResolution = number();
        else if (name == u"YResolution")
            s.yResolution = number();
        else if (name == u"DocumentFormatExt" || (name == u"DocumentFormat" && s.format.isEmpty()))
            s.format = reader.readElementText().trimmed();
    }
    // atEnd() also turns true on a parse error, so leaving the loop does not prove the document
    // was whole; truncated XML is caught here.
    if (reader.hasError())
        s.problem = reader.errorString();
    else if (root)
        s.problem = QStringLiteral("empty document");
    else
        s.readable = true;
    return s;
}

} // namespace

FakeEsclScanner::FakeEsclScanner()
{
    pages = {samplePage(64, 90, 40), samplePage(64, 90, 200)};
    // The handler keeps a pointer to this object, so the scanner must stay at its address while
    // the server can call it.
    m_server.setHandler([this](const FakeRequest &r) { return handle(r); });
}

QString FakeEsclScanner::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/eSCL").arg(port());
}

// The filter looks at method and path alone, so a post that submit() refused counts like an
// accepted one.
int FakeEsclScanner::scanJobPosts() const
{
    int n = 0;
    for (const FakeRequest &r : m_server.requests())
        n += (r.method == "POST" && r.path() == QLatin1String("/eSCL/ScanJobs")) ? 1 : 0;
    return n;
}

QByteArray FakeEsclScanner::samplePage(int width, int height, int grey)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(grey, grey, grey));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

FakeResponse FakeEsclScanner::capabilities() const
{
    // The multi-argument arg() substitutes in one pass, so a "%1" inside makeAndModel is left as
    // it is. Escaping keeps a name such as "A & B" from breaking the XML.
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<scan:ScannerCapabilities xmlns:scan=\"%1\" xmlns:pwg=\"%2\">"
                                 "<pwg:Version>2.63</pwg:Version>"
                                 "<pwg:MakeAndModel>%3</pwg:MakeAndModel>"
                                 "<pwg:SerialNumber>BT0001</pwg:SerialNumber>"
                                 "<scan:UUID>4509a320-00a0-008f-00b6-002507510eca</scan:UUID>"
                                 "<scan:Platen>%4</scan:Platen>")
                      .arg(kEscl, kPwg, makeAndModel.toHtmlEscaped(),
                           inputCaps(QStringLiteral("PlatenInputCaps"), platen));
    if (feeder) {
        const QString simplex = inputCaps(QStringLiteral("AdfSimplexInputCaps"), *feeder);
        Limits duplexLimits = *feeder;
        duplexLimits.maxHeight = feeder->maxHeight / 2; // tells the two blocks apart
        const QString duplex = inputCaps(QStringLiteral("AdfDuplexInputCaps"), duplexLimits);
        doc += QStringLiteral("<scan:Adf>") + (duplexBeforeSimplex ? duplex + simplex : simplex + duplex)
               + QStringLiteral("<scan:FeederCapacity>50</scan:FeederCapacity></scan:Adf>");
    }
    doc += QStringLiteral("</scan:ScannerCapabilities>\n");
    QByteArray body = doc.toUtf8();
    // The comment delimiters take 7 bytes: a body of 900 with a padding of 1000 gets 93 fill
    // characters, and 4 + 93 + 3 brings it to exactly 1000. Hitting the length exactly needs a gap
    // of at least 7.
    if (capabilitiesPadding > body.size())
        body += "<!--" + QByteArray(capabilitiesPadding - body.size() - 7, 'x') + "-->";
    return xml(200, body);
}

// Refuses with 415 for the wrong content type, 400 for settings that cannot be parsed or lack
// version, width or height, and 409 for readable settings that are not supported. Only a request
// that passes every check uses up a job number and is kept in m_accepted.
FakeResponse FakeEsclScanner::submit(const FakeRequest &request)
{
    if (!request.header("Content-Type").toLower().startsWith("text/xml"))
        return plain(415, "ScanSettings must be text/xml");
    const Settings s = readSettings(request.body);
    if (!s.readable)
        return plain(400, "unreadable ScanSettings: " + s.problem.toUtf8());
    if (!s.sawVersion || !s.width || !s.height)
        return plain(400, "ScanSettings lacks its version or region");
    // Recorded before the 409 checks, so the heights of refused regions are kept too. The
    // dereference relies on the test just above.
    m_heights.append(*s.height);
    if (!s.units.isEmpty() && s.units != QLatin1String("escl:ThreeHundredthsOfInches"))
        return plain(409, "unsupported region units");
    const bool isFeeder = s.inputSource == QLatin1String("Feeder");
    if (!isFeeder && !s.inputSource.isEmpty() && s.inputSource != QLatin1String("Platen"))
        return plain(409, "unknown input source");
    if (isFeeder && !feeder)
        return plain(409, "no document feeder");
    const Limits &l = isFeeder ? *feeder : platen;
    // Missing offsets count as 0. The offset is part of the upper bound: with a maximum width of
    // 2550, a width of 2500 at x = 100 reaches 2600 and is refused.
    const int x = s.xOffset.value_or(0), y = s.yOffset.value_or(0);
    if (x < 0 || y < 0 || *s.width < l.minWidth || *s.height < l.minHeight
        || x + *s.width > l.maxWidth || y + *s.height > l.maxHeight)
        return plain(409, "region outside the scanner's limits");
    if (s.colorMode != QLatin1String("RGB24") && s.colorMode != QLatin1String("Grayscale8"))
        return plain(409, "unsupported colour mode");
    // Comparing the optionals also catches a missing YResolution, since an empty optional never
    // equals a set one.
    if (!s.xResolution || s.xResolution != s.yResolution || !kResolutions.contains(*s.xResolution))
        return plain(409, "unsupported resolution");
    if (!s.format.isEmpty() && s.format != QLatin1String("image/jpeg"))
        return plain(409, "unsupported document format");
    if (refuseAboveHeight && *s.height > *refuseAboveHeight)
        return plain(409, "region too high for this scanner");

    const QString path = QStringLiteral("/eSCL/ScanJobs/%1").arg(m_nextJob++);
    // The path is the job's key whatever form of Location follows; 0 means no page delivered yet.
    m_jobs.insert(path, 0);
    m_accepted.append(request.body);
    FakeResponse r = plain(201, QByteArray());
    switch (locationForm) {
    case LocationForm::Relative:
        r.headers.append({"Location", path.toUtf8()});
        break;
    case LocationForm::Absolute:
        r.headers.append({"Location", QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path).toUtf8()});
        break;
    case LocationForm::OtherHost:
        // A device that names somewhere else; the client must stay on the scanner.
        r.headers.append({"Location", ("http://127.0.0.2:9" + path).toUtf8()});
        break;
    case LocationForm::Missing:
        break;
    }
    return r;
}

FakeResponse FakeEsclScanner::handle(const FakeRequest &request)
{
    const QString path = request.path();
    if (request.method == "GET" && path == QLatin1String("/eSCL/ScannerCapabilities"))
        return capabilities();
    if (request.method == "GET" && path == QLatin1String("/eSCL/ScannerStatus")) {
        // A job is Completed once its delivered count reaches the current number of pages. The
        // scanner state stays Idle even while a job is Processing.
        QString jobs;
        for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
            jobs += QStringLiteral("<scan:JobInfo><pwg:JobUri>%1</pwg:JobUri>"
                                   "<pwg:JobState>%2</pwg:JobState></scan:JobInfo>")
                        .arg(it.key(), it.value() >= pages.size() ? QStringLiteral("Completed")
                                                                   : QStringLiteral("Processing"));
        return xml(200, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<scan:ScannerStatus xmlns:scan=\"%1\" xmlns:pwg=\"%2\">"
                                       "<pwg:Version>2.63</pwg:Version><pwg:State>Idle</pwg:State>"
                                       "<scan:Jobs>%3</scan:Jobs></scan:ScannerStatus>\n")
                            .arg(kEscl, kPwg, jobs)
                            .toUtf8());
    }
    if (request.method == "POST" && path == QLatin1String("/eSCL/ScanJobs"))
        return submit(request);
    if (request.method == "GET" && path.endsWith(QLatin1String("/NextDocument"))) {
        // Dropping the 13 characters of the suffix turns "/eSCL/ScanJobs/1/NextDocument" into the
        // key "/eSCL/ScanJobs/1".
        const QString job = path.chopped(int(qstrlen("/NextDocument")));
        auto it = m_jobs.find(job);
        // Tested before the end of the pages, and without moving the count, so the jam repeats on
        // further requests. With two pages, jamAfterPages = 1 delivers one page and answers the
        // second request with 503; with 2, the third request gets 503 instead of 404.
        if (it != m_jobs.end() && jamAfterPages && *it >= *jamAfterPages)
            return plain(503, "paper jam");
        if (it == m_jobs.end() || *it >= pages.size())
            return plain(404, "no more pages");
        FakeResponse r;
        r.contentType = "image/jpeg";
        r.body = pages[(*it)++];
        return r;
    }
    // remove() runs only for DELETE and tells whether the job existed, so a second DELETE of the
    // same job falls through to 404 and is not listed again.
    if (request.method == "DELETE" && m_jobs.remove(path) > 0) {
        m_deleted.append(path);
        return plain(200, QByteArray());
    }
    return plain(404, "not found");
}

} // namespace fakes
