#pragma once

// The scaffold of a plain page: the app bar (PageAppBar.h), a body that shows the first load's
// indicator, its failure with a retry, or the content, and the busy bar of a page that saves.

#include "shell/screens/ErrorPanel.h"
#include "shell/screens/ErrorSlot.h"
#include "shell/screens/PageAppBar.h"

#include <state/AsyncValue.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

class QLayout;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace shell {

// A 4 px bar without a known end, for a page at work (the page hides it while idle).
QProgressBar *buildBusyBar(const QString &objectName, QWidget *parent = nullptr);

// How wide a loading indicator is: inside a page's body, or alone on a whole page.
enum class LoadingSize
{
    Body, // 120 px
    Page, // 160 px
};

// The indicator without a known end that a page shows while its first load runs.
QProgressBar *buildLoadingIndicator(const QString &objectName, QWidget *parent = nullptr,
                                    LoadingSize size = LoadingSize::Body);

// Empties a layout a page rebuilds in place. Each widget leaves the tree at once (so nothing finds
// it) and is deleted later: the one whose click led here may still be delivering its signal.
void clearLayout(QLayout *layout);

// The object names a body gives what it shows, for the page's tests and styles.
struct PageBodyNames
{
    QString loading;
    QString error;
    QString retry = QStringLiteral("retryButton");
};

// A page's body: the loading indicator (centred), the error panel with "Retry" under it when the
// page gives a retry, or the content the page built. Each replaces what was shown before.
class PageBody : public QWidget
{
    Q_OBJECT
public:
    PageBody(QString errorContext, PageBodyNames names, QWidget *parent = nullptr);

    void showLoading();
    // `retry` empty: the panel alone. `lead` given: the panel reads it followed by the error's
    // text ("Could not load …: " pages), else the standard message.
    void showError(const std::exception_ptr &error, const QString &stack,
                   std::function<void()> retry = {}, const QString &lead = {});
    // The body takes the widget; it fills the body.
    void showContent(QWidget *content);

    // For a value that has no data yet: the indicator while it loads (a retry too), else its
    // error; true when there is a value for the page to draw (an error over an earlier value
    // keeps the value).
    template <typename T>
    bool showUnlessReady(const state::AsyncValue<T> &value, std::function<void()> retry = {},
                         const QString &lead = {})
    {
        if (value.hasValue())
            return true;
        if (value.isLoading() || !value.hasError())
            showLoading();
        else
            showError(value.error(), value.stackTrace(), std::move(retry), lead);
        return false;
    }

    QWidget *current() const { return m_current; }
    ErrorPanel *errorPanel() const { return m_panel; }

private:
    void replace(QWidget *next, int stretch, Qt::Alignment align);

    QString m_context;
    PageBodyNames m_names;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_current;
    QPointer<ErrorPanel> m_panel;
};

} // namespace shell
