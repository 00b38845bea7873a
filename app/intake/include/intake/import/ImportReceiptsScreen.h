#pragma once

// "Import Receipts": the choice between a folder import and picking files, with the pre-scan
// option, and the home action that opens it and runs the chosen import.

#include "intake/import/ImportReceipts.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;

namespace intake {

enum class ImportReceiptsChoice { folder, files };

struct ImportChoiceResult
{
    ImportReceiptsChoice choice = ImportReceiptsChoice::files;
    bool preScan = false;

    QVariant toVariant() const;
    // None for anything else (the back button pops with nothing).
    static std::optional<ImportChoiceResult> fromVariant(const QVariant &value);
};

class ImportReceiptsScreen : public QWidget
{
    Q_OBJECT
public:
    // The number shown in the individual-file entry; the import itself takes any number.
    static constexpr int kMaxFiles = 100;

    explicit ImportReceiptsScreen(QWidget *parent = nullptr);

    bool preScan() const { return m_preScan; }
    void setPreScan(bool preScan);
    // The entries' taps.
    void chooseFolder();
    void chooseFiles();

Q_SIGNALS:
    // A choice was made; whoever pushed the screen pops it with the result.
    void chosen(intake::ImportChoiceResult result);
    // The back button: the screen closes with nothing.
    void backRequested();

private:
    bool m_preScan = false;
    QCheckBox *m_preScanBox = nullptr;
};

// The home action "Import Receipts From Device": pushes the choice screen (push completes with
// what the screen was popped with; pop pops it) and, when a choice came back while the host is
// still shown, runs the picked-files or the folder import with the pre-scan flag.
struct ImportActionRunners
{
    std::function<QCoro::Task<void>(bool preScan)> files;
    std::function<QCoro::Task<void>(bool preScan)> folder;
};
QCoro::Task<void> importFromDeviceAction(ImportHost host,
                                         std::function<QCoro::Task<QVariant>(QWidget *)> push,
                                         std::function<void(QVariant)> pop,
                                         ImportActionRunners runners);

} // namespace intake
