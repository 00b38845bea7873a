/*
 * Runs the GatewayContract suite against the REST gateways. The factory at the end builds a new
 * rig on each call, with its own server, transport, gateways and "Project" folder, which the tests
 * reach through the accessors. When a rig is destroyed, the violations its server recorded fail
 * the test.
 */
#include "GatewayContract.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>

#include <chrono>

namespace {

// The live gateways over a real HTTP transport, talking to the fake server on loopback, which
// also holds every request against Google's published API descriptions.
class LiveRig : public GatewayRig
{
public:
    LiveRig()
        : m_transport(std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10))),
          m_drive(m_transport, m_server.rootUrl()), m_sheets(m_transport, m_server.rootUrl()),
          m_folder(m_server.drive().addFolder(QStringLiteral("Project"),
                                              m_server.drive().rootFolderId()))
    {
    }

    ~LiveRig() override
    {
        EXPECT_TRUE(m_server.violations().isEmpty())
            << m_server.violations().join(QLatin1Char('\n')).toStdString();
    }

    workspace::DriveGateway &drive() override { return m_drive; }
    workspace::SpreadsheetGateway &sheets() override { return m_sheets; }
    QString workFolderId() override { return m_folder; }

private:
    // Comes first because members are built in this order: the gateways need the server's URL and
    // the folder its Drive, and in destruction the server outlives the gateways.
    fakegoogle::FakeGoogleServer m_server;
    std::shared_ptr<http::SocketHttpTransport> m_transport;
    workspace::RestDriveGateway m_drive;
    workspace::RestSpreadsheetGateway m_sheets;
    QString m_folder;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Live, GatewayContract,
                         ::testing::Values(GatewayRigFactory{
                             "Live", [] { return std::make_unique<LiveRig>(); }}),
                         gatewayRigName);
