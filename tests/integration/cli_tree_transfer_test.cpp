#include "byte_pattern.h"
#include "cli_vsftpd_test.h"
#include "command_runner.h"
#include "file_io.h"
#include "ftp_users.h"
#include "real_server.h"
#include "temp_dir.h"
#include "temp_home.h"
#include "vsftpd_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

using namespace brisk::test;
namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;
using Tree = std::map<std::string, std::string>;

// Nested and empty directories, files of several sizes (0 bytes among them), a name with a blank.
void makeTree(const fs::path& root)
{
    writeFileBytes(root / "empty.bin", "");
    writeFileBytes(root / "small.txt", "one line\n");
    writeFileBytes(root / "sub" / "mid.bin", bytePattern(70000, 1));
    writeFileBytes(root / "sub" / "deeper" / "big.bin", bytePattern((1 << 20) + 13, 2));
    fs::create_directories(root / "sub" / "empty dir");
    fs::create_directories(root / "void");
}

// Every entry below `root` by its relative path: a file's bytes, "<dir>" for a directory.
Tree snapshot(const fs::path& root)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[fs::relative(entry.path(), root).string()] = entry.is_directory() ? "<dir>" : readFileBytes(entry.path());
    return tree;
}

class CliTreeTransfer : public TempHomeTest, public ::testing::WithParamInterface<ServerSetting> {};

// The same tree goes up with put -r into a given remote directory and comes back with get -r, on
// every server in both data connection modes.
TEST_P(CliTreeTransfer, PutAndGetATreeByteForByte)
{
    if (auto why = realServerUnavailable(GetParam().kind))
        GTEST_SKIP() << *why;
    const std::unique_ptr<RealServer> server = startRealServer(GetParam().kind);
    server->putFile("into/keep", "");
    TempDir local;
    makeTree(local.path() / "tree");
    fs::create_directories(local.path() / "back");
    const std::string url = "ftp://brisk:brisk-pw@127.0.0.1:" + std::to_string(server->port());
    const auto cli = [&](Strings args) {
        args.insert(args.begin(), {GetParam().passive ? "-v" : "--active", url});
        return runCli(args);
    };

    CommandResult r = cli({"put", "-r", (local.path() / "tree/").string(), "into"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "Transfer finished: 4 transferred, 0 skipped, 0 failed")) << r.err;
    EXPECT_EQ(snapshot(server->root() / "into" / "tree"), snapshot(local.path() / "tree"));

    r = cli({"get", "-r", "into/tree", (local.path() / "back").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "Transfer finished: 4 transferred, 0 skipped, 0 failed")) << r.err;
    EXPECT_EQ(snapshot(local.path() / "back" / "tree"), snapshot(local.path() / "tree"));
}

INSTANTIATE_TEST_SUITE_P(Servers, CliTreeTransfer, ::testing::ValuesIn(allServerSettings()),
                         [](const auto& info) { return serverSettingName(info.param); });

// What exists at the target, on either side: skipped, overwritten or resumed as --if-exists (or
// else the stored options) say; and exit status 2 when a file fails.
class CliTreeIfExists : public CliVsftpdTest {
protected:
    void SetUp() override
    {
        CliVsftpdTest::SetUp();
        if (IsSkipped())
            return;
        writeFileBytes(src() / "a.bin", bytePattern(300000, 3));
        writeFileBytes(src() / "b.txt", "hello\n");
        fs::create_directories(dst());
    }
    fs::path src() const { return local.path() / "src" / "t"; }
    fs::path dst() const { return local.path() / "dst"; }
    fs::path remote(const std::string& name) const { return server->dataDir() / "t" / name; }
    CommandResult get(Strings options)
    {
        options.insert(options.end(), {url, "get", "-r", "t", dst().string()});
        return runCli(options);
    }
    CommandResult put(Strings options)
    {
        options.insert(options.end(), {url, "put", "-r", src().string()});
        return runCli(options);
    }
    // The commands the tool sent after logging in, from its -v log.
    static Strings sent(const std::string& log)
    {
        Strings commands;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("> ", 0) == 0 && line.rfind("> USER", 0) != 0 && line.rfind("> PASS", 0) != 0)
                commands.push_back(line.substr(2));
        return commands;
    }

    TempDir local;
};

TEST_F(CliTreeIfExists, SkipOverwriteResumeBothWays)
{
    ASSERT_EQ(put({}).exitCode, 0);
    CommandResult r = get({});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(snapshot(dst() / "t"), snapshot(src()));

    // Without the option and without an options file: skip.
    writeFileBytes(dst() / "t" / "a.bin", "local");
    r = get({});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "Transfer finished: 0 transferred, 2 skipped, 0 failed")) << r.err;
    EXPECT_EQ(readFileBytes(dst() / "t" / "a.bin"), "local");
    // The stored choice decides when the option is not given.
    writeFile(home() + "options.ftp", "[Common]\nDefPrompt=1\n");
    r = get({});
    EXPECT_TRUE(contains(r.err, "Transfer finished: 2 transferred, 0 skipped, 0 failed")) << r.err;
    EXPECT_EQ(snapshot(dst() / "t"), snapshot(src()));

    fs::resize_file(dst() / "t" / "a.bin", 100000);
    r = get({"-v", "--if-exists", "resume"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(snapshot(dst() / "t"), snapshot(src()));
    EXPECT_EQ(sent(r.err), (Strings{"FEAT", "SYST", "PWD", "TYPE A", "EPSV", "LIST", "CWD /t", "TYPE A", "EPSV",
                                    "LIST", "TYPE I", "EPSV", "REST 100000", "RETR a.bin", "MDTM a.bin", "EPSV",
                                    "REST 6", "RETR b.txt", "MDTM b.txt", "CWD /", "TYPE A", "EPSV", "LIST"}));

    fs::resize_file(remote("a.bin"), 123456);
    writeFileBytes(remote("b.txt"), "remote");
    r = put({"-v", "--if-exists", "skip"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFileBytes(remote("b.txt")), "remote");
    EXPECT_EQ(fs::file_size(remote("a.bin")), 123456u);
    r = put({"-v", "--if-exists", "resume"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "> REST 123456")) << r.err;
    r = put({"--if-exists", "overwrite"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(snapshot(server->dataDir() / "t"), snapshot(src()));
}

TEST_F(CliTreeIfExists, ExitStatus2WhenAFileFails)
{
    ASSERT_EQ(put({}).exitCode, 0);
    // The server reads as the FTP user, who may not read this one.
    fs::permissions(remote("b.txt"), fs::perms::none);
    CommandResult r = get({});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_TRUE(contains(r.err, "Transfer finished: 1 transferred, 0 skipped, 1 failed")) << r.err;
    EXPECT_EQ(readFileBytes(dst() / "t" / "a.bin"), readFileBytes(src() / "a.bin"));
    // A user who may not write: the top directory cannot be made.
    r = runCli({"ftp://" + std::string(kFtpReadOnlyUser) + ":" + kFtpReadOnlyPassword + "@127.0.0.1:" +
                    std::to_string(server->port()),
                "put", "-r", (local.path() / "src").string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_TRUE(contains(r.err, "Transfer finished: 0 transferred, 0 skipped, 1 failed")) << r.err;


    for (const Strings& args : {Strings{"get", "-r"}, Strings{"put", "-r", "a", "b", "c"}}) {
        Strings argv{url};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(runCli(argv).exitCode, 1);
    }
    EXPECT_EQ(runCli({"--if-exists", "ask", url, "get", "-r", "t"}).exitCode, 1);
}

} // namespace
