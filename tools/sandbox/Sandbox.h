#pragma once

// The whole program over the loopback fakes in the same process: Google's sign-in (OAuth and the
// identity service), Drive and Sheets, the document store and the cloud functions. A test account
// signs in without a browser; what it does is kept in a state folder, so the next start goes on
// from there. Only the services are fake: the screens, the services over them and the OCR program
// are the program's own.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace state {
class ProviderContainer;
}
namespace shell {
class AppRoot;
}
namespace fakegoogle {
class FakeGoogleServer;
}

namespace sandbox {

// "<XDG data home>/brindlecourt-sandbox".
QString defaultStateFolder();

// Points the program's own files on this computer (Documents, settings, data) into
// "<stateFolder>/home", so the sandbox leaves the user's real ones alone. Call before the
// application object is made.
void keepDeviceFilesIn(const QString &stateFolder);

struct Options
{
    QString stateFolder;
    bool reset = false;         // forget the state folder's contents first
    QStringList samplePhotos;   // put into each new "Receipts To Be Processed" folder
    QStringList arguments;      // the program's own (a link it was started with)
};

// The sample receipt photos shipped with the demo (the first `count`).
QStringList defaultSamplePhotos(int count = 3);

class Sandbox : public QObject
{
    Q_OBJECT
public:
    explicit Sandbox(Options options, QObject *parent = nullptr);
    ~Sandbox() override; // saves

    // The program's window, with the sandbox's banner above the program.
    QWidget *window() const;
    shell::AppRoot *root() const;
    state::ProviderContainer &container() const;
    fakegoogle::FakeGoogleServer &google() const;
    QString stateFile() const;

    // Writes the state file now (it is written by itself shortly after every change).
    void save();

private:
    struct Parts;
    void load();
    void scheduleSave();
    void seedPhotos();

    Options m_options;
    std::unique_ptr<Parts> m_parts;
};

} // namespace sandbox
