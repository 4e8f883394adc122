#include "sites/server_address.h"

#include <gtest/gtest.h>

using namespace brisk;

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
