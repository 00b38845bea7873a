#pragma once

// One flow run over and over against fresh fake Google servers: once without a fault, to learn
// its writes, then once for each write and each fault (the write applied and its answer
// dropped; the write refused with 503), letting the flow's own retries and the user's retry
// finish. Each run's end state (every Drive file, every tab) is held against the clean run's.

#include "fakegoogle/FakeGoogleServer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace fakegoogle {

// One run of a flow, made afresh for every run of the sweep.
class SweptFlow
{
public:
    virtual ~SweptFlow() = default;
    // The server this run works against (owned by the run).
    virtual FakeGoogleServer &fakeServer() = 0;
    // What is there before the flow starts; its requests are neither counted nor faulted.
    virtual void setUp() {}
    // The flow as the user drives it, until it is done: each failure the screen shows is
    // answered with the retry it offers.
    virtual void act() = 0;
};

enum class SweepFaultKind { none, appliedThenDropped, refused };

// A canonical form of everything the user keeps in Drive and Sheets: one line per Drive file
// (its path from My Drive, mime type, app properties, its sharing, whether trashed) and, for a
// spreadsheet, one line per tab (its place, title, grid, hidden columns, protected ranges) and
// per row of values. Drive ids become the path of the file they name, and times and generated
// ids are blanked, so two runs compare by what they left, not by how it was named.
QStringList endState(FakeGoogleServer &server);

struct SweepResult
{
    QString flow;
    int writes = 0;          // in the clean run
    int differences = 0;     // lines that differ from the clean run's, over every faulted run
    QStringList report;      // for each faulted run that differs: the fault, then the lines
    QStringList cleanWrites; // "METHOD path" of each write of the clean run
    // Lines that differ where the flow's own rules prescribe the outcome of that fault (a step
    // whose failure is logged and passed over); counted apart, reported in `prescribedReport`.
    int prescribed = 0;
    QStringList prescribedReport;

    // "flow: N writes × 2 faults, D differences", then ", P as prescribed" when there are any.
    QString summary() const;
};

// Says whether the outcome of faulting the clean run's write k (0-based; its "METHOD path")
// is prescribed by the flow's rules rather than something to mend.
using PrescribedFault = std::function<bool(int write, const QString &request)>;

SweepResult sweep(const QString &flow, const std::function<std::unique_ptr<SweptFlow>()> &make,
                  const PrescribedFault &prescribed = {});

} // namespace fakegoogle
