/*
 * Holds the chosen OCR run speed in memory and mirrors it to its preference file. Loading and
 * choosing both go through setState, which signals only real changes.
 */
#include "shell/OcrRunSpeedSetting.h"

namespace shell {

OcrRunSpeedSetting::OcrRunSpeedSetting(QObject *parent) : QObject(parent)
{
    // Not awaited: the setting shows its default until the file has been read.
    loadInto(QPointer<OcrRunSpeedSetting>(this));
}

QCoro::Task<void> OcrRunSpeedSetting::load()
{
    co_await loadInto(QPointer<OcrRunSpeedSetting>(this));
}

QCoro::Task<void> OcrRunSpeedSetting::loadInto(QPointer<OcrRunSpeedSetting> setting)
{
    // A choice made while the file is being read raises m_choices, so the older stored value is
    // dropped; the QPointer turns null if the setting is destroyed meanwhile.
    const quint64 choicesBefore = setting ? setting->m_choices : 0;
    const auto stored = co_await readOcrRunSpeedPreference();
    if (setting && stored && setting->m_choices == choicesBefore)
        setting->setState(*stored);
}

QCoro::Task<void> OcrRunSpeedSetting::setSpeed(OcrRunSpeed value)
{
    ++m_choices;
    setState(value);
    co_await writeOcrRunSpeedPreference(value);
}

void OcrRunSpeedSetting::setState(OcrRunSpeed value)
{
    if (m_state == value)
        return;
    m_state = value;
    Q_EMIT stateChanged(value);
}

} // namespace shell
