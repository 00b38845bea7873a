#include "Sandbox.h"

#include <approot/routing/AppRoot.h>
#include <approot/routing/AppRoutes.h>
#include <app_links/AppLinksPlugin.h>
#include <cloud_firestore/CloudFirestorePlugin.h>
#include <cloudkit/App.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <fakes/FakeFirestoreServer.h>
#include <fakes/FakeFunctionsServer.h>
#include <fakes/FakeIdentityService.h>
#include <fakes/FakeOAuthServer.h>
#include <file_picker/FilePickerPlugin.h>
#include <firebase_auth/FirebaseAuthPlugin.h>
#include <home/screen/UpdateNotice.h>
#include <http/SocketHttpTransport.h>
#include <pdf_raster/PdfRasterPlugin.h>
#include <printing/PrintingPlugin.h>
#include <shell/AppAssets.h>
#include <shell/AppProviders.h>
#include <shell/Async.h>
#include <shell/auth/AuthService.h>
#include <shell/auth/CloudAuth.h>
#include <shell/auth/CloudFunctionClient.h>
#include <shell/auth/DesktopGoogleOAuth.h>
#include <shell/platform/DocumentStore.h>
#include <state/ProviderScope.h>
#include <viewhost/Engine.h>
#include <viewhost/MethodChannel.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <QCoroNetworkReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace sandbox {

namespace {

const QString kProjectId = QStringLiteral("brindlecourt-sandbox");
const QString kApiKey = QStringLiteral("sandbox-api-key");
const QString kClientId = QStringLiteral("sandbox-client.apps.googleusercontent.com");
const QString kClientSecret = QStringLiteral("sandbox-client-secret");
const QString kToBeProcessed = QStringLiteral("Receipts To Be Processed");
const QString kFolderType = QStringLiteral("application/vnd.google-apps.folder");

QStringList stringsOf(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out.append(v.toString());
    return out;
}

// Plays the browser for the consent page: the fake answers it with a redirect to the program's
// loopback listener, which is followed.
QCoro::Task<void> followConsent(QUrl consent)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(consent)));
    co_await qCoro(reply.get()).waitForFinished();
}

} // namespace

QString defaultStateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/brindlecourt-sandbox");
}

void keepDeviceFilesIn(const QString &stateFolder)
{
    const QString home = stateFolder + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(home + QStringLiteral("/Downloads"));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/.local/state")).toUtf8());
}

QStringList defaultSamplePhotos(int count)
{
    QStringList photos;
    for (int i = 1; i <= count; ++i)
        photos.append(QStringLiteral(BRINDLE_ASSETS_DIR "/demo_receipts/receipt_%1.png")
                          .arg(i, 2, 10, QLatin1Char('0')));
    return photos;
}

struct Sandbox::Parts
{
    // The channels the program speaks to its platform, with the sandbox's own keychain (kept in
    // the state file) and browser.
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scopedMessenger{&messenger};
    std::vector<std::unique_ptr<viewhost::PluginRegistrar>> registrars;
    QHash<QString, QString> keychain;

    fakes::FakeOAuthServer oauth{kClientId, kClientSecret};
    fakes::FakeIdentityService identity{kApiKey};
    fakes::FakeFunctionsServer functions;
    fakes::FakeFirestoreServer firestore{kProjectId};
    fakegoogle::FakeGoogleServer google;

    QStringList seededFolders;
    QMap<QString, QJsonObject> savedDocuments;
    bool dirty = false;
    QTimer saveTimer;
    QTimer watchTimer;

    std::unique_ptr<shell::auth::CloudAuth> cloud;
    std::shared_ptr<shell::auth::AuthService> service;
    QPointer<QWidget> window;
    state::ProviderScope *scope = nullptr;
    shell::AppRoot *root = nullptr;

    void registerPlugin(const char *name, void (*registerWith)(viewhost::PluginRegistrar *),
                        std::vector<std::string> arguments = {})
    {
        registrars.push_back(std::make_unique<viewhost::PluginRegistrar>(
            QString::fromLatin1(name), &messenger, nullptr, std::move(arguments)));
        registerWith(registrars.back().get());
    }
};

Sandbox::Sandbox(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_parts(std::make_unique<Parts>())
{
    Parts &p = *m_parts;
    QDir().mkpath(m_options.stateFolder);
    if (m_options.reset)
        QFile::remove(stateFile());
    load();
    shell::setAppAssetFolder(QStringLiteral(BRINDLE_ASSETS_DIR));

    // The keychain and the browser.
    viewhost::MethodChannel keychain(QStringLiteral("brindlecourt/keychain"), &p.messenger);
    keychain.setMethodCallHandler([this](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
        Parts &parts = *m_parts;
        const QString key = call.argument(QStringLiteral("key")).toString();
        if (call.method == QStringLiteral("read"))
            co_return parts.keychain.contains(key) ? QVariant(parts.keychain.value(key))
                                                   : QVariant();
        if (call.method == QStringLiteral("containsKey"))
            co_return parts.keychain.contains(key);
        if (call.method == QStringLiteral("write"))
            parts.keychain.insert(key, call.argument(QStringLiteral("value")).toString());
        else if (call.method == QStringLiteral("delete"))
            parts.keychain.remove(key);
        scheduleSave();
        co_return QVariant();
    });
    viewhost::MethodChannel launcher(QStringLiteral("brindlecourt/url_launcher"), &p.messenger);
    launcher.setMethodCallHandler([this](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
        const QUrl url(call.argument(QStringLiteral("url")).toString());
        const QUrl consent = m_parts->oauth.authorizationEndpoint();
        const bool isConsent = url.host() == consent.host() && url.port() == consent.port();
        if (call.method == QStringLiteral("canLaunch"))
            co_return isConsent || url.scheme().startsWith(QStringLiteral("http")) ||
                url.scheme() == QStringLiteral("mailto");
        if (isConsent) {
            shell::launchDetached(followConsent(url), QStringLiteral("sandbox consent"));
            co_return true;
        }
        co_return QDesktopServices::openUrl(url);
    });

    // The platform plug-ins the program has, over the fakes where they reach a service.
    cloudkit::AppOptions app;
    app.apiKey = kApiKey;
    app.projectId = kProjectId;
    cloudkit::App::initializeDefault(app);
    std::vector<std::string> arguments;
    for (const QString &argument : m_options.arguments)
        arguments.push_back(argument.toStdString());
    p.registerPlugin("AppLinksPlugin", AppLinksPluginRegisterWithRegistrar, std::move(arguments));
    p.registerPlugin("FirebaseAuthPluginCApi", FirebaseAuthPluginCApiRegisterWithRegistrar);
    p.registerPlugin("CloudFirestorePluginCApi", CloudFirestorePluginCApiRegisterWithRegistrar);
    p.registerPlugin("FilePickerPlugin", FilePickerPluginRegisterWithRegistrar);
    p.registerPlugin("PdfRasterPlugin", PdfRasterPluginRegisterWithRegistrar);
    p.registerPlugin("PrintingPlugin", PrintingPluginRegisterWithRegistrar);
    shell::DocumentStoreSettings store;
    store.endpoint = p.firestore.endpoint();
    store.cacheDirectory = m_options.stateFolder + QStringLiteral("/document-cache");
    shell::launchDetached(shell::DocumentStore().configure(store),
                          QStringLiteral("sandbox document store"));

    // The services trust each other's tokens, as Google's do.
    p.identity.acceptGoogleToken = [this](const QString &t) {
        return m_parts->oauth.isValidAccessToken(t);
    };
    p.functions.acceptIdToken = [this](const QString &t) {
        return m_parts->identity.isValidIdToken(t);
    };
    p.firestore.acceptIdToken = p.functions.acceptIdToken;
    p.functions.setFunction(QStringLiteral("recordWindowsAppOpen"), [](const nlohmann::ordered_json &) {
        return fakes::FakeResponse::json(200, QByteArrayLiteral(R"({"result":null})"));
    });

    cloudkit::auth::IdentityConfig identity;
    identity.apiKey = kApiKey;
    identity.identityEndpoint = p.identity.endpoint();
    identity.secureTokenEndpoint = p.identity.endpoint();
    p.cloud = std::make_unique<shell::auth::CloudAuth>(identity);
    shell::OAuthClientConfig client;
    client.clientId = kClientId;
    client.clientSecret = kClientSecret;
    client.authorizationEndpoint = p.oauth.authorizationEndpoint();
    client.tokenEndpoint = p.oauth.tokenEndpoint();
    auto oauth = std::make_shared<shell::auth::DesktopGoogleOAuth>(
        client, std::make_shared<http::SocketHttpTransport>());
    p.service = std::make_shared<shell::auth::AuthService>(oauth, p.cloud.get());

    const QString googleRoot = p.google.rootUrl();
    shell::auth::CloudAuth *cloud = p.cloud.get();
    const QUrl functionsEndpoint = p.functions.endpoint();
    std::vector<state::Override> overrides;
    overrides.push_back(shell::cloudAuthProvider.overrideWithValue(
        std::shared_ptr<shell::auth::CloudAuth>(cloud, [](shell::auth::CloudAuth *) {})));
    overrides.push_back(shell::authServiceProvider.overrideWithValue(p.service));
    overrides.push_back(shell::cloudFunctionClientProvider.overrideWith([cloud, functionsEndpoint](state::Ref &) {
        return std::make_shared<shell::auth::CloudFunctionClient>(cloud, functionsEndpoint);
    }));
    overrides.push_back(workspace::liveGatewaysProvider.overrideWith([googleRoot](state::Ref &ref) {
        std::shared_ptr<http::HttpTransport> transport =
            ref.watch(shell::authorisedHttpClientProvider);
        workspace::GatewayPair pair;
        pair.drive = std::make_shared<workspace::RestDriveGateway>(transport, googleRoot);
        pair.spreadsheets =
            std::make_shared<workspace::RestSpreadsheetGateway>(transport, googleRoot);
        pair.properties = std::make_shared<workspace::DrivePropertyStore>(transport, googleRoot);
        return pair;
    }));
    // No update server in the sandbox.
    overrides.push_back(home::updateServiceProvider.overrideWithValue(nullptr));

    // Saved shortly after each change, and the new receipt folders filled.
    p.saveTimer.setSingleShot(true);
    p.saveTimer.setInterval(300);
    connect(&p.saveTimer, &QTimer::timeout, this, &Sandbox::save);
    connect(&p.google, &fakegoogle::FakeGoogleServer::requestHandled, this,
            [this](const fakegoogle::FakeRequest &request) {
                m_parts->google.clearRequests();
                if (request.method == "GET")
                    return;
                seedPhotos();
                scheduleSave();
            });
    // The document store has no hook; its few documents are compared now and then.
    p.watchTimer.setInterval(1000);
    connect(&p.watchTimer, &QTimer::timeout, this, [this] {
        if (m_parts->firestore.documents() != m_parts->savedDocuments)
            scheduleSave();
    });
    p.watchTimer.start();

    // The window: the sandbox's banner over the program.
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("sandboxWindow"));
    window->setWindowTitle(QStringLiteral("Brindlecourt Sandbox (test account, fake Google services)"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *banner = new QLabel(
        QStringLiteral("<b>Sandbox.</b> This is not your Google account: a test account (%1) on "
                       "fake Google services inside this program; nothing reaches Google. "
                       "Kept in %2; start with --reset to begin again.")
            .arg(p.identity.email.toHtmlEscaped(), m_options.stateFolder.toHtmlEscaped()),
        window);
    banner->setObjectName(QStringLiteral("sandboxBanner"));
    banner->setWordWrap(true);
    banner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    banner->setStyleSheet(QStringLiteral(
        "QLabel { background: #FFE08A; color: #3D2E00; padding: 6px 12px; }"));
    layout->addWidget(banner);
    p.scope = new state::ProviderScope(state::ContainerOptions{}, std::move(overrides), window);
    p.scope->setContent(shell::buildAppRoot(p.scope));
    p.root = p.scope->findChild<shell::AppRoot *>();
    layout->addWidget(p.scope, 1);
    p.window = window;
    seedPhotos();
}

Sandbox::~Sandbox()
{
    Parts &p = *m_parts;
    p.watchTimer.stop();
    save();
    delete p.window.data();
    p.service.reset();
    p.cloud.reset();
    p.registrars.clear();
    cloudkit::App::remove(QString::fromLatin1(cloudkit::kDefaultAppName));
}

QWidget *Sandbox::window() const { return m_parts->window; }
shell::AppRoot *Sandbox::root() const { return m_parts->root; }
state::ProviderContainer &Sandbox::container() const { return m_parts->scope->container(); }
fakegoogle::FakeGoogleServer &Sandbox::google() const { return m_parts->google; }
QString Sandbox::stateFile() const { return m_options.stateFolder + QStringLiteral("/state.json"); }

void Sandbox::scheduleSave()
{
    m_parts->dirty = true;
    if (!m_parts->saveTimer.isActive())
        m_parts->saveTimer.start();
}

void Sandbox::save()
{
    Parts &p = *m_parts;
    QJsonObject keychain;
    for (auto it = p.keychain.begin(); it != p.keychain.end(); ++it)
        keychain.insert(it.key(), it.value());
    QJsonObject documents;
    for (auto it = p.firestore.documents().begin(); it != p.firestore.documents().end(); ++it)
        documents.insert(it.key(), it.value());
    QJsonObject root;
    root.insert(QStringLiteral("google"), p.google.saveState());
    root.insert(QStringLiteral("documents"), documents);
    root.insert(QStringLiteral("keychain"), keychain);
    root.insert(QStringLiteral("googleRefreshTokens"),
                QJsonArray::fromStringList(p.oauth.refreshTokens()));
    root.insert(QStringLiteral("cloudRefreshTokens"),
                QJsonArray::fromStringList(p.identity.refreshTokens()));
    root.insert(QStringLiteral("seededFolders"), QJsonArray::fromStringList(p.seededFolders));
    QSaveFile file(stateFile());
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("sandbox: cannot write %s", qPrintable(stateFile()));
        return;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        qWarning("sandbox: cannot write %s", qPrintable(stateFile()));
        return;
    }
    p.savedDocuments = p.firestore.documents();
    p.dirty = false;
}

void Sandbox::load()
{
    Parts &p = *m_parts;
    QFile file(stateFile());
    if (!file.open(QIODevice::ReadOnly))
        return; // a first start
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qWarning("sandbox: %s is not readable (%s); starting clean", qPrintable(stateFile()),
                 qPrintable(error.errorString()));
        return;
    }
    const QJsonObject root = document.object();
    p.google.loadState(root.value(QStringLiteral("google")).toObject());
    const QJsonObject documents = root.value(QStringLiteral("documents")).toObject();
    for (auto it = documents.begin(); it != documents.end(); ++it)
        p.firestore.documents().insert(it.key(), it.value().toObject());
    p.savedDocuments = p.firestore.documents();
    const QJsonObject keychain = root.value(QStringLiteral("keychain")).toObject();
    for (auto it = keychain.begin(); it != keychain.end(); ++it)
        p.keychain.insert(it.key(), it.value().toString());
    for (const QString &token : stringsOf(root.value(QStringLiteral("googleRefreshTokens"))))
        p.oauth.addRefreshToken(token);
    for (const QString &token : stringsOf(root.value(QStringLiteral("cloudRefreshTokens"))))
        p.identity.addRefreshToken(token);
    p.seededFolders = stringsOf(root.value(QStringLiteral("seededFolders")));
}

void Sandbox::seedPhotos()
{
    Parts &p = *m_parts;
    QStringList fresh;
    for (const fakegoogle::FakeDriveFile &f : p.google.drive().files())
        if (f.name == kToBeProcessed && f.mimeType == kFolderType && !f.trashed &&
            !p.seededFolders.contains(f.id))
            fresh.append(f.id);
    for (const QString &folder : fresh) {
        p.seededFolders.append(folder);
        for (const QString &path : m_options.samplePhotos) {
            QFile photo(path);
            if (!photo.open(QIODevice::ReadOnly)) {
                qWarning("sandbox: no sample photo %s", qPrintable(path));
                continue;
            }
            fakegoogle::FakeDriveFile file;
            file.name = QFileInfo(path).fileName();
            file.mimeType = QStringLiteral("image/png");
            file.parents = QStringList{folder};
            file.content = photo.readAll();
            file.modifiedTime = QDateTime::currentDateTimeUtc();
            p.google.drive().addFile(file);
        }
        scheduleSave();
    }
}

} // namespace sandbox
