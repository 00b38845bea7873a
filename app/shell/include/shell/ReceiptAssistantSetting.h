#pragma once

#include "shell/PreferenceFiles.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <state/Providers.h>

#include <memory>

namespace shell {

// Whether the Receipt Assistant is on; on until the file says otherwise.
// It starts at its default and, once created, loads the stored choice without being waited for;
// listeners hear of every change of state.
class ReceiptAssistantSetting : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptAssistantSetting(QObject *parent = nullptr);

    bool state() const { return m_state; }

    // Reads the file; a stored value becomes the state. A choice made meanwhile is newer than the
    // file and is kept.
    QCoro::Task<void> load();
    // The state changes at once; then the choice is written (write errors are ignored).
    QCoro::Task<void> setEnabled(bool value);
    QCoro::Task<void> set(bool value) { return setEnabled(value); }

Q_SIGNALS:
    void stateChanged(bool value);

private:
    static QCoro::Task<void> loadInto(QPointer<ReceiptAssistantSetting> setting);
    void setState(bool value);

    bool m_state = true;
    quint64 m_choices = 0; // choices made so far, to tell a load that it is out of date
};

// The program's one Receipt Assistant switch, made on first use (which starts its load) and kept
// for the run.
inline const state::Provider<std::shared_ptr<ReceiptAssistantSetting>>
    receiptAssistantSettingProvider([](state::Ref &) {
        return std::make_shared<ReceiptAssistantSetting>();
    },
    QStringLiteral("receiptAssistantSetting"));

// Whether the assistant is on, following every change of the switch: readers that watch it are
// rebuilt when it is turned off or on.
extern const state::Provider<bool> receiptAssistantEnabledProvider;

} // namespace shell
