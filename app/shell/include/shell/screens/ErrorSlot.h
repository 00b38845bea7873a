#pragma once

// The place on a page for its one failure: an ErrorPanel while there is an error, nothing (the
// slot hidden) otherwise.

#include <QString>
#include <QWidget>

#include <exception>

class QVBoxLayout;

namespace shell {

class ErrorPanel;

// Holds at most one error panel, replaced only when the error or its stack changes.
class ErrorSlot : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorSlot(QString contextLabel, QWidget *parent = nullptr);

    // Shows the panel for the error, or nothing for none.
    void showError(const std::exception_ptr &error, const QString &stack);
    // The object name each new panel gets.
    void setPanelName(const QString &name) { m_panelName = name; }
    ErrorPanel *panel() const { return m_panel; }

private:
    QString m_context;
    std::exception_ptr m_error;
    QString m_stack;
    QString m_panelName;
    ErrorPanel *m_panel = nullptr;
    QVBoxLayout *m_column;
};

} // namespace shell
