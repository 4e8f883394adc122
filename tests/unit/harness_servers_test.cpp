#include "curl_client.h"
#include "file_io.h"
#include "loopback_port_range.h"
#include "owned_files.h"
#include "temp_dir.h"
#include "unique_fd.h"
#include "unpacked_servers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

using namespace brisk::test;
namespace fs = std::filesystem;

namespace {

// Whether a server can listen there, binding as servers do (SO_REUSEADDR).
bool listenable(uint16_t port)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    return ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd.get(), 1) == 0;
}

} // namespace

TEST(LoopbackPortRange, GivesConsecutiveFreePortsBelowTheEphemeralRange)
{
    const PortRange range = pickFreeLoopbackPortRange(32);
    EXPECT_EQ(range.last - range.first, 31);
    EXPECT_GE(range.first, 1024);
    EXPECT_LT(range.last, 32768);
    for (unsigned port = range.first; port <= range.last; ++port)
        EXPECT_TRUE(listenable(static_cast<uint16_t>(port))) << port;
}

TEST(CurlFtpUrl, EncodesEveryByteThatWouldEndTheUserOrPassword)
{
    struct Case {
        std::string user, password, path, url;
    } cases[] = {
        {"brisk", "brisk-pw", "/", "ftp://brisk:brisk-pw@127.0.0.1:2121/"},
        {"brisk@127.0.0.1:21", "brisk-pw", "/", "ftp://brisk%40127.0.0.1%3A21:brisk-pw@127.0.0.1:2121/"},
        {"a b", "p:w@/?#%", "/d/f.txt", "ftp://a%20b:p%3Aw%40%2F%3F%23%25@127.0.0.1:2121/d/f.txt"},
        {"", "", "/pub/", "ftp://127.0.0.1:2121/pub/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ftpUrl(2121, c.user, c.password, c.path), c.url);
}

TEST(UnpackedServers, DirComesFromTheEnvironmentOrTheFixedDefault)
{
    const char* saved = std::getenv("BRISKLANE_SERVERS_DIR");
    const std::string restore = saved ? saved : "";
    ::setenv("BRISKLANE_SERVERS_DIR", "/some/where", 1);
    EXPECT_EQ(unpackedServerFile("pure-ftpd", "usr/sbin/pure-ftpd"), fs::path("/some/where/pure-ftpd/usr/sbin/pure-ftpd"));
    ::unsetenv("BRISKLANE_SERVERS_DIR");
    EXPECT_EQ(unpackedServersDir(), fs::path("/var/tmp/brisklane-servers"));
    if (saved)
        ::setenv("BRISKLANE_SERVERS_DIR", restore.c_str(), 1);
}

TEST(UnpackedServers, MissingOrBrokenProgramsAreReportedNotRun)
{
    TempDir dir;
    const auto missing = unpackedProgramUnavailableReason(dir.path() / "nothing", {"--help"});
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("scripts/unpack-servers"), std::string::npos) << *missing;

    writeFileBytes(dir.path() / "broken", "#!/bin/sh\necho 'libfoo.so: cannot open' >&2\nexit 127\n");
    ::chmod((dir.path() / "broken").c_str(), 0755);
    const auto broken = unpackedProgramUnavailableReason(dir.path() / "broken", {"--help"});
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("libfoo.so"), std::string::npos) << *broken;

    EXPECT_FALSE(unpackedProgramUnavailableReason("/bin/true", {"--help"}));
}

// Files are written as root: nothing may land outside the data dir, and what lands inside belongs to
// the FTP user.
TEST(OwnedFiles, StayBelowTheRootAndBelongToTheUser)
{
    TempDir dir;
    EXPECT_THROW(writeFileOwnedBy(dir.path(), "../escape.txt", "x", "root"), std::invalid_argument);
    EXPECT_THROW(writeFileOwnedBy(dir.path(), "a/../../escape.txt", "x", "root"), std::invalid_argument);
    EXPECT_THROW(writeFileOwnedBy(dir.path(), "/etc/escape.txt", "x", "root"), std::invalid_argument);
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape.txt"));
    if (::geteuid() != 0)
        GTEST_SKIP() << "chown needs root";
    writeFileOwnedBy(dir.path(), "..not-a-parent", "x", "root");
    EXPECT_TRUE(fs::exists(dir.path() / "..not-a-parent"));
    writeFileOwnedBy(dir.path(), "a/b/c.txt", "bytes", "nobody");
    struct stat st{};
    for (const char* p : {"a", "a/b", "a/b/c.txt"}) {
        ASSERT_EQ(::stat((dir.path() / p).c_str(), &st), 0) << p;
        EXPECT_NE(st.st_uid, 0u) << p;
    }
    EXPECT_EQ(readFileBytes(dir.path() / "a/b/c.txt"), "bytes");
}
