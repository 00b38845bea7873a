#pragma once

// The place on a page for its one failure: an ErrorPanel while there is an error, nothing (the
// slot hidden) otherwise. The same error keeps its panel; another one replaces it.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>

namespace shell {

class ErrorPanel;

class ErrorSlot : public QWidget
{
public:
    explicit ErrorSlot(QWidget *parent = nullptr);

    // Shows `error` under `contextLabel` in a panel named `panelName`; none hides the slot.
    void setError(const QString &contextLabel, std::exception_ptr error,
                  const QString &stackTrace, const QString &panelName);
    ErrorPanel *panel() const { return m_panel; }

private:
    QPointer<ErrorPanel> m_panel;
};

} // namespace shell
