#pragma once

// The two hosts of the practice receipt step. DemoScreen ("/demo", no sign-in) greets the
// visitor, takes up to four practice receipts and shows them as a spreadsheet and a cashbook
// ("Here's what you get"). OnboardingDemoStep is the set-up wizard's demo: the same entry page,
// ending with "Skip demo" or by handing the receipts to the wizard for the example Dashboard.
// Both keep the receipts in memory only.

#include "onboarding/DemoReceiptStep.h"

#include <review/process/ReceiptPageViewer.h>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace shell {
class AppDialog;
}

namespace onboarding {

class DemoCashbookCard;

inline constexpr int kDemoReceiptLimit = 4;
// From this window width the demo screen's practice receipt sits beside its photo.
inline constexpr int kDemoSideBySideWidth = 664;

// What both hosts need from the program.
struct DemoHostServices
{
    DemoAssetLoader assets;
    DemoOwnPhotoServices photo;
    // Whether the device has a camera; empty: the intake's check.
    std::function<QCoro::Task<bool>()> hasCamera;
    DemoReceiptStepTimings timings;
    std::optional<quint32> seed; // fixes the sample draws (tests, pictures)
};

// The welcome text; the middle part depends on the camera check.
QString demoWelcomeText(bool cameraAvailable);
// The welcome dialog, built but not opened.
shell::AppDialog *buildDemoWelcomeDialog(QWidget *context, bool cameraAvailable);

// The results page: the entered receipts as the spreadsheet card and the cashbook card, and the
// call to sign up.
class DemoResultsPage : public QWidget
{
    Q_OBJECT
public:
    DemoResultsPage(const QList<DemoReceiptResult> &entered, std::function<void()> onGetStarted,
                    std::function<void()> onStartOver, QWidget *parent = nullptr);

    DemoCashbookCard *cashbookCard() const { return m_cashbook; }
    QPushButton *getStartedButton() const { return m_getStarted; }
    QPushButton *startOverButton() const { return m_startOver; }

private:
    DemoCashbookCard *m_cashbook = nullptr;
    QPushButton *m_getStarted = nullptr;
    QPushButton *m_startOver = nullptr;
};

// What both hosts share: the state, the app bar with its strip, the entry page.
class DemoHost : public QWidget
{
    Q_OBJECT
public:
    ~DemoHost() override;

    const QList<DemoReceiptResult> &entered() const { return m_entered; }
    const QList<DemoReceipt> &remaining() const { return m_remaining; }
    std::optional<review::ReceiptLayoutMode> layoutChoice() const { return m_layout; }
    bool peeking() const { return m_peeking; }
    bool cameraAvailable() const { return m_cameraAvailable; }
    // The layout the toggle shows.
    virtual review::ReceiptLayoutMode shownLayout() const = 0;

    // The parts (none while not shown).
    QWidget *appBar() const { return m_appBar; }
    QWidget *strip() const { return m_strip; }
    QToolButton *layoutToggle() const { return m_toggle; }
    review::HoldToPeekButton *peekButton() const { return m_peek; }
    QToolButton *skipButton() const { return m_skip; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cameraButton() const { return m_camera; }
    QWidget *limitCard() const { return m_limitCard; }
    DemoReceiptStep *step() const { return m_step; }
    QPushButton *finishButton() const { return m_finish; }
    QWidget *entryPage() const { return m_entryPage; }

    // The step's operations; nothing when no step is shown.
    void skipReceipt();
    void useOwnPhoto(DemoPhotoSource source);

    // What the step reports (public so that pictures can stage a state).
    void addEntered(const DemoReceiptResult &result);
    void removeFromRemaining(const DemoReceipt &picked);

signals:
    // The camera check has completed.
    void cameraChecked(bool available);

protected:
    enum class Kind { demo, onboarding };
    DemoHost(Kind kind, DemoHostServices services, QWidget *parent);

    // The frame again from the state (what a state update does).
    void redraw();
    // The action of the app bar's text button and its label.
    virtual QString barActionText() const = 0;
    virtual void barAction() = 0;
    virtual QString titleText() const = 0;
    // The layout handed to the step: the visitor's choice (none: the step's own rule).
    virtual std::optional<review::ReceiptLayoutMode> stepLayout() const { return m_layout; }
    // Whether the entry page (and the strip) is shown.
    virtual bool onEntryPage() const { return true; }
    // The body shown in place of the entry page.
    virtual QWidget *buildOtherBody() { return nullptr; }
    virtual void finishPressed() = 0;
    virtual void styleFinishButton(QPushButton *button) = 0;
    // Checks the camera; `after` runs while the host is still shown.
    void startCameraCheck(std::function<void()> after = {});
    void resizeEvent(QResizeEvent *event) override;

    void resetRemaining();
    void dropEntered() { m_entered.clear(); }

private:
    void buildEntryPage();
    void updateStrip();
    void updateEntryPage();
    DemoReceiptStepInputs stepInputs();

    Kind m_kind;
    DemoHostServices m_services;
    QList<DemoReceiptResult> m_entered;
    QList<DemoReceipt> m_remaining;
    std::optional<review::ReceiptLayoutMode> m_layout;
    bool m_peeking = false;
    bool m_cameraAvailable = false;
    bool m_redrawPending = false;
    std::optional<review::ReceiptLayoutMode> m_stripLayout;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_appBar = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_barAction = nullptr;
    QWidget *m_strip = nullptr;
    QToolButton *m_toggle = nullptr;
    review::HoldToPeekButton *m_peek = nullptr;
    QToolButton *m_skip = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_entryPage = nullptr;
    QWidget *m_buttonRow = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_camera = nullptr;
    QVBoxLayout *m_stepSlot = nullptr;
    QPointer<DemoReceiptStep> m_step;
    QWidget *m_limitCard = nullptr;
    QPushButton *m_finish = nullptr;
    QWidget *m_otherBody = nullptr;
};

// "/demo".
class DemoScreen : public DemoHost
{
    Q_OBJECT
public:
    // `goTo` replaces the current location (the router's go).
    DemoScreen(DemoHostServices services, std::function<void(const QString &)> goTo,
               QWidget *parent = nullptr);

    bool finished() const { return m_finished; }
    DemoResultsPage *resultsPage() const { return m_results; }
    review::ReceiptLayoutMode shownLayout() const override;
    // The step follows the toggle, also while the layout follows the window's width.
    std::optional<review::ReceiptLayoutMode> stepLayout() const override { return shownLayout(); }

    // The entry page's finish button and the results page's "Start Over".
    void finish();
    void startOver();

signals:
    // The welcome dialog opened (it closes itself with "Let's go").
    void welcomeShown(shell::AppDialog *dialog);

protected:
    QString barActionText() const override;
    void barAction() override;
    QString titleText() const override;
    bool onEntryPage() const override { return !m_finished; }
    QWidget *buildOtherBody() override;
    void finishPressed() override { finish(); }
    void styleFinishButton(QPushButton *button) override;

private:
    void showWelcome();

    std::function<void(const QString &)> m_goTo;
    bool m_finished = false;
    QPointer<DemoResultsPage> m_results;
};

// The wizard's demo. `building` is the wizard's flag while the example is being built;
// `onFinished` gets the entered receipts.
class OnboardingDemoStep : public DemoHost
{
    Q_OBJECT
public:
    OnboardingDemoStep(DemoHostServices services, bool building, std::function<void()> onSkip,
                       std::function<QCoro::Task<void>(QList<DemoReceiptResult>)> onFinished,
                       QWidget *parent = nullptr);

    bool building() const { return m_building; }
    void setBuilding(bool building);
    review::ReceiptLayoutMode shownLayout() const override;

protected:
    QString barActionText() const override;
    void barAction() override;
    QString titleText() const override;
    void finishPressed() override;
    void styleFinishButton(QPushButton *button) override;

private:
    bool m_building;
    std::function<void()> m_onSkip;
    std::function<QCoro::Task<void>(QList<DemoReceiptResult>)> m_onFinished;
};

// The app's services for the hosts: the copied sample folder, the camera window or file picker
// with the crop screen shown through `navigation`, the OCR engines of `ocr`.
DemoHostServices appDemoHostServices(intake::CropNavigation navigation,
                                     intake::OcrEngineSetup ocr);

} // namespace onboarding
