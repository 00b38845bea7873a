// Receipts by e-mail: the import screen (loaded with the waiting line and the confirmation card,
// loading, a failed address load), the address chooser's statuses and the onboarding step, over
// scripted services (no network).

#include "Gallery.h"

#include <intake/email/AddressChooserDialog.h>
#include <intake/email/EmailImportScreen.h>
#include <intake/email/EmailOnboardingStep.h>
#include <state/ProviderScope.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QCoro/QCoroSignal>
#include <QTimer>

namespace screenshot {

namespace {

// Never completes: a value still loading.
template <typename T> QCoro::Task<T> never()
{
    // The timer is never started, so its timeout signal never comes and the coroutine stays
    // suspended at the await below. A caller sees a task that neither finishes nor fails.
    auto *timer = new QTimer; // never started
    co_await qCoro(timer, &QTimer::timeout);
    // Ends the body without needing a T value, so the template serves both the address and the
    // bool replies whatever T can be built from.
    throw std::logic_error("unreachable");
}

QCoro::Task<intake::InboundReceiptAddress> address()
{
    co_return intake::InboundReceiptAddress{QStringLiteral("hollow-oak")};
}

QCoro::Task<intake::InboundReceiptAddress> failedAddress()
{
    // The co_return below is never reached, but it makes this function a coroutine. Without it the
    // exception would leave the plain call at once, instead of being kept in the task and raised
    // where the caller awaits it.
    throw shell::TimeoutError(QStringLiteral("No answer"), std::chrono::seconds(25));
    co_return intake::InboundReceiptAddress{};
}

QCoro::Task<std::optional<workspace::EmailFilterPreferences>> noPreferences()
{
    co_return std::nullopt;
}

QCoro::Task<void> nothing(QStringList, QString)
{
    co_return;
}

// The reply is known beforehand, so the task completes without waiting for anything; never<bool>()
// is its counterpart for a check still running.
QCoro::Task<bool> answer(bool available)
{
    co_return available;
}

enum class AddressShot { loaded, loading, failed };

// Puts the import screen inside a provider scope with scripted values. The order matters: the
// overrides are handed over when the scope is constructed, and the screen is then built on that
// scope's container.
QWidget *emailScreen(AddressShot kind, int pending, std::optional<QString> link)
{
    std::vector<state::Override> overrides;
    // Both overrides capture their value by copy, since the stream functions are stored and can
    // run after this function has returned. Each adds a single value to its sink.
    overrides.push_back(intake::inboundPendingCountProvider.overrideWith(
        [pending](state::Ref, state::StreamSink<int> sink) { sink.add(pending); }));
    // An empty link is still added to the stream, so the screen hears "no link" rather than
    // waiting for a first value.
    overrides.push_back(intake::inboundConfirmationLinkProvider.overrideWith(
        [link](state::Ref, state::StreamSink<std::optional<QString>> sink) { sink.add(link); }));
    auto *scope = new state::ProviderScope(state::ContainerOptions(), std::move(overrides));
    scope->setFixedSize(QSize(720, 1500));
    intake::EmailImportServices s;
    // Each call makes a new task, so asking for the address again gives the same scripted outcome.
    // Loaded is the remaining case once loading and failed have been ruled out.
    s.getAddress = [kind]() {
        if (kind == AddressShot::loading)
            return never<intake::InboundReceiptAddress>();
        return kind == AddressShot::failed ? failedAddress() : address();
    };
    s.loadPreferences = [] { return noPreferences(); };
    s.savePreferences = [](QStringList t, QString k) { return nothing(std::move(t), std::move(k)); };
    s.mail = intake::mailServiceSettingsFromBuild();
    scope->setContent(new intake::EmailImportScreen(scope->container(), s));
    return scope;
}

// Lines up four choosers in one row, each with a line edit and a scripted checker of its own, so
// no state is shared between them.
QWidget *chooserStatuses()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(1860, 300);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    // The hint, checking, taken and available.
    const struct
    {
        const char *typed;
        // Empty means the check never answers; false and true are finished answers. So "oak" gets
        // false and "oak-joinery" gets true.
        std::optional<bool> reply;
    } states[] = {{"hollow-oak", std::nullopt}, {"hollow-oak-2", std::nullopt},
                  {"oak", false}, {"oak-joinery", true}};
    for (const auto &state : states) {
        auto *field = new QLineEdit(QStringLiteral("hollow-oak"));
        // A copy for the checker to capture, because it can be called after this loop step has
        // ended.
        const std::optional<bool> reply = state.reply;
        auto *dialog = new intake::AddressChooserDialog(
            nullptr, field, QStringLiteral("hollow-oak"),
            [reply](QString) { return reply ? answer(*reply) : never<bool>(); },
            std::chrono::milliseconds(0));
        // Dropping the dialog window type lets the chooser be laid out as an ordinary child in the
        // row.
        dialog->setWindowFlags(Qt::Widget);
        // Typed only after the dialog has been given the field, so the change happens while the
        // dialog exists. The first entry repeats the text already there and therefore changes
        // nothing.
        field->setText(QString::fromUtf8(state.typed));
        row->addWidget(dialog, 0, Qt::AlignTop);
    }
    return w;
}

QWidget *onboardingStep(bool failed)
{
    auto *step = new intake::EmailOnboardingStep(
        [failed]() { return failed ? failedAddress() : address(); }, {});
    step->setAutoFillBackground(true);
    step->setFixedSize(640, 320);
    return step;
}

} // namespace

// Shots that need arguments wrap their builder in a lambda; chooserStatuses takes none and is
// stored directly. No widget is made until a shot's builder is called.
std::vector<Shot> emailShots()
{
    return {
        {QStringLiteral("email-import"),
         QStringLiteral("e-mail import: address, 3 waiting, confirmation card"),
         [] { return emailScreen(AddressShot::loaded, 3, QStringLiteral("https://mail-settings.google.com/mail/vf-x")); }},
        {QStringLiteral("email-import-loading"), QStringLiteral("e-mail import: address loading"),
         [] { return emailScreen(AddressShot::loading, 0, std::nullopt); }},
        {QStringLiteral("email-import-error"),
         QStringLiteral("e-mail import: the address failed to load"),
         [] { return emailScreen(AddressShot::failed, 0, std::nullopt); }},
        {QStringLiteral("address-chooser"),
         QStringLiteral("address chooser: hint, checking, taken, available"), chooserStatuses},
        {QStringLiteral("email-onboarding"), QStringLiteral("onboarding step with the address"),
         [] { return onboardingStep(false); }},
        {QStringLiteral("email-onboarding-failed"),
         QStringLiteral("onboarding step when no address came"), [] { return onboardingStep(true); }},
    };
}

} // namespace screenshot
