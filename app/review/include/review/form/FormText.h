#pragma once

#include <QObject>
#include <QString>

namespace review {

// One editable text of the receipt form with its selection. It outlives the fields that show
// it: a field writes what the user typed with setText and follows changed(); a write of the
// same text notifies nobody, so a field never resets its cursor for nothing.
class FormText : public QObject
{
    Q_OBJECT
public:
    explicit FormText(QObject *parent = nullptr) : QObject(parent) {}

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // The selection as the showing field last reported it (start == end: a cursor).
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }
    void setSelection(int start, int end);

signals:
    void changed();

private:
    QString m_text;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};

} // namespace review
