#include "config/options_store.h"
#include "config/quick_connect_history.h"
#include "platform/ini_file.h"
#include "scripted_user_interface.h"
#include "session/main_program.h"
#include "session/quick_connect.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace brisk::quick_connect_test {

using Strings = std::vector<std::string>;

QuickConnectFields address(std::string text, std::string user = "", std::string password = "", std::string port = "")
{
    return {std::move(text), std::move(user), std::move(password), std::move(port)};
}

// Every site opens passive with the default listing type; an address with a user but no password
// saves no password.
TEST(QuickConnect, MakesTheSiteFromTheAddressAndTheFieldsThatOverrideIt)
{
    const std::pair<QuickConnectFields, const char*> cases[] = {
        // server, user, password, port, directory, anonymous, save password
        {address("host"), "host|anonymous||21||1|1"},
        {address(" host:2121 "), "host|anonymous||2121||1|1"},
        {address("ftp://u:p@host:2121/dir"), "host|u|p|2121|/dir|0|1"},
        {address("bob@host"), "host|bob||21||0|0"},
        {address("bob@host", "", "pw"), "host|bob|pw|21||0|1"},
        {address("host", "bob", "pw", " 990 "), "host|bob|pw|990||0|1"},
        {address("ftp://u:p@host:2121/", "v", "other", "21"), "host|v|other|21|/|0|1"},
        {address("host", "", "secret"), "host|anonymous|secret|21||0|1"},
    };
    TFTPOptions options;
    QuickConnect bar(options);
    for (const auto& [fields, expected] : cases) {
        bar.fields = fields;
        EXPECT_EQ(bar.check(), QuickConnectError::None) << fields.address;
        const TFTPServerInfo s = bar.site();
        EXPECT_EQ(s.Server + "|" + s.User + "|" + s.Password + "|" + s.Port + "|" + s.InitialDir + "|" +
                      std::to_string(s.Anonymous) + "|" + std::to_string(s.SavePassword),
                  expected) << fields.address << "|" << fields.user << "|" << fields.port;
        EXPECT_EQ(s.Name + "|" + s.Answer + "|" + std::to_string(s.Pasv), s.Server + "|" + kDefaultAnswer + "|1");
    }
    // An anonymous login sends the options' mail address or a stand-in.
    bar.fields = address("host");
    EXPECT_EQ(bar.site().EMail, "anonymous@");
    options.MailAno = true;
    options.Anonymous = "me@example.org";
    EXPECT_EQ(bar.site().EMail, "me@example.org");
}

// A refused address is no recent one.
TEST(QuickConnect, RefusesWhatTheSiteDialogRefusesNamingTheField)
{
    const std::string badHost = "Host: enter a host name or address without blanks.";
    const std::string badPort = "Port: enter a number from 1 to 65535.";
    const std::pair<QuickConnectFields, std::string> cases[] = {
        {address(""), badHost}, {address("  "), badHost}, {address("my host"), badHost},
        {address("ftp://u:p@bad\thost"), badHost}, {address("ftp://u@:2121/dir"), badHost},
        {address("host", "", "", "0"), badPort}, {address("host", "", "", "99999"), badPort},
        {address("host", "", "", "abc"), badPort}, {address("host", "", "", "-21"), badPort},
        {address("host:abc"), badPort}, {address("host:65536"), badPort}, {address("host:"), badPort},
        {address("host:0", "", "", "21"), ""},
    };
    TFTPOptions options;
    QuickConnect bar(options);
    for (const auto& [fields, expected] : cases) {
        bar.fields = fields;
        std::string error;
        EXPECT_EQ(bar.take(MainMessages(), error).has_value(), expected.empty()) << fields.address << "|" << fields.port;
        EXPECT_EQ(error, expected) << fields.address << "|" << fields.port;
        EXPECT_EQ(QuickConnect::errorText(MainMessages(), bar.check()), expected) << fields.address;
    }
    EXPECT_EQ(bar.history(), Strings{"ftp://host"});
}

class QuickConnectHistory : public ::testing::Test {
protected:
    TFTPServerInfo take(const QuickConnectFields& fields)
    {
        bar.fields = fields;
        std::string error;
        const std::optional<TFTPServerInfo> site = bar.take(MainMessages(), error);
        EXPECT_TRUE(site) << error;
        return site.value_or(TFTPServerInfo{});
    }
    TFTPOptions options;
    QuickConnect bar{options};
};

// The site to save keeps the password the user gave.
TEST_F(QuickConnectHistory, HoldsRecentAddressesWithoutPasswords)
{
    EXPECT_FALSE(bar.knownSite());
    take(address("ftp://bob:secret@a.example:2121/pub"));
    take(address("b.example"));
    take(address("a.example/pub", "bob", "other", "2121"));
    EXPECT_EQ(bar.history(), (Strings{"ftp://bob@a.example:2121/pub", "ftp://b.example"}));
    ASSERT_TRUE(bar.knownSite());
    EXPECT_EQ(bar.knownSite()->Password, "other");

    for (int i = 0; i < 12; ++i)
        take(address("h" + std::to_string(i)));
    ASSERT_EQ(bar.history().size(), QuickConnect::kHistorySize);
    EXPECT_EQ(bar.history().front(), "ftp://h11");
    EXPECT_EQ(bar.history().back(), "ftp://h2");
}

// Fields left over would override the picked address; an entry typed in full and picked (Enter in the
// box does that) keeps them. An IPv6 address keeps its brackets, or its last part would read as the port.
TEST_F(QuickConnectHistory, APickedEntryOpensTheSameSiteAgain)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"ftp://bob:secret@a.example:2121/pub", "a.example:2121", "ftp://bob@a.example:2121/pub"},
        {"ftp://bob:secret@[::1]:2121/pub", "::1:2121", "ftp://bob@[::1]:2121/pub"}};
    for (const auto& [typed, hostPort, shown] : cases) {
        const TFTPServerInfo first = take(address(typed));
        EXPECT_EQ(first.Server + ":" + first.Port, hostPort);
        take(address("b.example", "eve", "pw", "2200"));
        bar.choose(1);
        EXPECT_EQ(bar.fields.address, shown);
        EXPECT_TRUE(bar.fields.user.empty() && bar.fields.password.empty() && bar.fields.port.empty());
        bar.fields.password = "secret";
        EXPECT_EQ(bar.site(), first);
    }

    bar.fields = address("ftp://eve@b.example:2200", "", "pw");
    bar.choose(0);
    EXPECT_EQ(bar.fields.password, "pw");
    bar.choose(7);
    EXPECT_EQ(bar.fields.address, "ftp://eve@b.example:2200");
}

TEST(QuickConnect, AStoredHistoryIsTidiedOnLoading)
{
    TFTPOptions options;
    Strings stored = {"a", " ", "b", "a"};
    for (int i = 0; i < 12; ++i)
        stored.push_back("x" + std::to_string(i));
    EXPECT_EQ(QuickConnect(options, stored).history(), (Strings{"a", "b", "x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7"}));
}

class QuickConnectProgramTest : public TempHomeTest {};

TEST_F(QuickConnectProgramTest, TheHistoryIsKeptInTheOptionsFile)
{
    writeFile(OptionsFilePath(), "[Layouts]\nMine=4957681\n");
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

TEST_F(QuickConnectProgramTest, SaveAsSiteStoresTheSiteUnderTheNameGiven)
{
    test::ScriptedUserInterface ui;
    MainProgram program(ui);
    program.QuickConnectSave();
    EXPECT_TRUE(ui.prompts.empty()) << "nothing to save before a site was opened";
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
    EXPECT_EQ(ui.prompts[0].text + (ui.prompts[0].masked ? "|masked" : ""), "files.example") << "the host is offered";

    SiteList reloaded(SiteDefaults{});
    ASSERT_TRUE(reloaded.LoadSiteList(""));
    ASSERT_EQ(reloaded.entries().size(), 1u);
    TFTPServerInfo expected = *program.quickConnect.knownSite();
    expected.Name = "Files";
    EXPECT_EQ(reloaded.entries()[0].site, expected);
    EXPECT_EQ(program.session.sites.siteSelection(), 0) << "the new site is selected, as after New Server";
}

} // namespace brisk::quick_connect_test
