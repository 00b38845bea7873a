/*
 * Implements in-memory ends for the platform channels that the shell facades call. A fake's
 * constructor passes its channel name to the base, which registers one handler on the messenger;
 * the handler records the call and asks the virtual answer() for the reply. Tests steer the fakes
 * through public fields or queued answers, which are read when a call arrives, so they can be
 * changed between calls.
 */
#include "fakes/PlatformFakes.h"

namespace fakes {

namespace {
// Channel names as the module calls them (shell/platform/Channels.h).
constexpr const char *kKeychain = "brindlecourt/keychain";
constexpr const char *kUrlLauncher = "brindlecourt/url_launcher";
constexpr const char *kFilePicker = "brindlecourt/file_picker";
constexpr const char *kAppLinks = "brindlecourt/app_links";
constexpr const char *kPrinting = "brindlecourt/printing";

// Wraps a finished value in the task type the handler returns. The value is taken by copy so that
// it lives in the coroutine frame; a reference could dangle by the time the task is awaited.
QCoro::Task<QVariant> ready(QVariant value)
{
    co_return value;
}
} // namespace

// The default messenger is looked up once, here, so replacing the default later does not move an
// existing fake.
FakeChannel::FakeChannel(const char *channel, viewhost::BinaryMessenger *messenger)
    : m_channel(QString::fromLatin1(channel)),
      m_messenger(messenger ? messenger : viewhost::BinaryMessenger::defaultMessenger())
{
    Q_ASSERT_X(m_messenger, "FakeChannel", "no messenger: install one with ScopedDefaultMessenger");
    // The answer is computed before the task starts, so nothing refers to this fake afterwards.
    m_messenger->setHandler(m_channel, [this](viewhost::MethodCall call) {
        // Recorded first, so calls that answer() refuses by throwing are in the list too.
        calls.append(call);
        return ready(answer(call));
    });
}

FakeChannel::~FakeChannel()
{
    // The QPointer turns null if the messenger is destroyed before the fake, and then there is
    // nothing to unregister.
    if (m_messenger)
        m_messenger->removeHandler(m_channel);
}

FakeSecureStorage::FakeSecureStorage(viewhost::BinaryMessenger *messenger)
    : FakeChannel(kKeychain, messenger)
{
}

QVariant FakeSecureStorage::answer(const viewhost::MethodCall &call)
{
    // Tested before the method name, so every call fails this way while the flag is set. The
    // entries are kept and can be read again once it is cleared.
    if (unavailable)
        throw viewhost::PlatformException(QStringLiteral("unavailable"),
                                          QStringLiteral("No system secret store is available."));
    const QString key = call.argument(QStringLiteral("key")).toString();
    // The contains() test separates a missing key, answered with an invalid QVariant, from a key
    // stored with an empty string.
    if (call.method == QLatin1String("read"))
        return entries.contains(key) ? QVariant(entries.value(key)) : QVariant();
    if (call.method == QLatin1String("write")) {
        entries.insert(key, call.argument(QStringLiteral("value")).toString());
        return {};
    }
    if (call.method == QLatin1String("delete")) {
        entries.remove(key);
        return {};
    }
    if (call.method == QLatin1String("containsKey"))
        return entries.contains(key);
    throw viewhost::NotImplemented();
}

FakeUrlLauncher::FakeUrlLauncher(viewhost::BinaryMessenger *messenger)
    : FakeChannel(kUrlLauncher, messenger)
{
}

QVariant FakeUrlLauncher::answer(const viewhost::MethodCall &call)
{
    const QUrl url(call.argument(QStringLiteral("url")).toString());
    if (call.method == QLatin1String("launch")) {
        // Recorded even when launchResult is false, so the list holds attempts, not successes.
        launched.append(url);
        return launchResult;
    }
    if (call.method == QLatin1String("canLaunch"))
        return url.isValid() && !url.isRelative();
    throw viewhost::NotImplemented();
}

FakeFilePicker::FakeFilePicker(viewhost::BinaryMessenger *messenger)
    : FakeChannel(kFilePicker, messenger)
{
}

void FakeFilePicker::answerFiles(const QStringList &paths) { m_answers.emplace_back(paths); }
void FakeFilePicker::answerPath(const QString &path) { m_answers.emplace_back(path); }
// Queues an invalid QVariant, the same reply an empty queue gives. It is needed to cancel one
// dialog and still answer a later one.
void FakeFilePicker::answerCancel() { m_answers.emplace_back(); }

QVariant FakeFilePicker::answer(const viewhost::MethodCall &call)
{
    // Checked before the queue is touched, so an unknown method does not use up an answer. The
    // three dialogs share one queue, so answers must be scripted in the order the dialogs open.
    if (call.method != QLatin1String("pickFiles") && call.method != QLatin1String("getDirectoryPath") &&
        call.method != QLatin1String("saveFile"))
        throw viewhost::NotImplemented();
    if (m_answers.empty())
        return {};
    QVariant next = m_answers.front();
    m_answers.pop_front();
    return next;
}

FakeAppLinks::FakeAppLinks(std::optional<QString> link, viewhost::BinaryMessenger *messenger)
    : FakeChannel(kAppLinks, messenger), initialLink(std::move(link))
{
}

QVariant FakeAppLinks::answer(const viewhost::MethodCall &call)
{
    if (call.method != QLatin1String("getInitialLink"))
        throw viewhost::NotImplemented();
    // The link is not used up: asking again gives the same one.
    return initialLink ? QVariant(*initialLink) : QVariant();
}

FakePrinting::FakePrinting(viewhost::BinaryMessenger *messenger) : FakeChannel(kPrinting, messenger) {}

QVariant FakePrinting::answer(const viewhost::MethodCall &call)
{
    if (call.method != QLatin1String("printPdf"))
        throw viewhost::NotImplemented();
    // A cancelled job is missing from jobs, but its call is still in calls.
    if (!accept)
        return false;
    Job job;
    job.pdf = call.argument(QStringLiteral("bytes")).toByteArray();
    job.jobName = call.argument(QStringLiteral("jobName")).toString();
    jobs.append(job);
    return true;
}

} // namespace fakes
