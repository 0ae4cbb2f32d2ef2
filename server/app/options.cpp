/*
 * Turns the server's command-line words into a CommandLine. parseCommandLine separates each option
 * from its value (after "=" or as the next word) and checks it against optionsTakingValues. The
 * Parser applies the option to a ServerConfig, gathering names, descriptions and game ports as it
 * goes. finish then checks the required options and builds one game-server entry per game port.
 * The word "admin" ends option parsing, and the words after it become an AdminCommand; "--help" or
 * "-h" returns at once with only the help flag set.
 */
#include "server/app/options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "server/auth/account_names.h"
#include "server/community/community_administration.h"

namespace veld::server {

namespace {

// The two limits below are counted in UTF-16 code units after conversion from UTF-8, while the
// notice limit counts code page 950 bytes.
constexpr std::size_t kMaxNameUnits = 64;
constexpr std::size_t kMaxDescriptionUnits = 256;
constexpr std::size_t kMaxNoticeBytes = 8000;

template <class T>
std::optional<T> number(std::string_view text, T low, T high) {
    T value{};
    // from_chars rejects empty text and a leading '+', and a '-' for unsigned types; a value too
    // large for T sets result_out_of_range, so "65536" as a uint16_t gives nullopt.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "8080x" stops at 'x' and is refused, even though 8080 is in
    // range.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string joined(std::string_view first, std::string_view second) {
    std::string text(first);
    text += second;
    return text;
}

// "80,81" gives {80, 81}; an empty piece, as in "80,,81", a trailing comma or an empty value,
// fails because number rejects empty text. Duplicate ports are kept.
std::optional<std::vector<std::uint16_t>> portList(std::string_view text) {
    std::vector<std::uint16_t> ports;
    while (true) {
        const std::size_t comma = text.find(',');
        const auto port = number<std::uint16_t>(text.substr(0, comma), 0, 65535);
        if (!port) return std::nullopt;
        ports.push_back(*port);
        // The last piece has no comma after it, so the loop ends here with the complete list.
        if (comma == std::string_view::npos) return ports;
        text.remove_prefix(comma + 1);
    }
}

// Keeps state across options, because server names and descriptions may come before or after
// --game-ports and are paired with ports only in finish. haveData and havePort record whether the
// required options were seen.
struct Parser {
    CommandLine result;
    std::vector<std::u16string> names;
    std::vector<std::u16string> descriptions;
    std::optional<std::vector<std::uint16_t>> gamePorts;
    bool haveData = false;
    bool havePort = false;
    std::string error;

    // Returns false so that callers can stop with a single `return fail(...)`.
    bool fail(std::string text) {
        error = std::move(text);
        return false;
    }

    // Applies one option with its value (empty for flags).
    bool apply(std::string_view option, std::string_view value) {
        ServerConfig& c = result.config;
        if (option == "--data") {
            c.dataDir = std::string(value);
            // An empty value, as in "--data=", leaves haveData false, so finish still reports
            // --data as missing; a later --data replaces an earlier one.
            haveData = !value.empty();
        } else if (option == "--database") {
            // Only the presence of a colon is checked here; the scheme itself is not validated.
            if (value.find(':') == std::string_view::npos)
                return fail("--database: SCHEME:LOCATION, such as sqlite:PATH");
            c.database = std::string(value);
        } else if (option == "--listen") {
            c.listenAddress = std::string(value);
        } else if (option == "--community-port") {
            const auto port = number<std::uint16_t>(value, 0, 65535);
            if (!port) return fail("--community-port: not a port: " + std::string(value));
            c.communityPort = *port;
            havePort = true;
        } else if (option == "--game-ports") {
            // A repeated --game-ports replaces the earlier list rather than extending it.
            gamePorts = portList(value);
            if (!gamePorts) return fail("--game-ports: not a list of ports: " + std::string(value));
        } else if (option == "--announce") {
            c.announceAddress = std::string(value);
        } else if (option == "--server-name") {
            // Names are kept in order; finish gives the i-th name to the i-th game port.
            names.push_back(utf8ToWide(value));
            if (names.back().size() > kMaxNameUnits) return fail("--server-name: too long");
        } else if (option == "--server-description") {
            descriptions.push_back(utf8ToWide(value));
            if (descriptions.back().size() > kMaxDescriptionUnits)
                return fail("--server-description: too long");
        } else if (option == "--notice") {
            // The text is converted UTF-8 to UTF-16 to code page 950 first, so the 8000-byte limit
            // applies to the converted bytes.
            c.game.notice = wideToBig5(utf8ToWide(value));
            if (c.game.notice.size() > kMaxNoticeBytes) return fail("--notice: too long");
        } else if (option == "--registration") {
            if (value == "on")
                c.community.registration = Registration::Members;
            else if (value == "off")
                c.community.registration = Registration::Off;
            else if (value == "temporary")
                c.community.registration = Registration::Temporary;
            else
                return fail("--registration: on, off or temporary");
        } else if (option == "--maintenance") {
            c.community.maintenance = true;
        } else if (option == "--temporary-closed") {
            c.community.temporaryClosed = true;
        } else if (option == "--new-account-privilege") {
            const auto level = number<int>(value, 0, 13);
            if (!level) return fail("--new-account-privilege: 0 to 13");
            c.community.newAccountPrivilege = *level;
        } else if (option == "--poll") {
            // Clearing makes the last --poll the one that counts. "Q|A|B" splits into {"Q", "A",
            // "B"}; on the last piece `bar` is npos and substr clamps, so it takes the rest of the
            // value.
            c.poll.clear();
            std::size_t from = 0;
            for (;;) {
                const std::size_t bar = value.find('|', from);
                c.poll.push_back(wideToBig5(utf8ToWide(value.substr(from, bar - from))));
                if (bar == std::string_view::npos) break;
                from = bar + 1;
            }
            // At least three pieces, the question and two options, and a non-empty question; empty
            // option pieces, as in "Q||", pass.
            if (c.poll.size() < 3 || c.poll[0].empty())
                return fail("--poll: \"QUESTION|OPTION|OPTION...\" with at least two options");
        } else if (option == "--bot") {
            // The split is at the first '=', so the engine command may itself contain '='; both
            // the name and the command must be non-empty.
            const std::size_t eq = value.find('=');
            if (eq == std::string_view::npos || eq == 0 || eq + 1 == value.size())
                return fail("--bot: NAME=COMMAND, the command of a Go engine speaking GTP");
            const std::string name = wideToBig5(utf8ToWide(value.substr(0, eq)));
            if (!isRegistrableName(name)) return fail("--bot: not a name an account may have");
            c.bots.push_back({name, std::string(value.substr(eq + 1))});
        } else if (option == "--rank") {
            // The split is at the last '=', so a name containing '=' still parses; eq == 0 refuses
            // an empty name. The name is not checked here against account-name rules.
            const std::size_t eq = value.rfind('=');
            const auto code = eq == std::string_view::npos
                                  ? std::nullopt
                                  : number<int>(value.substr(eq + 1), 0, 255);
            if (!code || eq == 0) return fail("--rank: NAME=CODE with a rank code 0 to 255");
            c.ranks.push_back({wideToBig5(utf8ToWide(value.substr(0, eq))), *code});
        } else if (option == "--max-connections-per-address") {
            const auto n = number<std::size_t>(value, 1, 100000);
            if (!n) return fail("--max-connections-per-address: a number from 1");
            c.transport.maxConnectionsPerAddress = *n;
        } else if (option == "--connections-per-second") {
            const auto n = number<int>(value, 1, 1000000000);
            if (!n) return fail("--connections-per-second: new connections per address, from 1");
            c.transport.connectionsPerSecondPerAddress = *n;
            // The burst is only ever raised to the new rate, never lowered: with a burst of 40, N
            // = 100 makes it 100, while N = 5 leaves it at 40.
            c.transport.connectionBurst = std::max(c.transport.connectionBurst, double(*n));
        } else if (option == "--max-connections") {
            const auto n = number<std::size_t>(value, 1, 1000000);
            if (!n) return fail("--max-connections: a number from 1");
            c.transport.maxConnections = *n;
        } else if (option == "--password-hash-cost") {
            if (value == "interactive")
                c.passwords = PasswordLimits::interactive();
            else if (value == "minimal")
                c.passwords = PasswordLimits::minimal();
            else
                return fail("--password-hash-cost: interactive or minimal");
        } else if (option == "--max-players") {
            const auto n = number<std::size_t>(value, 1, 65535);
            if (!n) return fail("--max-players: 1 to 65535");
            c.game.maxPlayers = *n;
        } else if (option == "--registrations-per-address") {
            const auto n = number<int>(value, 1, 1000000000);
            if (!n) return fail("--registrations-per-address: accounts per hour, from 1");
            c.community.registrationsPerAddressPerHour = *n;
        } else if (option == "--registrations-per-minute") {
            const auto n = number<int>(value, 1, 1000000000);
            if (!n) return fail("--registrations-per-minute: accounts per minute, from 1");
            c.community.registrationsPerMinute = *n;
            // The burst is set equal to N, so the option allows N registrations at once.
            c.community.registrationBurst = *n;
        } else if (option == "--pending-registrations") {
            const auto n = number<std::size_t>(value, 1, 1000000);
            if (!n) return fail("--pending-registrations: a number from 1");
            c.community.maxPendingRegistrations = *n;
        } else if (option == "--joins-per-address") {
            const auto n = number<int>(value, 1, 1000000000);
            if (!n) return fail("--joins-per-address: joins per minute, from 1");
            c.game.joinsPerAddressPerMinute = *n;
        } else if (option == "--lag-allowance") {
            const auto n = number<int>(value, 0, 60000);
            if (!n) return fail("--lag-allowance: milliseconds, 0 to 60000");
            c.game.clockLag = std::chrono::milliseconds(*n);
        } else if (option == "--return-time") {
            const auto n = number<int>(value, 1, 3600);
            if (!n) return fail("--return-time: seconds, 1 to 3600");
            c.game.returnTime = std::chrono::seconds(*n);
        } else if (option == "--hash-threads") {
            const auto n = number<unsigned>(value, 1, 1024);
            if (!n) return fail("--hash-threads: 1 to 1024");
            c.hashThreads = *n;
        } else if (option == "--write-queue-limit") {
            // Accepts 70000 up to 2^32 bytes.
            const auto n = number<std::size_t>(value, 70000, std::size_t{1} << 32);
            if (!n) return fail("--write-queue-limit: bytes, at least 70000");
            c.transport.writeQueueLimit = *n;
        } else {
            return fail("unknown option " + std::string(option));
        }
        return true;
    }

    // The words after "admin".
    bool applyAdmin(std::span<const std::string_view> words) {
        using Kind = AdminCommand::Kind;
        // Maps each command word to its kind and the exact number of words that must follow it.
        static const std::map<std::string_view, std::pair<Kind, std::size_t>> commands{
            {"set-privilege", {Kind::SetPrivilege, 2}}, {"list", {Kind::List, 0}},
            {"bar-name", {Kind::BarName, 1}},           {"unbar-name", {Kind::UnbarName, 1}},
            {"bar-address", {Kind::BarAddress, 1}},     {"unbar-address", {Kind::UnbarAddress, 1}},
        };
        if (words.empty()) return fail("admin: a command is missing (see --help)");
        const auto known = commands.find(words[0]);
        if (known == commands.end()) return fail(joined("admin: unknown command ", words[0]));
        const auto [kind, count] = known->second;
        // The count must match exactly: "admin list extra" fails with "admin list takes nothing
        // more".
        if (words.size() != count + 1) {
            std::string text = "admin ";
            text += words[0];
            text += count == 0   ? " takes nothing more"
                    : count == 1 ? ": one argument"
                                 : ": NAME LEVEL";
            return fail(std::move(text));
        }
        AdminCommand command;
        command.kind = kind;
        if (kind == Kind::BarAddress || kind == Kind::UnbarAddress) {
            const auto address = barrableAddress(words[1]);
            // The error message states the expected form, dotted IPv4.
            if (!address) return fail(joined("admin: not an IPv4 address A.B.C.D: ", words[1]));
            command.address = *address;
        } else if (count > 0) {
            command.name = wideToBig5(utf8ToWide(words[1]));
            // An account name: 2 to 10 bytes of code page 950, neither "sys" nor "NA".
            if (command.name.size() > 10 || !accountNameFromField(padRight(command.name, 10)))
                return fail(joined("admin: not an account name: ", words[1]));
        }
        if (kind == Kind::SetPrivilege) {
            // words[2] exists here because SetPrivilege requires two arguments and the count was
            // checked above.
            const auto level = number<int>(words[2], 0, 13);
            if (!level) return fail("admin set-privilege: LEVEL 0 to 13");
            command.privilege = *level;
        }
        // A set `admin` makes finish take the operator path and skip the server checks.
        result.admin = std::move(command);
        return true;
    }

    bool finish() {
        ServerConfig& c = result.config;
        if (result.admin) {
            // An operator needs only a store, named by --data or by --database; neither the
            // community port nor game ports are required.
            if (!haveData && c.database.empty()) return fail("admin: --data DIR is required");
            return true;
        }
        if (!haveData) return fail("--data DIR is required");
        if (!havePort) return fail("--community-port N is required");
        // Without --game-ports, count is 0 and no game server is configured.
        const std::size_t count = gamePorts ? gamePorts->size() : 0;
        if (names.size() > count || descriptions.size() > count)
            return fail("more --server-name or --server-description than game ports");
        for (std::size_t i = 0; i < count; ++i) {
            GameServerSettings s;
            s.port = (*gamePorts)[i];
            // Missing names are numbered from 1: with --game-ports 7000,7001 and a single
            // --server-name A, the servers are "A" and "Veld 2", and both descriptions are "Veld".
            s.name = i < names.size() ? names[i] : u"Veld " + utf8ToWide(std::to_string(i + 1));
            s.description = i < descriptions.size() ? descriptions[i] : u"Veld";
            c.gameServers.push_back(std::move(s));
        }
        return true;
    }
};

const std::map<std::string_view, bool>& optionsTakingValues() {
    // true means the option needs a value; false marks a flag that must not have one.
    static const std::map<std::string_view, bool> options{
        {"--data", true},
        {"--database", true},
        {"--listen", true},
        {"--community-port", true},
        {"--game-ports", true},
        {"--announce", true},
        {"--server-name", true},
        {"--server-description", true},
        {"--notice", true},
        {"--registration", true},
        {"--maintenance", false},
        {"--temporary-closed", false},
        {"--new-account-privilege", true},
        {"--rank", true},
        {"--bot", true},
        {"--poll", true},
        {"--max-connections-per-address", true},
        {"--max-connections", true},
        {"--connections-per-second", true},
        {"--password-hash-cost", true},
        {"--max-players", true},
        {"--write-queue-limit", true},
        {"--registrations-per-address", true},
        {"--registrations-per-minute", true},
        {"--hash-threads", true},
        {"--pending-registrations", true},
        {"--joins-per-address", true},
        {"--lag-allowance", true},
        {"--return-time", true},
    };
    return options;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(std::span<const std::string_view> args,
                                            std::string& error) {
    Parser parser;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view option = args[i];
        // Help wins over anything after it, but an error in an earlier word has already been
        // returned.
        if (option == "--help" || option == "-h") {
            parser.result.help = true;
            return parser.result;
        }
        // Everything after "admin" belongs to the command, so options must come before it; options
        // before it, such as --data, still apply.
        if (option == "admin") {
            if (!parser.applyAdmin(args.subspan(i + 1))) {
                error = parser.error;
                return std::nullopt;
            }
            break;
        }
        std::optional<std::string_view> value;
        // The split is at the first '=', so "--data=" yields a value that is present but empty.
        if (const std::size_t eq = option.find('='); eq != std::string_view::npos) {
            value = option.substr(eq + 1);
            option = option.substr(0, eq);
        }
        const auto known = optionsTakingValues().find(option);
        if (known == optionsTakingValues().end()) {
            error = "unknown option " + std::string(option);
            return std::nullopt;
        }
        // The next word is taken as the value even if it looks like an option: "--listen --data"
        // makes "--data" the listen address.
        if (known->second && !value) {
            if (i + 1 == args.size()) {
                error = std::string(option) + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        // A flag written with "=", even "--maintenance=", is refused.
        if (!known->second && value) {
            error = std::string(option) + " takes no value";
            return std::nullopt;
        }
        // Flags reach apply with an empty value.
        if (!parser.apply(option, value.value_or(""))) {
            error = parser.error;
            return std::nullopt;
        }
    }
    // finish runs on the operator path too, to require a store location.
    if (!parser.finish()) {
        error = parser.error;
        return std::nullopt;
    }
    return parser.result;
}

// The text documents exit statuses 0, 1, 2 and 3; this function only returns the text and sets
// none of them.
std::string usageText() {
    return R"(Usage: veld-server --data DIR --community-port N [--game-ports N[,N...]] [options]
       veld-server --data DIR admin COMMAND...

Runs the community server and the game servers in the foreground until SIGINT or SIGTERM.
Prints one line per listening socket once it listens. Port 0 takes an ephemeral port; the
printed line shows the real one. A chief administrator can stop it from the client as well:
games in progress are stored as adjourned either way. The exit status is 0 after a stop and
3 when the administrator asked for a restart (whatever runs veld-server starts it again).

  --data DIR                  folder of the server's data; created when missing
  --database SCHEME:LOCATION  the database (default sqlite:DIR/veld.db): sqlite:PATH is an
                              SQLite file, created when missing
  --community-port N          port of the community server (logins, server list, lists)
  --game-ports N[,N...]       one game server per port; without it every login is
                              answered "no game server on line"
  --listen ADDR               address to listen on (default 127.0.0.1; 0.0.0.0 or :: for all)
  --announce ADDR             IPv4 address announced in the game-server list (default: the
                              listen address, or 127.0.0.1 when listening on all addresses)
  --server-name TEXT          name of the next game server in the list (repeat per game
                              port; default "Veld 1", "Veld 2", ...)
  --server-description TEXT   description of the next game server (repeat; default "Veld")
  --notice TEXT               notice sent to every player who joins a game server
  --registration MODE         unknown names at login: on (default: a member account is
                              created), temporary (a temporary account is created), off
                              (refused as a wrong password)
  --maintenance               refuse logins with the maintenance answer, except accounts of
                              privilege 13
  --temporary-closed          refuse temporary accounts
  --new-account-privilege N   privilege of new accounts, 0-13 (default 9)
  --rank NAME=CODE            set an existing account's rank code at start-up, 0-255:
                              26 is 1d, 25 1k, 50 unrated; 100 more marks an established
                              rank (repeatable)
  --poll "Q|A|B..."           open a new poll at start-up: question Q with options A, B, ...
                              (each cut to 50 bytes); earlier votes are forgotten
  --bot NAME=COMMAND          keep a player NAME on line, played by a Go engine speaking GTP,
                              e.g. --bot 'gnugo=gnugo --mode gtp --level 1' (repeatable)
  --max-connections-per-address N
                              connections one address may hold per server (default 32)
  --max-connections N         connections each server holds at most (default 4096)
  --connections-per-second N  new connections one address may open per second and server
                              (default 10, bursts of 40)
  --max-players N             players per game server (default 500)
  --write-queue-limit BYTES   bytes queued for a client that does not read before it is
                              disconnected (default 1048576)
  --registrations-per-address N
                              new accounts one address may register per hour (default 10)
  --registrations-per-minute N
                              new accounts all addresses together may register per minute
                              (default 60, at most 5 at once; with the option, N at once)
  --pending-registrations N   new accounts' password hashes that may wait for a thread
                              (default 4; logins beyond are answered "try later")
  --joins-per-address N       game-server joins one address may make per minute (default 60;
                              an account may make 6)
  --lag-allowance MS          how long past zero a player's clock runs before the server
                              ends his game on time, for the way of his move over the
                              network (default 3000 milliseconds)
  --return-time SECONDS       how long a player who left a game has to come back before he
                              loses it on time (default 180)
  --hash-threads N            threads that check and hash passwords (default: one per
                              processor)
  --password-hash-cost COST   interactive (default) or minimal. NOT FOR PRODUCTION:
                              minimal hashes new passwords with the weakest argon2id
                              parameters, so that load tests can log thousands of accounts
                              in; such hashes are cheap to crack and stay in the database
  --help                      this text

Options also take the form --option=value. Texts are UTF-8.

Operators' commands work on the store of --data DIR (or --database) and exit; the servers
need not be stopped (SQLite lets both write). A change reaches an account at its next login:
  admin list                      every account with its privilege, class and bars, then
                                  the barred names and addresses
  admin set-privilege NAME LEVEL  the account's privilege, 0-13: 13 is the chief
                                  administrator, 10-12 moderators, 9 ordinary members
  admin bar-name NAME             refuse logins of NAME (whatever the case of its letters)
  admin unbar-name NAME           lift that bar
  admin bar-address A.B.C.D       refuse logins from that IPv4 address
  admin unbar-address A.B.C.D     lift that bar
They exit with 0 when done, 1 when nothing was done (no such account, no such bar, a store
that cannot be opened), 2 for a command line that cannot be used.
)";
}

}  // namespace veld::server
