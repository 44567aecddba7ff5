/*
 * Finds the data folder, checks for a usable network, opens addresses in the desktop's handler and
 * rumbles a gamepad. Decisions are kept apart from system calls: networkReachable gathers the
 * interfaces that anyNetworkReachable judges, and openAddress starts a process only with the
 * arguments openCommand accepted. The one piece of state kept between calls is the vibration
 * counter.
 */
#include "host/net/Device.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

extern char** environ;

namespace gm {

std::filesystem::path applicationDataFolder(Host& host) {
    const std::filesystem::path& settingsFile = host.settings().path();
    return settingsFile.empty() ? defaultDataDir() : settingsFile.parent_path();
}

bool anyNetworkReachable(std::span<const NetInterface> interfaces) {
    return std::any_of(interfaces.begin(), interfaces.end(), [](const NetInterface& i) {
        // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational; a wired port
        // with no cable can have the first without the second.
        const bool linkUp = (i.flags & IFF_UP) != 0 && (i.flags & IFF_RUNNING) != 0;
        return linkUp && (i.flags & IFF_LOOPBACK) == 0 && (i.family == AF_INET || i.family == AF_INET6);
    });
}

bool networkReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    std::vector<NetInterface> interfaces;
    // An interface appears once for each of its addresses. One without an address becomes
    // AF_UNSPEC, which the family test rejects.
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next)
        interfaces.push_back({a->ifa_name ? a->ifa_name : "", a->ifa_flags,
                              a->ifa_addr ? static_cast<int>(a->ifa_addr->sa_family) : AF_UNSPEC});
    freeifaddrs(list);
    return anyNetworkReachable(interfaces);
}

OpenCommand openCommand(std::string_view address) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "market://"};
    const bool knownScheme =
        std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](std::string_view scheme) {
            return address.size() > scheme.size() &&
                   std::equal(scheme.begin(), scheme.end(), address.begin(), [](char s, char a) {
                       return s == std::tolower(static_cast<unsigned char>(a));
                   });
        });
    if (!knownScheme) return {{}, "only http, https and market addresses are opened"};
    if (!std::all_of(address.begin(), address.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; }))
        return {{}, "the address holds a space, a control character or a byte above 0x7E"};
    return {{"xdg-open", std::string(address)}, {}};
}

bool openAddress(std::string_view address, Log& log) {
    OpenCommand command = openCommand(address);
    if (!command.error.empty()) {
        log.error("address not opened: " + command.error);
        return false;
    }
    std::vector<char*> argv;
    // These pointers lead into command's strings, so command must stay alive and unchanged until
    // the spawn returns.
    for (std::string& a : command.argv) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The handler (a browser, possibly long-lived) must not keep the settings store or the game's
    // sockets open, so it gets only stdin, stdout and stderr.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is made from that and not from
    // errno.
    if (failed != 0) {
        log.error(std::string("address not opened: cannot start xdg-open: ") + std::strerror(failed));
        return false;
    }
    // Reaped out of the way, so the handler never lingers as a zombie process and the game waits
    // for nothing.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

namespace {
std::atomic<std::uint64_t> vibrationCount{0};
}

void vibrate() {
    vibrationCount.fetch_add(1, std::memory_order_relaxed);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Null for a pad that has not been opened. Such a pad, or one whose rumble fails, passes
        // the turn to the next.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad != nullptr && SDL_GameControllerRumble(pad, 0xFFFF, 0xFFFF, kVibrationMilliseconds) == 0)
            return;
    }
}

std::uint64_t vibrationRequests() {
    return vibrationCount.load(std::memory_order_relaxed);
}

}  // namespace gm
