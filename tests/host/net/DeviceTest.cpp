// Reachability, opening addresses in the desktop's handler, vibration.

#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/net/Device.h"

namespace gm {
namespace {

// Checks three pieces of device code without touching a real device. Reachability is judged from
// hand-built interface lists, so the machine's own network plays no part. Opening is tested
// through the command that would be run, and openAddress itself is called just with an address it
// refuses, so no handler starts. Vibration is observed through its request counter.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;

TEST(NetReachability, NeedsANonLoopbackInterfaceWithItsLinkUpAndAnAddress) {
    struct Case {
        const char* what;
        std::vector<NetInterface> interfaces;
        bool reachable;
    };
    const Case cases[] = {
        {"no interfaces", {}, false},
        {"loopback only",
         {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET}, {"lo", kUpRunning | IFF_LOOPBACK, AF_INET6}},
         false},
        {"wired, IPv4", {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET}, {"eth0", kUpRunning, AF_INET}}, true},
        {"wireless, IPv6 only", {{"wlan0", kUpRunning | IFF_BROADCAST, AF_INET6}}, true},
        {"up but cable out", {{"eth0", IFF_UP, AF_INET}}, false},
        {"down", {{"eth0", IFF_RUNNING, AF_INET}}, false},
        {"link only, no address", {{"eth0", kUpRunning, AF_PACKET}, {"eth0", kUpRunning, AF_UNSPEC}}, false},
    };
    // All conditions must hold on one entry: eth0 with IFF_UP alone fails for want of IFF_RUNNING,
    // and an entry of family AF_PACKET or AF_UNSPEC does not count as an address.
    for (const Case& c : cases) EXPECT_EQ(anyNetworkReachable(c.interfaces), c.reachable) << c.what;
}

TEST(DeviceOpener, OpensWebAndStoreAddressesAsOneArgumentWithoutAShell) {
    const std::string accepted[] = {
        "market://details?id=com.Quillmarch.Gravemoor",
        "https://example.org/board?id=1&x=%20",
        "HTTP://EXAMPLE.ORG/",
        // shell syntax stays inside the one argument; nothing ever reads it as a command
        "https://example.org/$(touch%20pwned);rm`x`|y&z'\"",
    };
    for (const std::string& address : accepted) {
        const OpenCommand command = openCommand(address);
        EXPECT_EQ(command.error, "") << address;
        // The address must come back byte for byte as the second element, so case, percent escapes
        // and quotes are neither normalised nor split.
        EXPECT_EQ(command.argv, (std::vector<std::string>{"xdg-open", address})) << address;
    }
}

TEST(DeviceOpener, RefusesOtherSchemesAndAddressesWithSpacesOrControls) {
    const std::pair<std::string, std::string> refused[] = {
        {"", "only http, https and market addresses are opened"},
        {"http://", "only http, https and market addresses are opened"},
        {"ftp://example.org/", "only http, https and market addresses are opened"},
        {"file:///etc/passwd", "only http, https and market addresses are opened"},
        {"javascript:alert(1)", "only http, https and market addresses are opened"},
        {"--help", "only http, https and market addresses are opened"},
        {"/usr/bin/xterm", "only http, https and market addresses are opened"},
        {" https://example.org/", "only http, https and market addresses are opened"},
        {"https://example.org/a b", "the address holds a space, a control character or a byte above 0x7E"},
        {"https://example.org/\n--new-window",
         "the address holds a space, a control character or a byte above 0x7E"},
        {"https://example.org/\xc3\xa9",
         "the address holds a space, a control character or a byte above 0x7E"},
    };
    for (const auto& [address, error] : refused) {
        const OpenCommand command = openCommand(address);
        EXPECT_EQ(command.error, error) << address;
        // A refusal leaves argv empty, so a caller has no half-built command to run.
        EXPECT_TRUE(command.argv.empty()) << address;
    }

    // The refusal must also reach the log, as one error line made of a fixed prefix and the text
    // openCommand gives.
    CapturingLogSink sink;
    Log log;
    log.setSink(&sink);
    EXPECT_FALSE(openAddress("ftp://example.org/", log));
    EXPECT_EQ(
        sink.lines,
        (std::vector<LogLine>{
            {LogLevel::Error, "address not opened: only http, https and market addresses are opened"}}));
}

TEST(DeviceVibration, WithoutAGamepadDoesNothingButIsCounted) {
    // The counter runs on across calls, so the test compares with its starting value instead of
    // expecting exactly 2.
    const std::uint64_t before = vibrationRequests();
    vibrate();
    vibrate();
    EXPECT_EQ(vibrationRequests(), before + 2);
}

}  // namespace
}  // namespace gm
