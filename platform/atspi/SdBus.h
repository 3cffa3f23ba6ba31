#pragma once
// Owning handles for sd-bus objects: a connection is closed (without
// waiting to flush what it still has to send) and released with its handle,
// a slot (a match, a pending call, an object's table) released with its own.

#include <systemd/sd-bus.h>

#include <memory>

namespace vanishio::atspi {

struct BusRelease {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct SlotRelease {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct MessageRelease {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};

using Bus = std::unique_ptr<sd_bus, BusRelease>;
using Slot = std::unique_ptr<sd_bus_slot, SlotRelease>;
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

}  // namespace vanishio::atspi
