#include "certificate_policy.h"
#include "file_io.h"
#include "net/tls_trust_store.h"
#include "sites/server_address.h"
#include "sites/site_line.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <vector>

using namespace brisk;
using namespace brisk::test;

namespace {
const std::string kPrintA = "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
const std::string kPrintB = "01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF";
} // namespace

TEST(SiteSecurity, OldLinesArePlainNewSitesTryTlsAndEverySettingRoundTrips)
{
    TFTPServerInfo site;
    ASSERT_TRUE(ParseSiteLine("Name=Old;Server=h;Port=21;", site, {}));
    EXPECT_EQ(site.Security, 0);
    EXPECT_EQ(SerializeSite(site).find("Security"), std::string::npos);

    TFTPServerInfo fresh;
    InitSiteDefaults(fresh, {});
    EXPECT_EQ(fresh.Security, 1);
    for (uint8_t security : {0, 1, 2, 3}) {
        fresh.Security = security;
        TFTPServerInfo back;
        ASSERT_TRUE(ParseSiteLine(SerializeSite(fresh), back, {}));
        EXPECT_EQ(back, fresh);
    }
    for (const char* bad : {"Security=4;", "Security=-1;", "Security=x;"}) {
        ASSERT_TRUE(ParseSiteLine(std::string("Name=n;") + bad, site, {}));
        EXPECT_EQ(site.Security, 0) << bad;
    }
}

TEST(TrustStore, KeepsOneFingerprintPerHostPrivatelyAndSkipsDamagedLines)
{
    TempDir dir;
    const std::string path = (dir.path() / "trusted_certs").string();
    writeFileBytes(path, "garbage\nh:21 short\n\nother:21 " + kPrintB + "\n");
    const TlsTrustStore store(path);
    EXPECT_EQ(store.Fingerprint("h:21"), "");
    ASSERT_TRUE(store.Remember("h:21", kPrintA));
    ASSERT_TRUE(store.Remember("h:21", kPrintB));
    EXPECT_EQ(store.Fingerprint("h:21"), kPrintB);
    EXPECT_EQ(store.Fingerprint("other:21"), kPrintB);
    EXPECT_EQ(store.Fingerprint("h:990"), "");
    EXPECT_EQ(readFileBytes(path), "garbage\nh:21 short\n\nother:21 " + kPrintB + "\nh:21 " + kPrintB + "\n");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(TlsTrustStore((dir.path() / "missing" / "f").string()).Remember("h:21", kPrintA));
}

// Two programs saving at the same time each keep the other's entries, and a link planted where the new
// file would go is never written through.
TEST(TrustStore, ConcurrentSavesKeepEveryEntryAndPlantedLinksAreNotFollowed)
{
    TempDir dir;
    const std::string path = (dir.path() / "trusted_certs").string();
    constexpr int kSaves = 40;
    std::vector<pid_t> children;
    for (char program : {'a', 'b'}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool all = true;
            for (int i = 0; i < kSaves; ++i)
                all = TlsTrustStore(path).Remember(program + std::to_string(i) + ":21", kPrintA) && all;
            ::_exit(all ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TlsTrustStore store(path);
    for (char program : {'a', 'b'})
        for (int i = 0; i < kSaves; ++i)
            EXPECT_EQ(store.Fingerprint(program + std::to_string(i) + ":21"), kPrintA) << program << i;

    const std::string victim = (dir.path() / "victim").string();
    writeFileBytes(victim, "mine\n");
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".new").c_str()), 0);
    ASSERT_TRUE(store.Remember("h:21", kPrintB));
    EXPECT_EQ(readFileBytes(victim), "mine\n");
    EXPECT_EQ(store.Fingerprint("h:21"), kPrintB);
}

TEST(CliCertificatePolicy, AcceptsOnlyTheNamedFingerprintOrWithInsecure)
{
    CertificateQuestion q;
    q.host = "h:21";
    q.fingerprint = kPrintA;
    q.subject = "CN=localhost";
    std::ostringstream err;
    EXPECT_EQ((cli::CertificatePolicy{"abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789", false}.answer(q, err)),
              CertificateAnswer::Once);
    EXPECT_EQ((cli::CertificatePolicy{kPrintA, false}.answer(q, err)), CertificateAnswer::Once);
    EXPECT_EQ((cli::CertificatePolicy{"", true}.answer(q, err)), CertificateAnswer::Once);
    EXPECT_TRUE(err.str().empty());
    EXPECT_EQ((cli::CertificatePolicy{kPrintB, false}.answer(q, err)), CertificateAnswer::Cancel);
    EXPECT_NE(err.str().find("CN=localhost"), std::string::npos);
    EXPECT_NE(err.str().find("--trust " + kPrintA), std::string::npos);
}

TEST(ServerAddress, SplitsAWholeAddressIntoTheSiteFields)
{
    const struct {
        const char* field;
        const char* server;
        const char* user;
        const char* password;
        const char* port;
        const char* dir;
    } cases[] = {
        {"ftp://bob:secret@ftp.example.com:2121/pub/x", "ftp.example.com", "bob", "secret", "2121", "/pub/x"},
        {"FTP://host:2100", "host", "u0", "p0", "2100", "d0"},
        {"HtTp://host", "host", "u0", "p0", "21", "d0"},
        {" h o s t ", "host", "u0", "p0", "21", "d0"},
        {"alice@host", "host", "alice", "p0", "21", "d0"},
        {"host:99/dir", "host", "u0", "p0", "99", "/dir"},
        {"host/a:b", "host", "u0", "p0", "21", "/a:b"},
        {"bob:p@ss@host", "host", "bob", "p@ss", "21", "d0"},
        {"bob:a:b@host", "host", "bob", "a:b", "21", "d0"},
        {"ftp://http://host", "host", "u0", "p0", "21", "d0"},
        {"", "", "u0", "p0", "21", "d0"},
        {"[::1]", "::1", "u0", "p0", "21", "d0"},
        {"::1", "::1", "u0", "p0", "21", "d0"},
        {"ftp://bob@[fe80::1:2]:2121/pub", "fe80::1:2", "bob", "p0", "2121", "/pub"},
        {"[::1]:2121", "::1", "u0", "p0", "2121", "d0"},
        {"[::1", "[::1", "u0", "p0", "21", "d0"},
    };
    for (const auto& c : cases) {
        TFTPServerInfo site;
        site.Server = c.field;
        site.User = "u0";
        site.Password = "p0";
        site.Port = "21";
        site.InitialDir = "d0";
        site.Anonymous = 1;
        ParseServerAddress(site);
        EXPECT_EQ(site.Server, c.server) << c.field;
        EXPECT_EQ(site.User, c.user) << c.field;
        EXPECT_EQ(site.Password, c.password) << c.field;
        EXPECT_EQ(site.Port, c.port) << c.field;
        EXPECT_EQ(site.InitialDir, c.dir) << c.field;
        EXPECT_EQ(site.Anonymous, 1) << c.field;
    }
}

TEST(ServerAddress, LongPathIsCut)
{
    TFTPServerInfo site;
    site.Server = "host/" + std::string(300, 'd');
    ParseServerAddress(site);
    EXPECT_EQ(site.InitialDir.size(), 255u);
    EXPECT_EQ(site.Server, "host");
}

// The copied address reads back to the same host, user, port and directory, without the password.
TEST(ServerAddress, SiteAddressIsAnFtpUrlWithoutThePassword)
{
    const struct {
        const char* server;
        const char* user;
        uint8_t anonymous;
        const char* port;
        const char* dir;
        const char* address;
    } cases[] = {
        {"ftp.example.com", "bob", 0, "21", "", "ftp://bob@ftp.example.com"},
        {"ftp.example.com", "bob", 1, "2121", "/pub", "ftp://ftp.example.com:2121/pub"},
        {"127.0.0.1", "a@b:c/d", 0, "21", "dir x", "ftp://a%40b%3Ac%2Fd@127.0.0.1/dir%20x"},
        {"ftp://eve:secret@host:2100/in", "", 0, "21", "", "ftp://eve@host:2100/in"},
        {"host", "", 0, "", "", "ftp://host"},
        {"::1", "bob", 0, "2121", "/d", "ftp://bob@[::1]:2121/d"},
        {"ftp://[::1]:2100", "", 0, "21", "", "ftp://[::1]:2100"},
    };
    for (const auto& c : cases) {
        TFTPServerInfo site;
        site.Server = c.server;
        site.User = c.user;
        site.Password = "never";
        site.Anonymous = c.anonymous;
        site.Port = c.port;
        site.InitialDir = c.dir;
        EXPECT_EQ(SiteAddress(site), c.address) << c.server;
    }
}
