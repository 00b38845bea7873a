#pragma once

// Stand-ins for the native plug-ins in the module's tests. Each fake answers its channel on a
// messenger (the current default one unless given) for as long as it lives, and records what it
// was asked. Use with viewhost::ScopedDefaultMessenger:
//
//     viewhost::BinaryMessenger messenger;
//     viewhost::ScopedDefaultMessenger scope(&messenger);
//     fakes::FakeSecureStorage keychain;
//     keychain.entries["google_oauth_refresh_token"] = "1//token";
//     ... code under test calls shell::SecureStorage ...

#include <viewhost/MethodChannel.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <optional>

namespace fakes {

// Base of the fakes: owns the channel registration.
class FakeChannel
{
public:
    FakeChannel(const char *channel, viewhost::BinaryMessenger *messenger);
    virtual ~FakeChannel();
    FakeChannel(const FakeChannel &) = delete;
    FakeChannel &operator=(const FakeChannel &) = delete;

    // Every call received, in order.
    QList<viewhost::MethodCall> calls;

protected:
    // Answers one call synchronously; throw viewhost::PlatformException to fail it.
    virtual QVariant answer(const viewhost::MethodCall &call) = 0;

private:
    QString m_channel;
    QPointer<viewhost::BinaryMessenger> m_messenger;
};

// The system secret store, in memory. With unavailable set every call fails as a missing store
// does ("unavailable").
class FakeSecureStorage : public FakeChannel
{
public:
    explicit FakeSecureStorage(viewhost::BinaryMessenger *messenger = nullptr);
    QMap<QString, QString> entries;
    bool unavailable = false;

protected:
    QVariant answer(const viewhost::MethodCall &call) override;
};

// Records the URLs it is asked to open; launchResult says whether "the browser" opened.
class FakeUrlLauncher : public FakeChannel
{
public:
    explicit FakeUrlLauncher(viewhost::BinaryMessenger *messenger = nullptr);
    QList<QUrl> launched;
    bool launchResult = true;

protected:
    QVariant answer(const viewhost::MethodCall &call) override;
};

// Answers the file dialogs from a script, one answer per dialog in order; a dialog without a
// scripted answer is cancelled.
class FakeFilePicker : public FakeChannel
{
public:
    explicit FakeFilePicker(viewhost::BinaryMessenger *messenger = nullptr);
    void answerFiles(const QStringList &paths); // pickFiles
    void answerPath(const QString &path);       // getDirectoryPath or saveFile
    void answerCancel();

protected:
    QVariant answer(const viewhost::MethodCall &call) override;

private:
    std::deque<QVariant> m_answers;
};

// The link the program was started with, or none.
class FakeAppLinks : public FakeChannel
{
public:
    explicit FakeAppLinks(std::optional<QString> initialLink = std::nullopt,
                          viewhost::BinaryMessenger *messenger = nullptr);
    std::optional<QString> initialLink;

protected:
    QVariant answer(const viewhost::MethodCall &call) override;
};

// The system print dialog: records the jobs and answers printed (accept) or cancelled.
class FakePrinting : public FakeChannel
{
public:
    explicit FakePrinting(viewhost::BinaryMessenger *messenger = nullptr);
    struct Job
    {
        QByteArray pdf;
        QString jobName;
    };
    QList<Job> jobs; // only the printed ones
    bool accept = true;

protected:
    QVariant answer(const viewhost::MethodCall &call) override;
};

} // namespace fakes
