#pragma once

#include "fakes/LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace fakes {

// An eSCL scanner on 127.0.0.1 under "/eSCL". It serves ScannerCapabilities in the published
// schema and ScannerStatus, and takes a ScanSettings only when a scanner would: well-formed,
// in the eSCL namespace, with a region inside the source's limits in 1/300 inch, a colour mode,
// resolution, source and format it offers; otherwise 400 (unreadable) or 409 (not possible).
// An accepted job answers 201 with a Location, then serves its pages one by one from
// <job>/NextDocument, then 404; DELETE <job> removes it.
class FakeEsclScanner
{
public:
    enum class LocationForm { Relative, Absolute, OtherHost, Missing };

    struct Limits
    {
        int minWidth = 16;
        int maxWidth = 2550;
        int minHeight = 16;
        int maxHeight = 3508;
    };

    FakeEsclScanner();

    QString baseUrl() const; // http://127.0.0.1:<port>/eSCL
    quint16 port() const { return m_server.port(); }
    LoopbackHttpServer &server() { return m_server; }

    // --- configuration ---
    QString makeAndModel = QStringLiteral("Brindle Test Scanner 3000");
    Limits platen;
    std::optional<Limits> feeder; // none: no document feeder
    // The duplex feeder block is written before the simplex one.
    bool duplexBeforeSimplex = false;
    LocationForm locationForm = LocationForm::Relative;
    // Jobs higher than this are refused with 409 (some scanners refuse a region past their
    // glass without saying so in their limits).
    std::optional<int> refuseAboveHeight;
    // Pages of every job, in order; by default two small JPEGs.
    QList<QByteArray> pages;
    // A paper jam: NextDocument answers 503 once this many pages of a job have been served.
    std::optional<int> jamAfterPages;
    // Pads the capabilities document to this many bytes with a comment.
    qint64 capabilitiesPadding = 0;

    // --- what happened ---
    QList<QByteArray> acceptedSettings() const { return m_accepted; }
    QList<int> heightsAsked() const { return m_heights; }
    QStringList deletedJobs() const { return m_deleted; }
    int scanJobPosts() const;

    // A small JPEG of the given size and colour (tests compare pages by their bytes).
    static QByteArray samplePage(int width, int height, int grey);

private:
    FakeResponse handle(const FakeRequest &request);
    FakeResponse capabilities() const;
    FakeResponse submit(const FakeRequest &request);

    LoopbackHttpServer m_server;
    int m_nextJob = 1;
    QMap<QString, int> m_jobs; // job path → pages served so far
    QList<QByteArray> m_accepted;
    QList<int> m_heights;
    QStringList m_deleted;
};

} // namespace fakes
