#include "shell/AppProviders.h"

#include "shell/Async.h"
#include "shell/AuthConfig.h"
#include "shell/BuildConfig.h"
#include "shell/auth/DesktopGoogleOAuth.h"

#include <crashreport/CrashReporter.h>
#include <http/SocketHttpTransport.h>

#include <QPointer>

namespace shell {

namespace {

// Keeps the cloud facade alive as long as the service that points at it.
struct AuthServiceHolder
{
    std::shared_ptr<auth::CloudAuth> cloud;
    std::unique_ptr<auth::AuthService> service;
};

void forwardToCrashReports(const std::optional<auth::CrashReportUser> &user)
{
    if (!user) {
        crashreport::CrashReporter::instance().setUser(std::nullopt);
        return;
    }
    crashreport::User reported;
    reported.id = user->id;
    reported.email = user->email;
    crashreport::CrashReporter::instance().setUser(reported);
}

// Takes up the earlier run's session, then reports the user the cloud facade holds. Signals of
// the service carry every later change.
QCoro::Task<void> takeUpSession(std::shared_ptr<auth::AuthService> service,
                                state::StreamSink<std::optional<auth::CloudUser>> sink)
{
    try {
        co_await service->cloudAuth()->initialize();
        sink.add(service->currentUser());
    } catch (...) {
        sink.addError(std::current_exception());
    }
}

} // namespace

const state::StateProvider<bool> splashDoneProvider([](state::Ref &) { return false; },
                                                    QStringLiteral("splashDone"));

const state::StateProvider<bool> demoModeProvider([](state::Ref &) { return false; },
                                                  QStringLiteral("demoMode"));

std::shared_ptr<auth::CloudAuth> makeLiveCloudAuth()
{
    const AuthConfig config = AuthConfig::fromBuild();
    cloudkit::auth::IdentityConfig identity;
    identity.apiKey = QString::fromUtf8(buildconfig::kCloudApiKey);
    identity.identityEndpoint = config.identityEndpoint;
    identity.secureTokenEndpoint = config.secureTokenEndpoint;
    return std::make_shared<auth::CloudAuth>(identity);
}

std::shared_ptr<auth::AuthService> makeLiveAuthService(std::shared_ptr<auth::CloudAuth> cloud)
{
    const AuthConfig config = AuthConfig::fromBuild();
    auto client = std::make_shared<http::SocketHttpTransport>();
    auto oauth = std::make_shared<auth::DesktopGoogleOAuth>(config.oauth, client);
    auto holder = std::make_shared<AuthServiceHolder>();
    holder->cloud = std::move(cloud);
    holder->service = std::make_unique<auth::AuthService>(oauth, holder->cloud.get());
    auth::AuthService *service = holder->service.get();
    return std::shared_ptr<auth::AuthService>(std::move(holder), service);
}

const state::Provider<std::shared_ptr<auth::CloudAuth>> cloudAuthProvider(
    [](state::Ref &) { return makeLiveCloudAuth(); }, QStringLiteral("cloudAuth"));

const state::Provider<std::shared_ptr<auth::AuthService>> authServiceProvider(
    [](state::Ref &ref) {
        auto service = makeLiveAuthService(ref.watch(cloudAuthProvider));
        service->setCrashReportUserSink(forwardToCrashReports);
        return service;
    },
    QStringLiteral("authService"));

const state::Provider<std::shared_ptr<auth::AuthorisedHttpClient>> authorisedHttpClientProvider(
    [](state::Ref &ref) {
        std::weak_ptr<auth::AuthService> weak = ref.watch(authServiceProvider);
        auth::AuthorisedHttpClient::TokenGetter tokens = [weak]() -> QCoro::Task<QString> {
            auto service = weak.lock();
            if (!service)
                throw StateError(QStringLiteral("Not signed in."));
            co_return co_await service->getAccessToken();
        };
        auto client = std::make_shared<auth::AuthorisedHttpClient>(std::move(tokens));
        // The client owns its connections: they close with the provider, not whenever the last
        // gateway that holds the client lets go of it.
        std::weak_ptr<auth::AuthorisedHttpClient> weakClient = client;
        ref.onDispose([weakClient] {
            if (auto c = weakClient.lock())
                c->close();
        });
        return client;
    },
    QStringLiteral("authorisedHttpClient"));

const state::Provider<std::shared_ptr<auth::CloudFunctionClient>> cloudFunctionClientProvider(
    [](state::Ref &ref) {
        auto cloud = ref.watch(cloudAuthProvider);
        auto holder = std::make_shared<std::pair<std::shared_ptr<auth::CloudAuth>,
                                                 std::unique_ptr<auth::CloudFunctionClient>>>();
        holder->first = cloud;
        holder->second = std::make_unique<auth::CloudFunctionClient>(
            cloud.get(), AuthConfig::fromBuild().functionsEndpoint);
        auth::CloudFunctionClient *client = holder->second.get();
        return std::shared_ptr<auth::CloudFunctionClient>(std::move(holder), client);
    },
    QStringLiteral("cloudFunctionClient"));

const state::StreamProvider<std::optional<auth::CloudUser>> authStateProvider(
    [](state::Ref ref, state::StreamSink<std::optional<auth::CloudUser>> sink) {
        std::shared_ptr<auth::AuthService> service = ref.watch(authServiceProvider);
        auto *receiver = new QObject;
        QObject::connect(service.get(), &auth::AuthService::authStateChanged, receiver,
                         [sink](const std::optional<auth::CloudUser> &user) { sink.add(user); });
        ref.onDispose([receiver] { delete receiver; });
        launchDetached(takeUpSession(service, sink), QStringLiteral("authStateProvider"));
    },
    QStringLiteral("authState"));

const state::Provider<std::optional<QString>> signedInUserId = state::select(
    authStateProvider,
    [](const state::AsyncValue<std::optional<auth::CloudUser>> &value) -> std::optional<QString> {
        const auto user = value.settledValue();
        if (!user || !*user)
            return std::nullopt;
        return (*user)->uid;
    },
    QStringLiteral("signedInUserId"));

} // namespace shell
