/*
 * Holds an on/off preference in memory, filled from its stored copy by an asynchronous read and
 * written back on each choice.
 */
#include "shell/DiagnosticsReportingSetting.h"

namespace shell {

DiagnosticsReportingSetting::DiagnosticsReportingSetting(QObject *parent) : QObject(parent)
{
    // Not awaited: the setting shows its default until the file has been read.
    loadInto(QPointer<DiagnosticsReportingSetting>(this));
}

QCoro::Task<void> DiagnosticsReportingSetting::load()
{
    co_await loadInto(QPointer<DiagnosticsReportingSetting>(this));
}

QCoro::Task<void>
DiagnosticsReportingSetting::loadInto(QPointer<DiagnosticsReportingSetting> setting)
{
    // Remembers the choice count across the await. If setEnabled runs meanwhile, the count goes
    // from, say, 0 to 1 and the stored value is dropped, so it cannot undo the newer choice. The
    // QPointer turns null if the object dies first.
    const quint64 choicesBefore = setting ? setting->m_choices : 0;
    const auto stored = co_await readDiagnosticsReportingPreference();
    if (setting && stored && setting->m_choices == choicesBefore)
        setting->setState(*stored);
}

QCoro::Task<void> DiagnosticsReportingSetting::setEnabled(bool value)
{
    ++m_choices;
    setState(value);
    co_await writeDiagnosticsReportingPreference(value);
}

void DiagnosticsReportingSetting::setState(bool value)
{
    if (m_state == value)
        return;
    m_state = value;
    Q_EMIT stateChanged(value);
}

} // namespace shell
