#include "byte_pattern.h"
#include "command_runner.h"
#include "engine_driver.h"
#include "fake_form.h"
#include "file_io.h"
#include "ftp_users.h"
#include "proftpd_server.h"
#include "pure_ftpd_server.h"
#include "pyftpd_server.h"
#include "recording_relay.h"
#include "server_tls.h"
#include "temp_dir.h"
#include "controller_rig.h"
#include "temp_home.h"
#include "vsftpd_server.h"

#include "i18n/language_file.h"

#include <gtest/gtest.h>

using namespace brisk;
using namespace brisk::test;

namespace {

class TlsSession : public ::testing::Test {
protected:
    void roundTrip(uint16_t port, const std::filesystem::path& root, bool passive);
    void roundTrips(uint16_t port, const std::filesystem::path& root)
    {
        for (bool passive : {true, false}) {
            SCOPED_TRACE(passive ? "passive" : "active");
            questions.clear();
            roundTrip(port, root, passive);
            if (HasFatalFailure())
                return; // the session of the failed round is still open
        }
    }

    void SetUp() override
    {
        if (auto why = VsftpdServer::unavailableReason())
            GTEST_SKIP() << *why;
        d.ftp.UserName = kFtpUser;
        d.ftp.PassWord = kFtpPassword;
        d.ftp.Security = ftpSecurityExplicitRequired;
        d.ftp.OnCertificateQuestion = [this](const CertificateQuestion& q) {
            questions.push_back(q);
            return answer;
        };
    }
    std::string local(const std::string& name) const { return (dir.path() / name).string(); }
    int transfer(void (TCustomFtpCli::*request)(), const std::string& remote, const std::string& localName)
    {
        d.ftp.HostFileName = remote;
        d.ftp.LocalFileName = local(localName);
        d.ftp.ResumeAt = 0;
        return d.run([&] { (d.ftp.*request)(); }, 30000);
    }

    TempDir dir;
    ServerTls tls = makeServerTls(dir.path() / "tls");
    EngineDriver d;
    std::vector<CertificateQuestion> questions;
    CertificateAnswer answer = CertificateAnswer::Once;
};


// Login, listing and a multi-megabyte file both ways over explicit TLS, through a relay that shows that
// nothing but AUTH TLS went over the control connection readable; the servers refuse plain data.
void TlsSession::roundTrip(uint16_t port, const std::filesystem::path& root, bool passive)
{
    RecordingRelay relay(port);
    d.connectTo(relay.port());
    d.ftp.SetPassive(passive);
    ASSERT_EQ(d.run([&] { d.ftp.ConnectAsync(); }), 0) << d.ftp.ErrorMessage();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].fingerprint, tls.fingerprint);
    EXPECT_EQ(questions[0].subject, "CN=localhost");
    EXPECT_EQ(questions[0].issuer, "CN=localhost");
    EXPECT_FALSE(questions[0].changed);
    EXPECT_TRUE(d.ftp.DataProtected());
    ASSERT_TRUE(d.ftp.TypeBinary());

    const std::string data = bytePattern(5 << 20, 7);
    writeFileBytes(local("up.bin"), data);
    ASSERT_EQ(transfer(&TCustomFtpCli::PutAsync, "up.bin", "up.bin"), 0) << d.ftp.ErrorMessage();
    EXPECT_TRUE(readFileBytes(root / "up.bin") == data);
    ASSERT_EQ(transfer(&TCustomFtpCli::GetAsync, "up.bin", "back.bin"), 0) << d.ftp.ErrorMessage();
    EXPECT_TRUE(readFileBytes(local("back.bin")) == data);
    ASSERT_EQ(transfer(&TCustomFtpCli::DirAsync, "", "listing.txt"), 0) << d.ftp.ErrorMessage();
    EXPECT_NE(readFileBytes(local("listing.txt")).find("up.bin"), std::string::npos);
    d.run([&] { d.ftp.QuitAsync(); });

    const std::string wire = relay.clientBytes();
    EXPECT_EQ(wire.rfind("AUTH TLS\r\n", 0), 0u);
    for (const char* clear : {"USER", "PASS", "LIST", "RETR", "STOR", kFtpPassword})
        EXPECT_EQ(wire.find(clear), std::string::npos) << clear;
    EXPECT_TRUE(d.logged("> PBSZ 0"));
    EXPECT_TRUE(d.logged("> PROT P"));
    EXPECT_TRUE(d.logged("TLS connection established: TLSv1.3, TLS_AES_256_GCM_SHA384"));
    // Each answered its transfer commands before the data connection's handshake.
    EXPECT_FALSE(d.logged("The server answers a transfer command only after the data connection's TLS handshake"));
}

TEST_F(TlsSession, VsftpdExplicitTlsPassiveAndActive)
{
    VsftpdServer server(tls);
    roundTrips(server.port(), server.dataDir());
}

TEST_F(TlsSession, PureFtpdExplicitTlsPassiveAndActive)
{
    if (auto why = PureFtpdServer::unavailableReason())
        GTEST_SKIP() << *why;
    PureFtpdServer server(tls);
    roundTrips(server.port(), server.dataDir());
}

TEST_F(TlsSession, ProftpdExplicitTlsPassiveAndActive)
{
    if (auto why = ProftpdServer::tlsUnavailableReason())
        GTEST_SKIP() << *why;
    ProftpdServer server(tls);
    roundTrips(server.port(), server.dataDir());
}

TEST_F(TlsSession, PyftpdlibExplicitTlsPassiveAndActive)
{
    if (auto why = PyftpdServer::tlsUnavailableReason())
        GTEST_SKIP() << *why;
    PyftpdOptions options;
    options.tls = tls;
    PyftpdServer server(options);
    roundTrips(server.port(), server.root());
}

TEST_F(TlsSession, ImplicitTlsStartsWithTheHandshakeAndProtectsData)
{
    tls.implicit = true;
    VsftpdServer server(tls);
    server.writeDataFile("f.bin", bytePattern(100000, 3));
    d.connectTo(server.port());
    d.ftp.Security = ftpSecurityImplicit;
    d.ftp.SetPassive(true);
    ASSERT_EQ(d.run([&] { d.ftp.ConnectAsync(); }), 0) << d.ftp.ErrorMessage();
    EXPECT_FALSE(d.logged("> AUTH TLS"));
    EXPECT_TRUE(d.logged("> PROT P"));
    ASSERT_TRUE(d.ftp.TypeBinary());
    ASSERT_EQ(transfer(&TCustomFtpCli::GetAsync, "f.bin", "f.bin"), 0) << d.ftp.ErrorMessage();
    EXPECT_TRUE(readFileBytes(local("f.bin")) == bytePattern(100000, 3));
}

TEST_F(TlsSession, TrustedAlwaysIsNotAskedAgainAndAChangedCertificateIsRefused)
{
    VsftpdServer server(tls);
    const std::string store = local("trusted_certs");
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    d.connectTo(server.port());
    d.ftp.TrustStorePath = store;
    answer = CertificateAnswer::Always;
    ASSERT_EQ(d.run([&] { d.ftp.ConnectAsync(); }), 0) << d.ftp.ErrorMessage();
    d.run([&] { d.ftp.QuitAsync(); });
    ASSERT_EQ(questions.size(), 1u);
    const std::string trusted = questions[0].fingerprint;
    EXPECT_EQ(readFileBytes(store), host + " " + trusted + "\n");

    ASSERT_EQ(d.run([&] { d.ftp.ConnectAsync(); }), 0) << d.ftp.ErrorMessage();
    d.run([&] { d.ftp.QuitAsync(); });
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(d.logged("Certificate trusted by the user: " + trusted));

    // The host now shows another certificate than the one trusted: asked again, saying so, and refused.
    const std::string other(trusted.size(), 'A');
    writeFileBytes(store, host + " " + other + "\n");
    answer = CertificateAnswer::Cancel;
    d.log.clear();
    EXPECT_EQ(d.run([&] { d.ftp.ConnectAsync(); }), kTlsFailed);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[1].changed);
    EXPECT_NE(d.ftp.ErrorMessage().find("Certificate refused"), std::string::npos) << d.ftp.ErrorMessage();
    EXPECT_FALSE(d.logged("> USER " + std::string(kFtpUser)));
    EXPECT_FALSE(d.ftp.Connected());
    EXPECT_EQ(readFileBytes(store), host + " " + other + "\n");
}

TEST_F(TlsSession, RequiredTlsAgainstAPlainServerEndsBeforeTheUserNameAndIfAvailableGoesOn)
{
    VsftpdServer server;
    d.connectTo(server.port());
    EXPECT_EQ(d.run([&] { d.ftp.ConnectAsync(); }), kTlsFailed);
    EXPECT_EQ(d.ftp.ErrorMessage(), "500 TLS is required, but the server refused it: 530 Please login with USER and PASS.");
    EXPECT_FALSE(d.ftp.Connected());
    EXPECT_EQ(server.logContents().find("\"USER "), std::string::npos);

    d.ftp.Security = ftpSecurityExplicitIfAvailable;
    d.log.clear();
    ASSERT_EQ(d.run([&] { d.ftp.ConnectAsync(); }), 0) << d.ftp.ErrorMessage();
    EXPECT_TRUE(d.logged("! The server does not offer TLS; the session goes on without encryption"));
    EXPECT_FALSE(d.ftp.DataProtected());
}

// The window's session: the site's setting reaches the engine, the question reaches the user, and
// "always" lands in ProgramDir's trust store, readable by the owner only.
class TlsSiteTest : public TempHomeTest {};

TEST_F(TlsSiteTest, AStoredTlsSiteAsksOnceAndRemembersTheAnswerPrivately)
{
    if (auto why = VsftpdServer::unavailableReason())
        GTEST_SKIP() << *why;
    TempDir dir;
    const ServerTls tls = makeServerTls(dir.path() / "tls");
    VsftpdServer server(tls);
    SessionRig rig;
    TFTPServerInfo site = SessionRig::site(server.port());
    site.Security = ftpSecurityExplicitRequired;
    rig.addSite(site);
    rig.ui.answerCertificate(CertificateAnswer::Always);
    ASSERT_TRUE(rig.open());
    ASSERT_EQ(rig.ui.certificates.size(), 1u);
    EXPECT_EQ(rig.ui.certificates[0].fingerprint, tls.fingerprint);
    EXPECT_EQ(rig.sentWithoutData(), (std::vector<std::string>{"AUTH TLS", "PBSZ 0", "PROT P", "USER brisk",
                                                                 "PASS (hidden)", "FEAT", "SYST", "PWD", "TYPE A", "LIST"}));
    const std::string store = home() + "trusted_certs";
    EXPECT_EQ(readFileBytes(store), "127.0.0.1:" + std::to_string(server.port()) + " " + tls.fingerprint + "\n");
    EXPECT_EQ(modeOf(store), 0600u);
}

// The connections of their own that files take write their lines in the window's language, as the
// session's connection does.
TEST_F(TlsSiteTest, TransferConnectionsWriteTheirLinesInTheWindowsLanguage)
{
    if (auto why = VsftpdServer::unavailableReason())
        GTEST_SKIP() << *why;
    TempDir dir;
    const ServerTls tls = makeServerTls(dir.path() / "tls");
    VsftpdServer server(tls);
    for (int i = 0; i < 4; ++i)
        server.writeDataFile("t/f" + std::to_string(i), bytePattern(1000, i));
    SessionRig rig;
    FakeForm window;
    window.cls = "T_Main";
    window.addMessages("mslExtra", rig.c.msl.mslExtra);
    ApplyLanguageFile(window, BRISKLANE_HARNESS_DIR "/../../lang/deutsch.lan");
    rig.c.MessagesChanged();
    rig.local.dir = (dir.path() / "down").string();
    std::filesystem::create_directories(rig.local.dir);
    TFTPServerInfo site = SessionRig::site(server.port());
    site.Security = ftpSecurityExplicitRequired;
    rig.addSite(site);
    rig.ui.answerCertificate(CertificateAnswer::Once);
    ASSERT_TRUE(rig.open());
    rig.c.remote.panel.unselectAll();
    rig.c.setRemoteSelected(size_t(rig.rowOf("t")), true);
    rig.c.transferChain().parallel = 2;
    rig.c.StartDownload();
    ASSERT_TRUE(pumpUntil([&] { return !rig.c.transferChain().running(); }, 30000));
    const auto& lines = rig.c.log.lines();
    const auto count = [&lines](const std::string& part, bool worker) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos && (line.rfind("[", 0) == 0) == worker;
        });
    };
    EXPECT_EQ(count("TLS-Verbindung hergestellt: ", false), 1) << ::testing::PrintToString(lines);
    EXPECT_GE(count("TLS-Verbindung hergestellt: ", true), 1);
    EXPECT_EQ(count("] ! 1000 Bytes empfangen/gesendet in ", true), 4);
    EXPECT_EQ(count("TLS connection established", false) + count("TLS connection established", true), 0);
    EXPECT_EQ(count("bytes received/sent", false) + count("bytes received/sent", true), 0);
}

// Files on connections of their own take the certificate the user accepted once for the session:
// nobody is asked again, and the files still go over protected connections.
TEST_F(TlsSiteTest, TransferConnectionsTakeTheCertificateAcceptedOnce)
{
    if (auto why = VsftpdServer::unavailableReason())
        GTEST_SKIP() << *why;
    TempDir dir;
    const ServerTls tls = makeServerTls(dir.path() / "tls");
    VsftpdServer server(tls);
    for (int i = 0; i < 6; ++i)
        server.writeDataFile("t/f" + std::to_string(i), bytePattern(20000 + i, i));
    SessionRig rig;
    rig.local.dir = (dir.path() / "down").string();
    std::filesystem::create_directories(rig.local.dir);
    TFTPServerInfo site = SessionRig::site(server.port());
    site.Security = ftpSecurityExplicitRequired;
    rig.addSite(site);
    rig.ui.answerCertificate(CertificateAnswer::Once);
    ASSERT_TRUE(rig.open());
    rig.c.remote.panel.unselectAll();
    ASSERT_GE(rig.rowOf("t"), 0);
    rig.c.setRemoteSelected(size_t(rig.rowOf("t")), true);
    rig.c.transferChain().parallel = 3;
    rig.c.StartDownload();
    ASSERT_TRUE(pumpUntil([&] { return !rig.c.transferChain().running(); }, 30000));
    EXPECT_EQ(rig.ui.certificates.size(), 1u);
    EXPECT_TRUE(rig.logged("Transfer finished: 6 transferred, 0 skipped, 0 failed"));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(readFileBytes(dir.path() / "down/t" / ("f" + std::to_string(i))) == bytePattern(20000 + i, i));
    const auto& lines = rig.c.log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                  return line.rfind("[", 0) == 0 && line.find("] > PROT P") != std::string::npos;
              }), 3) << "each connection protects its data";
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.rfind("> RETR ", 0) == 0; }));
}

// The window and brisklane-cli share one trust store, keyed by host and port number however the port
// was written: "Trust always" in one is honoured by the other.
TEST_F(TlsSiteTest, TrustAlwaysIsSharedBetweenTheWindowAndTheCli)
{
    if (auto why = VsftpdServer::unavailableReason())
        GTEST_SKIP() << *why;
    TempDir dir;
    const ServerTls tls = makeServerTls(dir.path() / "tls");
    VsftpdServer server(tls);
    const std::string port = std::to_string(server.port());
    TFTPServerInfo site = SessionRig::site(server.port());
    site.Port = "0" + port;
    site.Security = ftpSecurityExplicitRequired;
    {
        SessionRig window;
        window.addSite(site);
        window.ui.answerCertificate(CertificateAnswer::Always);
        ASSERT_TRUE(window.open());
        EXPECT_EQ(window.ui.certificates.size(), 1u);
    }
    EXPECT_EQ(readFileBytes(home() + "trusted_certs"), "127.0.0.1:" + port + " " + tls.fingerprint + "\n");
    for (const std::string& target : {"ftpes://brisk:brisk-pw@127.0.0.1:" + port + "/", std::string("@test")}) {
        const CommandResult r = runCli({target, "ls"});
        EXPECT_EQ(r.exitCode, 0) << target << ": " << r.err;
    }
    site.Port = port;
    SessionRig window;
    window.addSite(site);
    ASSERT_TRUE(window.open());
    EXPECT_TRUE(window.ui.certificates.empty());
}

TEST_F(TlsSiteTest, ASiteRequiringTlsFromAPlainServerSaysWhyOnceAndSendsNoLogin)
{
    if (auto why = VsftpdServer::unavailableReason())
        GTEST_SKIP() << *why;
    VsftpdServer server;
    SessionRig rig;
    rig.options.Retry = 2;
    TFTPServerInfo site = SessionRig::site(server.port());
    site.Security = ftpSecurityExplicitRequired;
    rig.addSite(site);
    EXPECT_FALSE(rig.open());
    ASSERT_TRUE(rig.waitSiteList());
    EXPECT_EQ(rig.sent(), std::vector<std::string>{"AUTH TLS"});
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0].text, "TLS is required, but the server refused it: 530 Please login with USER and PASS.");
}

} // namespace
