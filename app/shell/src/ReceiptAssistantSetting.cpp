/*
 * Keeps the receipt assistant switch in memory, saves each choice to its preference file, and
 * offers the current value as a provider. Loads and choices end in setState, whose signal makes
 * the provider recompute.
 */
#include "shell/ReceiptAssistantSetting.h"

namespace shell {

ReceiptAssistantSetting::ReceiptAssistantSetting(QObject *parent) : QObject(parent)
{
    // Not awaited: the setting shows its default until the file has been read.
    loadInto(QPointer<ReceiptAssistantSetting>(this));
}

QCoro::Task<void> ReceiptAssistantSetting::load()
{
    co_await loadInto(QPointer<ReceiptAssistantSetting>(this));
}

QCoro::Task<void> ReceiptAssistantSetting::loadInto(QPointer<ReceiptAssistantSetting> setting)
{
    const quint64 choicesBefore = setting ? setting->m_choices : 0;
    const auto stored = co_await readReceiptAssistantPreference();
    // The setting may be gone after the await, so the QPointer is tested before anything is read
    // through it.
    if (setting && stored && setting->m_choices == choicesBefore)
        setting->setState(*stored);
}

QCoro::Task<void> ReceiptAssistantSetting::setEnabled(bool value)
{
    // Counted before the write is awaited, so a load still in progress sees the choice and drops
    // its stored value.
    ++m_choices;
    setState(value);
    co_await writeReceiptAssistantPreference(value);
}

void ReceiptAssistantSetting::setState(bool value)
{
    if (m_state == value)
        return;
    m_state = value;
    Q_EMIT stateChanged(value);
}

const state::Provider<bool> receiptAssistantEnabledProvider(
    [](state::Ref &ref) {
        std::shared_ptr<ReceiptAssistantSetting> setting =
            ref.watch(receiptAssistantSettingProvider);
        // The provider hands out a plain bool, so it must invalidate itself on a change;
        // disconnecting on dispose keeps old connections from piling up.
        const QMetaObject::Connection connection = QObject::connect(
            setting.get(), &ReceiptAssistantSetting::stateChanged, setting.get(),
            [ref](bool) { ref.invalidateSelf(); });
        ref.onDispose([connection] { QObject::disconnect(connection); });
        return setting->state();
    },
    QStringLiteral("receiptAssistantEnabled"));

} // namespace shell
