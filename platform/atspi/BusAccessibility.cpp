#include "platform/atspi/BusAccessibility.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/atspi/Protocol.h"

namespace vanishio::atspi {

namespace {

using namespace protocol;

constexpr char kLocal[] = "org.freedesktop.DBus.Local";
constexpr char kLocalPath[] = "/org/freedesktop/DBus/Local";
// The bus's word that `name` has a new owner, or none.
std::string OwnerChangedMatch(const char* name) {
    return std::string(
               "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
               "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
           name + "'";
}

// A call the desktop never waits for: its answer, or its failure, comes
// through Process; a bus that hangs only keeps the program unheard.
constexpr std::uint64_t kCallTimeoutUsec = 10'000'000;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A connection as a client of a message bus at `address`, connecting
// without blocking; none where it cannot even begin.
Bus OpenBus(const std::string& address) {
    sd_bus* raw = nullptr;
    if (sd_bus_new(&raw) < 0) return {};
    Bus bus(raw);
    if (sd_bus_set_address(raw, address.c_str()) < 0 || sd_bus_set_bus_client(raw, 1) < 0 ||
        sd_bus_set_connected_signal(raw, 1) < 0 || sd_bus_start(raw) < 0)
        return {};
    return bus;
}

// A method call that starts no service to answer it.
int CallWithoutStarting(sd_bus* bus, sd_bus_slot** slot, const char* destination, const char* path,
                        const char* interface, const char* member, sd_bus_message_handler_t callback, void* userdata,
                        const char* argument = nullptr) {
    sd_bus_message* raw = nullptr;
    int r = sd_bus_message_new_method_call(bus, &raw, destination, path, interface, member);
    if (r < 0) return r;
    Message call(raw);
    r = sd_bus_message_set_auto_start(raw, 0);
    if (r >= 0 && argument) r = sd_bus_message_append(raw, "s", argument);
    if (r >= 0) r = sd_bus_call_async(bus, slot, raw, callback, userdata, kCallTimeoutUsec);
    return r;
}

std::optional<TimePoint> FromMonotonicUsec(std::uint64_t usec) {
    if (usec == UINT64_MAX) return std::nullopt;
    return TimePoint(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(usec)));
}

}  // namespace

// What the buses answer, each with the Accessibility it was asked for.
struct Replies {
    static BusAccessibility& Of(void* userdata) { return *static_cast<BusAccessibility*>(userdata); }

    // Reads IsEnabled and ScreenReaderEnabled out of a{sv}; either is "on".
    static std::optional<bool> ReadSwitch(sd_bus_message* m) {
        if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return std::nullopt;
        bool seen = false, on = false;
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* name = nullptr;
            if (sd_bus_message_read(m, "s", &name) < 0) return std::nullopt;
            if (std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0) {
                int value = 0;
                if (sd_bus_message_read(m, "v", "b", &value) < 0) return std::nullopt;
                seen = true;
                on = on || value;
            } else if (sd_bus_message_skip(m, "v") < 0) {
                return std::nullopt;
            }
            if (sd_bus_message_exit_container(m) < 0) return std::nullopt;
        }
        (void)sd_bus_message_exit_container(m);
        if (!seen) return std::nullopt;
        return on;
    }

    static int Status(sd_bus_message* m, void* userdata, sd_bus_error*) {
        BusAccessibility& a = Of(userdata);
        a.statusCall_.reset();
        // No one answering for the switch: on only where a bus is named outright.
        if (sd_bus_message_is_method_error(m, nullptr)) {
            a.StatusRead(a.explicitAddress_);
            return 0;
        }
        a.StatusRead(ReadSwitch(m).value_or(false));
        return 0;
    }

    // PropertiesChanged: the interface, what changed, what was invalidated.
    static int StatusChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
        BusAccessibility& a = Of(userdata);
        const char* interface = nullptr;
        if (sd_bus_message_read(m, "s", &interface) < 0 || std::strcmp(interface, kStatus) != 0) return 0;
        if (const auto on = ReadSwitch(m)) a.StatusRead(*on);
        return 0;
    }

    static int Address(sd_bus_message* m, void* userdata, sd_bus_error*) {
        BusAccessibility& a = Of(userdata);
        a.addressCall_.reset();
        const char* address = nullptr;
        if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_read(m, "s", &address) >= 0 && address &&
            *address && a.enabled_ && !a.bus_)
            a.ConnectTo(address);
        return 0;
    }

    static int Connected(sd_bus_message*, void* userdata, sd_bus_error*) {
        BusAccessibility& a = Of(userdata);
        const char* unique = nullptr;
        if (sd_bus_get_unique_name(a.bus_.get(), &unique) < 0 || !unique) {
            a.dropBus_ = true;
            return 0;
        }
        a.objects_.Connected(unique);
        a.Register();
        return 0;
    }

    static int Embedded(sd_bus_message* m, void* userdata, sd_bus_error*) {
        BusAccessibility& a = Of(userdata);
        a.embedCall_.reset();
        const char* name = nullptr;
        const char* path = nullptr;
        if (sd_bus_message_is_method_error(m, nullptr) || sd_bus_message_read(m, "(so)", &name, &path) < 0) return 0;
        const char* registry = sd_bus_message_get_sender(m);
        a.registry_ = registry ? registry : "";
        a.objects_.Registered({name, path});
        return 0;
    }

    // NameOwnerChanged of org.a11y.Bus: one that has come is asked.
    static int StatusOwner(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const char *name = nullptr, *before = nullptr, *after = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0 || !after || !*after) return 0;
        Of(userdata).AskStatus();
        return 0;
    }

    // NameOwnerChanged of the registry: a new one takes the program anew.
    // The one that the registration itself started answers it already.
    static int RegistryOwner(sd_bus_message* m, void* userdata, sd_bus_error*) {
        BusAccessibility& a = Of(userdata);
        const char *name = nullptr, *before = nullptr, *after = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0 || !after || !*after) return 0;
        if (a.embedCall_ || a.registry_ == after) return 0;
        a.Register();
        return 0;
    }
};

BusAccessibility::BusAccessibility(AccessibilityHooks hooks) : hooks_(std::move(hooks)), objects_(hooks_.origin) {}

BusAccessibility::~BusAccessibility() { Disconnect(); }

void BusAccessibility::Start() {
    explicitAddress_ = !Environment("AT_SPI_BUS_ADDRESS").empty();
    // Never a session bus of its own: where none is named there is none.
    const std::string session = Environment("DBUS_SESSION_BUS_ADDRESS");
    if (!session.empty()) session_ = OpenBus(session);
    if (!session_) {
        if (!explicitAddress_ && hooks_.rootBusAddress) explicitAddress_ = !hooks_.rootBusAddress().empty();
        StatusRead(explicitAddress_);
        return;
    }
    sd_bus* s = session_.get();
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal_async(s, &slot, kStatusService, kStatusPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged", Replies::StatusChanged, nullptr, this) >= 0)
        statusChanged_.reset(slot);
    // The accessibility bus started later (a screen reader started after the
    // program), or again: the switch is asked anew.
    slot = nullptr;
    if (sd_bus_add_match_async(s, &slot, OwnerChangedMatch(kStatusService).c_str(), Replies::StatusOwner, nullptr,
                               this) >= 0)
        statusOwner_.reset(slot);
    AskStatus();
}

void BusAccessibility::AskStatus() {
    if (!session_ || statusCall_) return;
    sd_bus_slot* slot = nullptr;
    if (CallWithoutStarting(session_.get(), &slot, kStatusService, kStatusPath, "org.freedesktop.DBus.Properties",
                            "GetAll", Replies::Status, this, kStatus) >= 0)
        statusCall_.reset(slot);
    else dropSession_ = true;
}

void BusAccessibility::StatusRead(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) {
        if (bus_) dropBus_ = true;  // once Process is done with it
        return;
    }
    dropBus_ = false;  // turned off and on again at once
    if (!bus_) Connect();
}

void BusAccessibility::Connect() {
    if (std::string address = Environment("AT_SPI_BUS_ADDRESS"); !address.empty()) return ConnectTo(address);
    if (hooks_.rootBusAddress)
        if (std::string address = hooks_.rootBusAddress(); !address.empty()) return ConnectTo(address);
    if (!session_ || addressCall_) return;
    sd_bus_slot* slot = nullptr;
    if (CallWithoutStarting(session_.get(), &slot, kStatusService, kStatusPath, kStatusService, "GetAddress",
                            Replies::Address, this) >= 0)
        addressCall_.reset(slot);
}

void BusAccessibility::ConnectTo(const std::string& address) {
    Bus bus = OpenBus(address);
    if (!bus) return;
    sd_bus* b = bus.get();
    // Its name is known, and the registry can be asked, once it is
    // connected; a later owner of the registry's name is a registry that
    // restarted.
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal_async(b, &slot, kLocal, kLocalPath, kLocal, "Connected", Replies::Connected, nullptr,
                                  this) < 0)
        return;
    Slot connected(slot);
    slot = nullptr;
    if (sd_bus_add_match_async(b, &slot, OwnerChangedMatch(kRegistry).c_str(), Replies::RegistryOwner, nullptr, this) <
        0)
        return;
    Slot owner(slot);
    if (!objects_.Publish(b)) return;
    bus_ = std::move(bus);
    connected_ = std::move(connected);
    registryOwner_ = std::move(owner);
}

void BusAccessibility::Register() {
    if (!bus_) return;
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus_.get(), &unique) < 0 || !unique) return;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_call_method_async(bus_.get(), &slot, kRegistry, kRootPath, kSocket, "Embed", Replies::Embedded, this,
                                 "(so)", unique, kRootPath) >= 0)
        embedCall_.reset(slot);
}

void BusAccessibility::Disconnect() {
    objects_.Withdraw();
    registry_.clear();
    embedCall_.reset();
    registryOwner_.reset();
    connected_.reset();
    bus_.reset();
}

std::size_t BusAccessibility::FillFds(std::span<pollfd, kMostFds> room) const {
    std::size_t filled = 0;
    for (sd_bus* bus : {session_.get(), bus_.get()}) {
        if (!bus) continue;
        const int fd = sd_bus_get_fd(bus);
        const int events = sd_bus_get_events(bus);
        if (fd >= 0 && events >= 0) room[filled++] = {fd, static_cast<short>(events), 0};
    }
    return filled;
}

std::optional<TimePoint> BusAccessibility::Due() const {
    std::optional<TimePoint> due;
    for (sd_bus* bus : {session_.get(), bus_.get()}) {
        std::uint64_t usec = UINT64_MAX;
        if (!bus || sd_bus_get_timeout(bus, &usec) < 0) continue;
        const auto at = FromMonotonicUsec(usec);
        if (at && (!due || *at < *due)) due = at;
    }
    return due;
}

void BusAccessibility::Process() {
    if (session_) {
        int r;
        while ((r = sd_bus_process(session_.get(), nullptr)) > 0 && !dropSession_) {
        }
        if (r < 0) dropSession_ = true;
    }
    if (bus_) {
        int r;
        while ((r = sd_bus_process(bus_.get(), nullptr)) > 0 && !dropBus_) {
        }
        if (r < 0) dropBus_ = true;
    }
    Settle();
}

// Connections that ended, or that the switch turned off, go now.
void BusAccessibility::Settle() {
    if (std::exchange(dropBus_, false)) {
        Disconnect();
        // Gone with the switch still on: its launcher may have gone too, and
        // the next one is found when it comes (StatusOwner).
        if (enabled_) AskStatus();
    }
    if (std::exchange(dropSession_, false)) {
        statusChanged_.reset();
        statusOwner_.reset();
        statusCall_.reset();
        addressCall_.reset();
        session_.reset();
    }
}

}  // namespace vanishio::atspi
