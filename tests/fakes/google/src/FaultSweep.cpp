/*
 * Runs a flow once without faults, then repeats it for each write of that clean run, once with the
 * write refused and once with it applied but its answer dropped. Each run builds a new flow, waits
 * for its server to fall quiet and turns what the server holds into sorted lines of text. Ids and
 * times in values become paths or placeholders, so that runs can be compared line by line. A
 * write's position in the clean run's list selects the write to disturb. Lines lost or gained
 * against the clean run are counted as differences, or as prescribed where the caller's callback
 * says so.
 */
#include "fakegoogle/FaultSweep.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace fakegoogle {

namespace {

const QString kFolderMime = QStringLiteral("application/vnd.google-apps.folder");
const QString kSpreadsheetMime = QStringLiteral("application/vnd.google-apps.spreadsheet");

// The fake's ids ("1fake000012_id-95028"), generated ids (UUIDs) and moments (ISO times,
// milliseconds since 1970) differ from run to run by nature.
const QRegularExpression kDriveId(QStringLiteral("1fake\\d{6}_id-\\d+"));
const QRegularExpression kUuid(QStringLiteral(
    "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
// Hours and minutes are required, while seconds, fraction and zone are optional: "2024-05-01
// 10:30" is masked, a bare "2024-05-01" is not.
const QRegularExpression kIsoTime(QStringLiteral(
    "\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?\\d{2})?"));
// Thirteen digits starting with 16 to 19, which as milliseconds cover September 2020 to May 2033.
// The word boundaries keep parts of longer numbers from matching.
const QRegularExpression kEpochMs(QStringLiteral("\\b1[6-9]\\d{11}\\b"));

// Puts names in place of ids. It keeps pointers into the server's file list, so it may be used
// only while that list stays unchanged; endState builds a new one for each reading.
class Canon
{
public:
    explicit Canon(FakeGoogleServer &server) : m_server(server)
    {
        for (const FakeDriveFile &f : server.drive().files())
            m_byId.insert(f.id, &f);
    }

    // Climbs from a file to the root through its parents. A file "a" in folder "F" under the root
    // gives "My Drive/F/a"; with a second parent "G" it gives "My Drive/F & My Drive/G/a".
    QString path(const QString &id, int depth = 0) const
    {
        if (id == m_server.drive().rootFolderId())
            return QStringLiteral("My Drive");
        const FakeDriveFile *f = m_byId.value(id);
        if (!f)
            return QStringLiteral("(gone)");
        // Folders that are each other's parents would otherwise recurse without end.
        if (depth > 32)
            return QStringLiteral("(loop)");
        QStringList parents;
        for (const QString &p : f->parents)
            parents.append(path(p, depth + 1));
        // Sorted so that the order in which parents were added makes no difference.
        parents.sort();
        const QString where = parents.isEmpty() ? QStringLiteral("(no parent)")
                                                : parents.join(QStringLiteral(" & "));
        return where + QLatin1Char('/') + f->name;
    }

    QString text(QString value) const
    {
        QString out;
        // The end of the last match; the text between two ids is copied over unchanged.
        qsizetype at = 0;
        auto it = kDriveId.globalMatch(value);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += value.mid(at, m.capturedStart() - at);
            out += QLatin1Char('{') + path(m.captured()) + QLatin1Char('}');
            at = m.capturedEnd();
        }
        out += value.mid(at);
        // These replacements run over the finished text, so a UUID or time inside a file name that
        // path() brought in is masked as well.
        out.replace(kUuid, QStringLiteral("{uuid}"));
        out.replace(kIsoTime, QStringLiteral("{time}"));
        out.replace(kEpochMs, QStringLiteral("{ms}"));
        return out;
    }

private:
    FakeGoogleServer &m_server;
    QHash<QString, const FakeDriveFile *> m_byId;
};

QString cellText(const FakeCell &cell)
{
    switch (cell.kind) {
    case FakeCell::Kind::Empty: return QString();
    case FakeCell::Kind::Text: return cell.text;
    case FakeCell::Kind::Formula: return cell.text;
    case FakeCell::Kind::Boolean: return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FakeCell::Kind::Number:
    // Fifteen significant digits hide rounding noise: 0.1 + 0.2 prints as 0.3.
    case FakeCell::Kind::Date: return QString::number(cell.number, 'g', 15);
    }
    return cell.text;
}

// Gives, for example, "Header[r0-1 c0-5 warn]". The range's id is left out, so a range made anew
// under another id still compares equal.
QString range(const FakeProtectedRange &r)
{
    return QStringLiteral("%1[r%2-%3 c%4-%5%6]")
        .arg(r.description)
        .arg(r.startRowIndex)
        .arg(r.endRowIndex)
        .arg(r.startColumnIndex)
        .arg(r.endColumnIndex)
        .arg(r.warningOnly ? QStringLiteral(" warn") : QString());
}

void tabLines(const Canon &canon, const QString &file, const FakeSheet &sheet, int index,
              QStringList &lines)
{
    const QString tab = file + QStringLiteral(" ▸ ") + sheet.title;
    QList<int> hidden = sheet.hiddenColumns.values();
    // The set has no fixed order; unsorted, equal tabs could give different lines.
    std::sort(hidden.begin(), hidden.end());
    QStringList hiddenText;
    for (int c : hidden)
        hiddenText.append(QString::number(c));
    QStringList protectedText;
    for (const FakeProtectedRange &r : sheet.protectedRanges)
        protectedText.append(range(r));
    protectedText.sort();
    lines.append(QStringLiteral("%1: tab %2 of %3×%4, hidden [%5], protected [%6]")
                     .arg(tab)
                     .arg(index)
                     .arg(sheet.rowCount)
                     .arg(sheet.columnCount)
                     .arg(hiddenText.join(QLatin1Char(',')), protectedText.join(QStringLiteral("; "))));
    for (int r = 0; r < sheet.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < sheet.rows[r].size(); ++c)
            cells.append(canon.text(cellText(sheet.rows[r][c])));
        // Trailing blanks are cut, so a row "a", "" equals a row "a". Blanks in the middle stay,
        // because they hold the later cells in their columns.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (cells.isEmpty())
            continue;
        // Rows are counted from 1 here, and skipped blank rows still count, so a row that moved
        // shows up as a difference.
        lines.append(QStringLiteral("%1: row %2: %3").arg(tab).arg(r + 1).arg(
            cells.join(QStringLiteral(" | "))));
    }
}

// Waits until the server has had nothing to do for a moment: what a flow leaves running
// after its screen is done (a clean-up, a cache entry) lands before the state is read.
void settle(FakeGoogleServer &server)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    qsizetype seen = server.requests().size();
    // Each new request restarts the 60 ms of quiet: one seen after 50 ms extends the wait to at
    // least 110 ms. The limit of 5 seconds ends the wait for a flow that never stops sending.
    while (quiet.elapsed() < 60 && total.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
        if (server.requests().size() != seen) {
            seen = server.requests().size();
            quiet.restart();
        }
    }
}

// The state is sorted for comparing; the writes stay in the order they were logged, because their
// index names them.
struct Run
{
    QStringList state;
    QStringList writes;
};

Run runOnce(const std::function<std::unique_ptr<SweptFlow>()> &make, SweepFaultKind kind,
            int write)
{
    std::unique_ptr<SweptFlow> flow = make();
    flow->setUp();
    FakeGoogleServer &server = flow->fakeServer();
    server.clearFaults();
    // Taken after setUp(), so the requests that prepare the flow are not listed as its writes.
    const qsizetype start = server.requests().size();
    if (kind != SweepFaultKind::none) {
        Fault fault;
        fault.writesOnly = true;
        // The fault is meant for a single write, counted from 0: write = 2 lets two pass and hits
        // the third.
        fault.skip = write;
        fault.count = 1;
        // In the first case the change is made but the program gets no answer; in the other it
        // gets a 503.
        if (kind == SweepFaultKind::appliedThenDropped)
            fault.applyThenDrop = true;
        else
            fault.status = 503;
        server.addFault(fault);
    }
    flow->act();
    settle(server);
    Run run;
    for (qsizetype i = start; i < server.requests().size(); ++i) {
        const FakeRequest &r = server.requests().at(i);
        // Everything but GET counts as a write. This has to agree with what the server counts for
        // writesOnly, since one index is used for both.
        if (r.method != "GET")
            run.writes.append(QString::fromLatin1(r.method) + QLatin1Char(' ') +
                              QUrl::fromPercentEncoding(r.path.toUtf8()));
    }
    run.state = endState(server);
    // Violations join the state, so one that appears only in a disturbed run becomes a difference,
    // while one found in both runs cancels out.
    for (const QString &v : server.violations())
        run.state.append(QStringLiteral("refused by the API description: ") + v);
    run.state.sort();
    return run;
}

// Lines of `a` not in `b`, counted as a multiset.
QStringList minus(const QStringList &a, const QStringList &b)
{
    // Each line of b cancels one equal line of a: [x, x, y] minus [x] leaves [x, y]. A plain set
    // would hide a file that was created twice.
    QHash<QString, int> counts;
    for (const QString &line : b)
        ++counts[line];
    QStringList out;
    for (const QString &line : a) {
        if (counts.value(line) > 0)
            --counts[line];
        else
            out.append(line);
    }
    return out;
}

} // namespace

QStringList endState(FakeGoogleServer &server)
{
    const Canon canon(server);
    QStringList lines;
    for (const FakeDriveFile &f : server.drive().files()) {
        const QString path = canon.path(f.id);
        QStringList props;
        for (auto it = f.appProperties.constBegin(); it != f.appProperties.constEnd(); ++it)
            props.append(it.key() + QLatin1Char('=') + canon.text(it.value()));
        QStringList shared;
        // Only type and role are shown, without the permission's id; sorting makes the order of
        // sharing irrelevant.
        for (const FakePermission &p : f.permissions)
            shared.append(p.type + QLatin1Char(':') + p.role);
        shared.sort();
        if (!shared.isEmpty())
            props.append(QStringLiteral("(shared ") + shared.join(QLatin1Char(' ')) + QLatin1Char(')'));
        QString mime = f.mimeType;
        if (mime == kFolderMime)
            mime = QStringLiteral("folder");
        else if (mime == kSpreadsheetMime)
            mime = QStringLiteral("spreadsheet");
        lines.append(QStringLiteral("%1 (%2)%3%4")
                         .arg(path, mime,
                              props.isEmpty() ? QString()
                                              : QStringLiteral(" {") + props.join(QStringLiteral(", ")) +
                                                    QLatin1Char('}'),
                              f.trashed ? QStringLiteral(" trashed") : QString()));
        if (f.mimeType != kSpreadsheetMime)
            continue;
        // A Drive file can have the spreadsheet type without a book behind it; it then keeps its
        // file line and gets no tab lines.
        const FakeSpreadsheet *book = server.sheets().spreadsheet(f.id);
        if (!book)
            continue;
        for (int i = 0; i < book->sheets.size(); ++i)
            tabLines(canon, path, book->sheets.at(i), i, lines);
    }
    lines.sort();
    return lines;
}

// Three writes mean six disturbed runs, and the differences count lines, not runs.
QString SweepResult::summary() const
{
    QString line = QStringLiteral("%1: %2 writes × 2 faults, %3 differences")
                       .arg(flow)
                       .arg(writes)
                       .arg(differences);
    if (prescribed > 0)
        line += QStringLiteral(", %1 as prescribed").arg(prescribed);
    return line;
}

// Makes 1 + 2n runs for n writes, so 7 for three. make has to deliver an equal starting state each
// time, or differences appear that no fault caused.
SweepResult sweep(const QString &flow, const std::function<std::unique_ptr<SweptFlow>()> &make,
                  const PrescribedFault &prescribed)
{
    SweepResult result;
    result.flow = flow;
    // The lambda limits the trace to the clean run, so test failures in later runs do not carry
    // its label.
    const Run clean = [&] {
        SCOPED_TRACE(flow.toStdString() + ": the clean run");
        return runOnce(make, SweepFaultKind::none, 0);
    }();
    result.cleanWrites = clean.writes;
    result.writes = int(clean.writes.size());
    for (int k = 0; k < result.writes; ++k) {
        for (SweepFaultKind kind : {SweepFaultKind::appliedThenDropped, SweepFaultKind::refused}) {
            const QString what = QStringLiteral("%1, write %2 (%3) %4")
                                     .arg(flow)
                                     .arg(k + 1)
                                     .arg(clean.writes.at(k),
                                          kind == SweepFaultKind::refused
                                              ? QStringLiteral("refused with 503")
                                              : QStringLiteral("applied, answer dropped"));
            SCOPED_TRACE(what.toStdString());
            const Run run = runOnce(make, kind, k);
            // A line whose text changed counts twice, once as missing in its clean form and once
            // as extra in its new form.
            const QStringList missing = minus(clean.state, run.state);
            const QStringList extra = minus(run.state, clean.state);
            if (missing.isEmpty() && extra.isEmpty())
                continue;
            // Without a callback every deviation counts as a difference. The callback gets the
            // index from 0, while the report text numbers writes from 1.
            const bool asPrescribed = prescribed && prescribed(k, clean.writes.at(k));
            (asPrescribed ? result.prescribed : result.differences) +=
                int(missing.size() + extra.size());
            QStringList &report = asPrescribed ? result.prescribedReport : result.report;
            report.append(what + QLatin1Char(':'));
            // "-" marks lines only the clean run has, "+" lines only the disturbed run has.
            for (const QString &line : missing)
                report.append(QStringLiteral("  - ") + line);
            for (const QString &line : extra)
                report.append(QStringLiteral("  + ") + line);
        }
    }
    return result;
}

} // namespace fakegoogle
