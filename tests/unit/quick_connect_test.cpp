#include "config/options_store.h"
#include "config/quick_connect_history.h"
#include "platform/ini_file.h"
#include "scripted_user_interface.h"
#include "session/main_program.h"
#include "session/quick_connect.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brisk {
namespace {

using Strings = std::vector<std::string>;

QuickConnectFields address(std::string text, std::string user = "", std::string password = "", std::string port = "")
{
    return {std::move(text), std::move(user), std::move(password), std::move(port)};
}

TEST(QuickConnect, MakesTheSiteFromTheAddressAndTheFieldsThatOverrideIt)
{
    const struct {
        QuickConnectFields fields;
        const char* server;
        const char* user;
        const char* password;
        const char* port;
        const char* dir;
        bool anonymous;
        bool savePassword;
    } cases[] = {
        {address("host"), "host", "anonymous", "", "21", "", true, true},
        {address(" host:2121 "), "host", "anonymous", "", "2121", "", true, true},
        {address("ftp://u:p@host:2121/dir"), "host", "u", "p", "2121", "/dir", false, true},
        {address("bob@host"), "host", "bob", "", "21", "", false, false},
        {address("bob@host", "", "pw"), "host", "bob", "pw", "21", "", false, true},
        {address("host", "bob", "pw", " 990 "), "host", "bob", "pw", "990", "", false, true},
        {address("ftp://u:p@host:2121/", "v", "other", "21"), "host", "v", "other", "21", "/", false, true},
        {address("host", "", "secret"), "host", "anonymous", "secret", "21", "", false, true},
    };
    TFTPOptions options;
    QuickConnect bar(options);
    for (const auto& c : cases) {
        bar.fields = c.fields;
        const std::string label = c.fields.address + "|" + c.fields.user + "|" + c.fields.port;
        EXPECT_EQ(bar.check(), QuickConnectError::None) << label;
        const TFTPServerInfo site = bar.site();
        EXPECT_EQ(site.Server, c.server) << label;
        EXPECT_EQ(site.Name, c.server) << label;
        EXPECT_EQ(site.User, c.user) << label;
        EXPECT_EQ(site.Password, c.password) << label;
        EXPECT_EQ(site.Port, c.port) << label;
        EXPECT_EQ(site.InitialDir, c.dir) << label;
        EXPECT_EQ(site.Anonymous, c.anonymous) << label;
        EXPECT_EQ(site.SavePassword, c.savePassword) << label;
        EXPECT_EQ(site.Pasv, 1) << label;
        EXPECT_EQ(site.Answer, kDefaultAnswer) << label;
    }
}

TEST(QuickConnect, AnAnonymousLoginSendsTheOptionsMailAddressOrAStandIn)
{
    TFTPOptions options;
    QuickConnect bar(options);
    bar.fields = address("host");
    EXPECT_EQ(bar.site().EMail, "anonymous@");
    options.MailAno = true;
    options.Anonymous = "me@example.org";
    EXPECT_EQ(bar.site().EMail, "me@example.org");
}

TEST(QuickConnect, RefusesWhatTheSiteDialogRefusesNamingTheField)
{
    const std::string badHost = "Host: enter a host name or address without blanks.";
    const std::string badPort = "Port: enter a number from 1 to 65535.";
    const struct {
        QuickConnectFields fields;
        const std::string& error;
    } cases[] = {
        {address(""), badHost},
        {address("  "), badHost},
        {address("my host"), badHost},
        {address("ftp://u:p@bad\thost"), badHost},
        {address("ftp://u@:2121/dir"), badHost},
        {address("host", "", "", "0"), badPort},
        {address("host", "", "", "99999"), badPort},
        {address("host", "", "", "abc"), badPort},
        {address("host", "", "", "-21"), badPort},
        {address("host:abc"), badPort},
        {address("host:65536"), badPort},
        {address("host:"), badPort},
        {address("host:0", "", "", "21"), ""},
    };
    TFTPOptions options;
    QuickConnect bar(options);
    for (const auto& c : cases) {
        bar.fields = c.fields;
        std::string error;
        const auto site = bar.take(MainMessages(), error);
        EXPECT_EQ(site.has_value(), c.error.empty()) << c.fields.address << "|" << c.fields.port;
        EXPECT_EQ(error, c.error) << c.fields.address << "|" << c.fields.port;
        EXPECT_EQ(QuickConnect::errorText(MainMessages(), bar.check()), c.error) << c.fields.address;
    }
    EXPECT_EQ(bar.history(), Strings{"ftp://host"}) << "a refused address is no recent one";
}

TEST(QuickConnect, TheHistoryHoldsRecentAddressesWithoutPasswords)
{
    TFTPOptions options;
    QuickConnect bar(options);
    std::string error;
    EXPECT_FALSE(bar.knownSite());
    for (const QuickConnectFields& fields : {address("ftp://bob:secret@a.example:2121/pub"), address("b.example"),
                                             address("a.example/pub", "bob", "other", "2121")}) {
        bar.fields = fields;
        ASSERT_TRUE(bar.take(MainMessages(), error));
    }
    EXPECT_EQ(bar.history(), (Strings{"ftp://bob@a.example:2121/pub", "ftp://b.example"}));
    ASSERT_TRUE(bar.knownSite());
    EXPECT_EQ(bar.knownSite()->Password, "other") << "the site to save keeps the password the user gave";

    for (int i = 0; i < 12; ++i) {
        bar.fields = address("h" + std::to_string(i));
        ASSERT_TRUE(bar.take(MainMessages(), error));
    }
    ASSERT_EQ(bar.history().size(), QuickConnect::kHistorySize);
    EXPECT_EQ(bar.history().front(), "ftp://h11");
    EXPECT_EQ(bar.history().back(), "ftp://h2");
}

TEST(QuickConnect, APickedEntryOpensTheSameSiteAgain)
{
    TFTPOptions options;
    QuickConnect bar(options);
    std::string error;
    bar.fields = address("ftp://bob:secret@a.example:2121/pub");
    const TFTPServerInfo first = *bar.take(MainMessages(), error);
    bar.fields = address("b.example", "eve", "pw", "2200");
    ASSERT_TRUE(bar.take(MainMessages(), error));

    bar.choose(1);
    EXPECT_EQ(bar.fields.address, "ftp://bob@a.example:2121/pub");
    EXPECT_TRUE(bar.fields.user.empty() && bar.fields.password.empty() && bar.fields.port.empty())
        << "fields left over would override the picked address";
    bar.fields.password = "secret";
    EXPECT_EQ(bar.site(), first);

    // The entry typed in full and picked (Enter in the box does that) keeps the other fields.
    bar.fields = address("ftp://eve@b.example:2200", "", "pw");
    bar.choose(0);
    EXPECT_EQ(bar.fields.password, "pw");
    bar.choose(7);
    EXPECT_EQ(bar.fields.address, "ftp://eve@b.example:2200");
}

// An IPv6 address keeps its brackets in the history, or its last part would read as the port.
TEST(QuickConnect, AnIpv6AddressOpensFromTheHistoryAgain)
{
    TFTPOptions options;
    QuickConnect bar(options);
    std::string error;
    bar.fields = address("ftp://bob:secret@[::1]:2121/pub");
    const TFTPServerInfo first = *bar.take(MainMessages(), error);
    EXPECT_EQ(first.Server, "::1");
    EXPECT_EQ(first.Port, "2121");
    EXPECT_EQ(bar.history().front(), "ftp://bob@[::1]:2121/pub");
    bar.fields = address("[::1]", "", "", "21");
    ASSERT_TRUE(bar.take(MainMessages(), error));
    bar.choose(1);
    bar.fields.password = "secret";
    EXPECT_EQ(bar.site(), first);
}

TEST(QuickConnect, AStoredHistoryIsTidiedOnLoading)
{
    TFTPOptions options;
    Strings stored = {"a", " ", "b", "a"};
    for (int i = 0; i < 12; ++i)
        stored.push_back("x" + std::to_string(i));
    const QuickConnect bar(options, stored);
    EXPECT_EQ(bar.history(), (Strings{"a", "b", "x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7"}));
}

class QuickConnectProgramTest : public TempHomeTest {};

TEST_F(QuickConnectProgramTest, TheHistoryIsKeptInTheOptionsFile)
{
    IniFile other(OptionsFilePath());
    other.writeString("Layouts", "Mine", "4957681");
    other.save();
    SaveQuickConnectHistory({"ftp://a", "ftp://b", "ftp://c"});
    SaveQuickConnectHistory({"ftp://d"});
    EXPECT_EQ(LoadQuickConnectHistory(), Strings{"ftp://d"});
    EXPECT_EQ(IniFile(OptionsFilePath()).readString("Layouts", "Mine", ""), "4957681");

    {
        test::ScriptedUserInterface ui;
        MainProgram program(ui);
        EXPECT_EQ(program.quickConnect.history(), Strings{"ftp://d"});
        program.quickConnect.fields = address("ftp://u:secret@e:2121");
        std::string error;
        ASSERT_TRUE(program.quickConnect.take(program.session.msl, error));
        EXPECT_TRUE(program.Close());
    }
    EXPECT_EQ(LoadQuickConnectHistory(), (Strings{"ftp://u@e:2121", "ftp://d"}));
    EXPECT_EQ(readFile(OptionsFilePath()).find("secret"), std::string::npos);
}

TEST_F(QuickConnectProgramTest, AFaultIsShownAndNothingOpens)
{
    test::ScriptedUserInterface ui;
    MainProgram program(ui);
    program.quickConnect.fields = address("ftp://u:p@127.0.0.1", "", "", "99999");
    program.QuickConnectOpen();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Attention");
    EXPECT_EQ(ui.messages[0].text, "Port: enter a number from 1 to 65535.");
    EXPECT_EQ(program.session.Ftp1.State(), fsReady);
    EXPECT_TRUE(program.session.canOpenSite());
    EXPECT_FALSE(program.quickConnect.knownSite());
    program.QuickConnectSave();
    EXPECT_TRUE(ui.prompts.empty()) << "nothing to save before a site was opened";
}

TEST_F(QuickConnectProgramTest, SaveAsSiteStoresTheSiteUnderTheNameGiven)
{
    test::ScriptedUserInterface ui;
    MainProgram program(ui);
    program.quickConnect.fields = address("ftp://bob:secret@files.example:2121/pub");
    std::string error;
    ASSERT_TRUE(program.quickConnect.take(program.session.msl, error));

    ui.cancelPrompt();
    program.QuickConnectSave();
    ui.answerPrompt("  ");
    program.QuickConnectSave();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "FTP Server Name must be defined");
    ui.answerPrompt(" Files ");
    program.QuickConnectSave();
    ASSERT_EQ(ui.prompts.size(), 3u);
    EXPECT_EQ(ui.prompts[0].text, "files.example") << "the host is offered as the name";
    EXPECT_FALSE(ui.prompts[0].masked);

    SiteList reloaded(SiteDefaults{});
    ASSERT_TRUE(reloaded.LoadSiteList(""));
    ASSERT_EQ(reloaded.entries().size(), 1u);
    TFTPServerInfo expected = *program.quickConnect.knownSite();
    expected.Name = "Files";
    EXPECT_EQ(reloaded.entries()[0].site, expected);
    EXPECT_EQ(program.session.siteSelection(), 0) << "the new site is selected, as after New Server";
}

} // namespace
} // namespace brisk
