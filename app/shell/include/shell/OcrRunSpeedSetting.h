#pragma once

#include "shell/PreferenceFiles.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <state/Providers.h>

#include <memory>

namespace shell {

// How fast the bulk OCR run goes; slow until the file says otherwise.
// It starts at its default and, once created, loads the stored choice without being waited for;
// listeners hear of every change of state.
class OcrRunSpeedSetting : public QObject
{
    Q_OBJECT
public:
    explicit OcrRunSpeedSetting(QObject *parent = nullptr);

    OcrRunSpeed state() const { return m_state; }

    // Reads the file; a stored value becomes the state. A choice made meanwhile is newer than the
    // file and is kept.
    QCoro::Task<void> load();
    // The state changes at once; then the choice is written (write errors are ignored).
    QCoro::Task<void> setSpeed(OcrRunSpeed value);

Q_SIGNALS:
    void stateChanged(OcrRunSpeed value);

private:
    static QCoro::Task<void> loadInto(QPointer<OcrRunSpeedSetting> setting);
    void setState(OcrRunSpeed value);

    OcrRunSpeed m_state = OcrRunSpeed::slow;
    quint64 m_choices = 0; // choices made so far, to tell a load that it is out of date
};

// The program's one run-speed holder, made on first use (which starts its load) and kept for
// the run; the pre-scan and the imports read it before every pause.
inline const state::Provider<std::shared_ptr<OcrRunSpeedSetting>> ocrRunSpeedSettingProvider(
    [](state::Ref &) { return std::make_shared<OcrRunSpeedSetting>(); },
    QStringLiteral("ocrRunSpeedSetting"));

} // namespace shell
