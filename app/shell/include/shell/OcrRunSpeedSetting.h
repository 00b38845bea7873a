#pragma once

#include "shell/PreferenceFiles.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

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

} // namespace shell
