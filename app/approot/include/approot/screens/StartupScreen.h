#pragma once

#include <state/Container.h>

#include <QVariantAnimation>
#include <QWidget>

namespace shell {

class IntroLogo;

// "/splash": the intro (3.5 s, once from the first showing; nothing under reduced motion) with
// the account's status under it. Once the intro has played and the account and workspace have
// settled enough to move on, it sets the start-up flag, once; the redirect then leaves.
class StartupScreen : public QWidget
{
    Q_OBJECT
public:
    explicit StartupScreen(state::ProviderContainer &container, QWidget *parent = nullptr);

    QString statusText() const;
    bool isReady() const { return m_ready; }
    bool isFinished() const { return m_finished; }
    IntroLogo *introLogo() const { return m_logo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void finishCheck();
    void showFrame(qreal t);

    state::ProviderContainer &m_container;
    IntroLogo *m_logo;
    QVariantAnimation m_intro;
    bool m_started = false;
    bool m_completed = false;
    bool m_ready = false;
    bool m_finished = false;
};

// The status line and readiness from the account and workspace providers.
struct StartupStatus
{
    QString text;
    bool ready = false;
};
StartupStatus startupStatus(state::ProviderContainer &container);

} // namespace shell
