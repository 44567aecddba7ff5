#pragma once
// Device services the game asks the host for: is a network there, open an address in the desktop's
// handler (the store page, a web page), rumble the gamepad. Main thread only.
//
// Quitting is Host::requestQuit().

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

class Host;
class Log;

// ---- the application data folder ---------------------------------------------------------------

// Where the game keeps its files: the folder of the host's stored settings (the --data-dir of the
// run, else defaultDataDir() of host/store/Settings.h), and defaultDataDir() while the settings live
// in memory. Not created here.
std::filesystem::path applicationDataFolder(Host& host);

// ---- reachability ------------------------------------------------------------------------------

// One address of a network interface, as the system lists it.
struct NetInterface {
    std::string name;
    unsigned flags = 0;  // IFF_* bits of the interface
    int family = 0;      // AF_* of the address; AF_UNSPEC when it has none
};

// True when some interface other than loopback is up, has its link running and carries an IPv4
// or IPv6 address: the device could reach a network. Says nothing about the internet beyond it.
bool anyNetworkReachable(std::span<const NetInterface> interfaces);
// The same over this machine's interfaces (getifaddrs); false when they cannot be listed.
bool networkReachable();

// ---- opening addresses -------------------------------------------------------------------------

// The program that opens addresses, and its argument list for `address`. Only http://, https://
// and the store's market:// addresses (market://details?id=<package>) are opened, and only when
// every byte is printable ASCII without spaces: a well-formed address needs nothing else.
struct OpenCommand {
    std::vector<std::string> argv;  // {"xdg-open", address}; empty when refused
    std::string error;              // why it was refused; "" when accepted
};
OpenCommand openCommand(std::string_view address);

// Starts the desktop's handler for `address` without a shell: the address is one argument of the
// new process and is never parsed as a command. Returns at once; false with one error line when
// the address is refused or the handler cannot be started. What the handler then does is its own.
bool openAddress(std::string_view address, Log& log);

// ---- vibration ---------------------------------------------------------------------------------

constexpr std::uint32_t kVibrationMilliseconds = 400;

// Rumbles the first open gamepad that can, at full strength for kVibrationMilliseconds; does
// nothing without one (and always when headless, where SDL's controller support is not started).
void vibrate();
// How many times vibrate() was called in this run, whether a gamepad rumbled or not; for tests.
std::uint64_t vibrationRequests();

}  // namespace gm
