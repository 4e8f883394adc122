// The CLI's proxy options: every SOCKS level carries a session with a data connection. Transfers
// through each proxy are asserted at the engine (ftp_socks_proxies_test.cpp).
#include "cli_vsftpd_test.h"
#include "danted_server.h"
#include "file_io.h"
#include "microsocks_server.h"
#include "pyftpd_server.h"
#include "twistd_socks_server.h"

#include <gtest/gtest.h>

using namespace brisk::test;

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
