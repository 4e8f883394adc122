#pragma once
#include "config/ftp_options.h"
#include "i18n/main_messages.h"
#include "sites/server_info.h"

#include <optional>
#include <string>
#include <vector>

namespace brisk {

// What the quick-connect bar's boxes hold.
struct QuickConnectFields {
    std::string address;   // a host, or a whole "ftp://user:password@host:port/dir"
    std::string user;
    std::string password;
    std::string port;
};

// Why the fields cannot be opened; each names the field to mend.
enum class QuickConnectError { None, BadHost, BadPort };

// The quick-connect bar's logic: the site its fields make (the address taken apart as a stored
// site's server field is, the other fields overriding what it gave), the faults that keep it
// from opening, the recent addresses and the last site opened, which may be saved as a site.
class QuickConnect {
public:
    static constexpr size_t kHistorySize = 10;

    // The options give the new-site defaults; `history` is the stored one, most recent first.
    explicit QuickConnect(const TFTPOptions& options, const std::vector<std::string>& history = {});

    QuickConnectFields fields;

    // The site dialog's rules: a host without blanks, a port from 1 to 65535.
    QuickConnectError check() const;
    // What the user is told, from the main window's messages; empty for None.
    static std::string errorText(const MainMessages& msl, QuickConnectError error);
    // The site the fields make, with the defaults of a new site: passive mode, the password saved
    // when one was given (without one it is asked for), an anonymous login without user and password.
    TFTPServerInfo site() const;

    // Connect: the site to open when check() passes, then known for "Save as site" and its address
    // first in the history; otherwise nothing, with the text to show in `error`.
    std::optional<TFTPServerInfo> take(const MainMessages& msl, std::string& error);

    // The recent addresses, most recent first, none twice, never with a password.
    const std::vector<std::string>& history() const { return history_; }
    // A history entry picked: unless the address already is that entry (typed in full, say), it
    // fills the address and empties the fields that would override it.
    void choose(size_t index);

    const std::optional<TFTPServerInfo>& knownSite() const { return known_; }

private:
    void remember(const std::string& address);

    const TFTPOptions& options_;
    std::vector<std::string> history_;
    std::optional<TFTPServerInfo> known_;
};

} // namespace brisk
