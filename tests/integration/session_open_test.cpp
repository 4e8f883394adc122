#include "session_rig.h"
#include "pyftpd_server.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace brisk::test {
namespace {

class SessionOpenTest : public SessionServerTest {
protected:
    void SetUp() override
    {
        SessionServerTest::SetUp();
        if (IsSkipped())
            return;
        server->putFile("b.txt", "bb");
        server->putFile("a.txt", "a");
        server->putFile("Zdir/inner.txt", "z");
        server->putFile("dir1/sub/deep.txt", "d");
    }
};

// The site's local directory is created and entered; a failed change of directory returns to the base.
TEST_P(SessionOpenTest, StoredSiteLogsInAsksSystemAndShowsTheSortedListing)
{
    TFTPServerInfo site = SessionRig::site(server->port());
    site.LocalDir = home() + "downloads/site";
    rig->addSite(site);
    ASSERT_TRUE(rig->open()) << ::testing::PrintToString(rig->c.log.lines());

    EXPECT_EQ(rig->sentWithoutData(), opening({"SYST", "PWD", "TYPE A", list()}));
    EXPECT_FALSE(rig->c.SiteListMode());
    EXPECT_EQ(rig->c.ConnectAttempt(), -1);
    EXPECT_EQ(rig->captions(), (Strings{"dir1", "Zdir", "a.txt", "b.txt"}));
    EXPECT_EQ(rig->c.remote.pathItems(), (Strings{"SERVER LIST ...", "127.0.0.1"}));
    EXPECT_EQ(rig->c.remote.pathSelected(), 1);
    EXPECT_EQ(rig->c.BaseRemoteDir(), "/");
    EXPECT_TRUE(rig->c.enabled(Action::Disconnect));
    EXPECT_FALSE(rig->c.enabled(Action::Connect));
    EXPECT_TRUE(rig->c.remoteInfoBarVisible());
    for (const std::string& line : rig->c.log.lines())
        EXPECT_EQ(line.find("brisk-pw"), std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::is_directory(site.LocalDir));
    EXPECT_EQ(rig->local.changes.back(), site.LocalDir);
    EXPECT_EQ(rig->c.BaseLocalDir().back(), '/');

    const size_t mark = rig->c.log.lines().size();
    rig->ui.answerPrompt("/missing");
    const uint64_t before = rig->c.listingsShown();
    rig->c.ChandDirect1Click();
    ASSERT_TRUE(rig->waitListing(before));
    EXPECT_EQ(rig->ui.prompts.back().title, "Change Directory");
    // TYPE A is still set from the first listing.
    EXPECT_EQ(rig->sentWithoutData(mark), (Strings{"CWD /missing", "PWD", list()}));
    EXPECT_EQ(rig->c.Ftp1.HostDirName, "/");
    EXPECT_EQ(rig->captions().size(), 4u);
    EXPECT_FALSE(rig->c.SiteListMode());
}

TEST_P(SessionOpenTest, AddressInTheServerFieldGivesUserPasswordPortAndInitialDirectory)
{
    TFTPServerInfo site = SessionRig::site(21, "", "");
    site.SavePassword = 0;
    site.Server = " FTP://brisk:brisk-pw@127.0.0.1:" + std::to_string(server->port()) + "/dir1 ";
    rig->addSite(site);
    ASSERT_TRUE(rig->open()) << ::testing::PrintToString(rig->c.log.lines());

    EXPECT_TRUE(rig->ui.prompts.empty()) << "the password came with the address";
    EXPECT_EQ(rig->sentWithoutData(), opening({"SYST", "CWD /dir1/", "TYPE A", list()}));
    EXPECT_EQ(rig->captions(), (Strings{"sub"}));
    EXPECT_EQ(rig->c.remote.pathItems(), (Strings{"SERVER LIST ...", "127.0.0.1", "dir1"}));
    EXPECT_EQ(rig->c.CurrentSite().InitialDir, "/dir1");
    // The stored site keeps the address as typed.
    for (const SiteEntry& entry : rig->c.sites.siteList.entries())
        EXPECT_EQ(entry.site.User, "");
}

TEST_P(SessionOpenTest, PasswordIsAskedWhenNotSavedAndCancelStaysInTheSiteList)
{
    TFTPServerInfo site = SessionRig::site(server->port());
    site.SavePassword = 0;
    rig->addSite(site);
    rig->ui.cancelPrompt();
    rig->c.Connect();
    ASSERT_EQ(rig->ui.prompts.size(), 1u);
    EXPECT_EQ(rig->ui.prompt(0), "Enter password / Password: /  / 255 / masked");
    EXPECT_TRUE(rig->c.SiteListMode());
    EXPECT_TRUE(rig->sent().empty());

    rig->ui.answerPrompt("brisk-pw");
    ASSERT_TRUE(rig->open());
    EXPECT_EQ(rig->sent()[0], "USER brisk");
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionOpenTest, ::testing::Values("vsftpd", "pyftpdlib"));

// Both need a server whose files the test changes behind the session's back.
class SessionFailureTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (auto why = PyftpdServer::unavailableReason())
            GTEST_SKIP() << *why;
        server = std::make_unique<PyftpdServer>();
    }
    std::unique_ptr<PyftpdServer> server;
};

TEST_F(SessionFailureTest, WrongPasswordLogsTheReplyAndReturnsToTheSiteList)
{
    rig->addSite(SessionRig::site(server->port(), "brisk", "wrong"));
    rig->c.Connect();
    ASSERT_TRUE(pumpUntil([&] { return rig->logged("Connection closed"); }, 10000))
        << ::testing::PrintToString(rig->c.log.lines());
    EXPECT_TRUE(rig->c.SiteListMode());
    EXPECT_TRUE(rig->c.enabled(Action::Connect));
    EXPECT_FALSE(rig->c.enabled(Action::Disconnect));
    const auto& lines = rig->c.log.lines();
    const auto closed = std::find(lines.begin(), lines.end(), "Connection closed");
    ASSERT_NE(closed, lines.begin());
    EXPECT_EQ((closed - 1)->substr(0, 4), "530 ") << "the failed login's reply is logged without prefix";
}

// A directory removed behind the session's back: the refresh is answered 550, which the panel
// shows as an error and never as an empty directory; the session stays.
TEST_F(SessionFailureTest, ListingAnswered550ShowsTheErrorAndKeepsTheSession)
{
    std::filesystem::create_directories(server->root() / "gone");
    TFTPServerInfo site = SessionRig::site(server->port());
    site.InitialDir = "/gone";
    writeFile((server->root() / "gone" / "a.txt").string(), "a");
    ASSERT_TRUE(openSite(site));
    ASSERT_EQ(rig->captions(), (Strings{"a.txt"}));
    std::filesystem::remove_all(server->root() / "gone");

    const uint64_t failed = rig->c.listingsFailed();
    rig->c.Refresh3Click();
    ASSERT_TRUE(pumpUntil([&] { return rig->c.listingsFailed() > failed; }, 30000))
        << ::testing::PrintToString(rig->c.log.lines());
    EXPECT_EQ(rig->c.Ftp1.StatusCode(), 550);
    EXPECT_TRUE(rig->captions().empty());
    EXPECT_EQ(rig->c.listingError().rfind("The listing of /gone/ failed: 550 ", 0), 0u) << rig->c.listingError();
    EXPECT_FALSE(rig->c.SiteListMode());
    EXPECT_TRUE(rig->c.Ftp1.Connected());
}

} // namespace
} // namespace brisk::test
