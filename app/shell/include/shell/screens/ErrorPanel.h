#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <exception>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace shell {

// What the panel says about an error: a slow-connection line for a time-out or a lost
// connection, the message of a user-facing state error or change conflict, "Something went
// wrong." for the rest.
// Technical text never reaches the screen; it goes to the clipboard only.
QString errorPanelMessage(const std::exception_ptr &error);

// An error put into a line of a screen's own ("Could not load: …"): a state error's message (its
// text form's "Bad state: " names the type, which means nothing to a user), the text form
// (errorText) of anything else.
QString userErrorText(const std::exception_ptr &error);

// A failure shown inside a screen: the message in the theme's warning colour, an optional note
// under it and "Copy full details", which puts the report (buildErrorReport) on the clipboard.
// The panel is always as tall as its wrapped text at the width it is given, whatever layout holds
// it (a wrapped label alone is not: many layouts size it for another width), and never taller.
class ErrorPanel : public QWidget
{
    Q_OBJECT
public:
    ErrorPanel(QString contextLabel, std::exception_ptr error, QString stackTrace,
               QWidget *note = nullptr, QWidget *parent = nullptr);

    QString contextLabel() const { return m_context; }
    std::exception_ptr error() const { return m_error; }
    QString stackTrace() const { return m_stack; }
    QString message() const;
    // In place of the standard message: a screen whose own words for the failure are fixed.
    void setMessage(const QString &text);

    // Builds the report and copies it; the snack message only while the panel is still there.
    void copyFullDetails();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int heightAt(int width) const;

    QString m_context;
    std::exception_ptr m_error;
    QString m_stack;
    QLabel *m_message;
};

} // namespace shell
