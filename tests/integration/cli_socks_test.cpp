#include "command_runner.h"
#include "danted_server.h"
#include "file_io.h"
#include "microsocks_server.h"
#include "pyftpd_server.h"
#include "temp_dir.h"
#include "twistd_socks_server.h"

#include <gtest/gtest.h>

using namespace brisk::test;

namespace {

} // namespace

TEST(CliSocks, EveryLevelCarriesLoginListingAndTransfers)
{
    for (const auto& why : {PyftpdServer::unavailableReason(), DantedServer::unavailableReason(),
                            MicrosocksServer::unavailableReason(), TwistdSocksServer::unavailableReason()})
        if (why)
            GTEST_SKIP() << *why;
    PyftpdServer server;
    DantedServer danted;
    MicrosocksServer microsocks;
    TwistdSocksServer twistd;
    TempDir dir;
    const std::string data(200000, 's');
    writeFileBytes(dir.path() / "up.bin", data);
    const std::string at = "127.0.0.1:";
    struct Row {
        std::vector<std::string> options;
        std::string host;
        std::function<size_t()> connections;
    } rows[] = {
        {{"--socks4", at + std::to_string(danted.port())}, "127.0.0.1", [&] { return danted.connectionsToAnyPort(); }},
        {{"--socks5", at + std::to_string(microsocks.port()), "--socks-user", MicrosocksServer::kUser, "--socks-pass",
          MicrosocksServer::kPassword},
         "127.0.0.1",
         [&] { return microsocks.connectionsToAnyPort(); }},
        {{"--socks4a", at + std::to_string(twistd.port())}, "localhost", [&] { return twistd.connectionsToAnyPort(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options[0]);
        const std::string url = "ftp://brisk:brisk-pw@" + row.host + ":" + std::to_string(server.port());
        auto with = [&](std::vector<std::string> args) {
            std::vector<std::string> all = row.options;
            all.push_back(url);
            all.insert(all.end(), args.begin(), args.end());
            return runCli(all);
        };
        const size_t before = row.connections();
        CommandResult r = with({"put", (dir.path() / "up.bin").string(), "socks.bin"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(readFileBytes(server.root() / "socks.bin") == data);
        r = with({"ls"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("socks.bin"), std::string::npos);
        r = with({"get", "socks.bin", (dir.path() / "down.bin").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(readFileBytes(dir.path() / "down.bin") == data);
        // Three sessions, each a control and a data connection.
        EXPECT_GE(row.connections() - before, 6u);
    }
    const CommandResult wrong = runCli({"--socks5", at + std::to_string(microsocks.port()), "--socks-user",
                                     MicrosocksServer::kUser, "--socks-pass", "nope",
                                     "ftp://brisk:brisk-pw@127.0.0.1:" + std::to_string(server.port()), "pwd"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("error 20015"), std::string::npos) << wrong.err;
    EXPECT_EQ(runCli({"--socks5", "nohostport", "ftp://h", "pwd"}).exitCode, 1);
    EXPECT_EQ(runCli({"--socks5", "h:1", "--proxy", "p", "ftp://h", "pwd"}).exitCode, 1);
}
