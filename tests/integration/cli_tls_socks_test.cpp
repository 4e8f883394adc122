// The CLI's TLS and proxy options: every SOCKS level carries a session with a data connection.
// Transfers through each proxy are asserted at the engine (ftp_socks_proxies_test.cpp).
#include "cli_vsftpd_test.h"
#include "danted_server.h"
#include "file_io.h"
#include "microsocks_server.h"
#include "pyftpd_server.h"
#include "server_tls.h"
#include "temp_dir.h"
#include "twistd_socks_server.h"

#include <gtest/gtest.h>

using namespace brisk::test;

namespace {

class CliTls : public TempHomeTest {};

TEST_F(CliTls, FtpesAcceptsOnlyTheNamedCertificateAndRunsThroughSocks)
{
    for (const auto& why : {VsftpdServer::unavailableReason(), MicrosocksServer::unavailableReason()})
        if (why)
            GTEST_SKIP() << *why;
    TempDir dir;
    const ServerTls tls = makeServerTls(dir.path() / "tls");
    VsftpdServer server(tls);
    MicrosocksServer socks;
    const std::string url = std::string("ftpes://") + kFtpUser + ":" + kFtpPassword + "@127.0.0.1:" +
                            std::to_string(server.port());
    const std::string data(3 << 20, 't');
    writeFileBytes(dir.path() / "up.bin", data);

    CommandResult r = runCli({url, "ls"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is not trusted: self-signed certificate"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--trust " + tls.fingerprint), std::string::npos) << r.err;

    r = runCli({"--trust", tls.fingerprint, url, "put", (dir.path() / "up.bin").string(), "up.bin"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(readFileBytes(server.dataDir() / "up.bin") == data);

    r = runCli({"--insecure", "--socks5", "127.0.0.1:" + std::to_string(socks.port()), "--socks-user",
                MicrosocksServer::kUser, "--socks-pass", MicrosocksServer::kPassword, url, "get", "up.bin",
                (dir.path() / "down.bin").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(readFileBytes(dir.path() / "down.bin") == data);
    EXPECT_GE(socks.connectionsTo(server.port()), 1u);

    EXPECT_EQ(runCli({"--tls", "off", url, "ls"}).exitCode, 1);
}

TEST_F(CliTls, RequiredAgainstAPlainServerFailsWithoutSendingThePassword)
{
    if (auto why = VsftpdServer::unavailableReason())
        GTEST_SKIP() << *why;
    VsftpdServer server;
    const std::string url = std::string("ftp://") + kFtpUser + ":" + kFtpPassword + "@127.0.0.1:" +
                            std::to_string(server.port());
    const CommandResult r = runCli({"-v", "--tls", "required", url, "ls"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("TLS is required, but the server refused it"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("> AUTH TLS"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("> USER"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("> PASS"), std::string::npos) << r.err;
    EXPECT_EQ(server.logContents().find("\"USER "), std::string::npos);
}

TEST(CliSocks, EveryLevelCarriesLoginAndListing)
{
    for (const auto& why : {PyftpdServer::unavailableReason(), DantedServer::unavailableReason(),
                            MicrosocksServer::unavailableReason(), TwistdSocksServer::unavailableReason()})
        if (why)
            GTEST_SKIP() << *why;
    PyftpdServer server;
    writeFileBytes(server.root() / "socks.bin", "s");
    DantedServer danted;
    MicrosocksServer microsocks;
    TwistdSocksServer twistd;
    const std::string at = "127.0.0.1:", socks5 = at + std::to_string(microsocks.port());
    const std::string url = "ftp://brisk:brisk-pw@localhost:" + std::to_string(server.port());
    struct Row {
        std::vector<std::string> options;
        std::function<size_t()> connections;
    } rows[] = {
        {{"--socks4", at + std::to_string(danted.port()), cliUrl(server.port())},
         [&] { return danted.connectionsToAnyPort(); }},
        {{"--socks5", socks5, "--socks-user", MicrosocksServer::kUser, "--socks-pass", MicrosocksServer::kPassword,
          cliUrl(server.port())},
         [&] { return microsocks.connectionsToAnyPort(); }},
        {{"--socks4a", at + std::to_string(twistd.port()), url}, [&] { return twistd.connectionsToAnyPort(); }},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.options[0]);
        const size_t before = row.connections();
        row.options.push_back("ls");
        const CommandResult r = runCli(row.options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "socks.bin"));
        EXPECT_GE(row.connections() - before, 2u) << "a control and a data connection";
    }
    const CommandResult wrong = runCli({"--socks5", socks5, "--socks-user", MicrosocksServer::kUser, "--socks-pass",
                                        "nope", cliUrl(server.port()), "pwd"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(contains(wrong.err, "error 20015")) << wrong.err;
    EXPECT_EQ(runCli({"--socks5", "nohostport", "ftp://h", "pwd"}).exitCode, 1);
    EXPECT_EQ(runCli({"--socks5", "h:1", "--proxy", "p", "ftp://h", "pwd"}).exitCode, 1);
}

} // namespace
