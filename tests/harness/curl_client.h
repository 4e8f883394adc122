#pragma once

#include "command_runner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brisk::test {

enum class FtpDataMode { Passive, Active };

// "ftp://user:password@127.0.0.1:port/path" with user and password percent-encoded, so that a user
// such as "name@host:port" survives; an empty user makes an anonymous URL.
std::string ftpUrl(uint16_t port, const std::string& user, const std::string& password,
                   const std::string& path = "/");

// Runs curl quietly (errors still on stderr) with the extra arguments, confined to plain PASV or PORT
// on 127.0.0.1 as the FTP client under test uses them, and with a time limit.
CommandResult curlFtp(FtpDataMode mode, const std::vector<std::string>& args);

} // namespace brisk::test
