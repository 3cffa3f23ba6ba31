#pragma once
// A resource of the X server's (a pixmap, a counter) that its owner frees,
// through the call that frees its kind, when it goes.

#include <utility>

struct _XDisplay;

namespace vanishio::x11 {

class ServerResource {
public:
    using Free = int (*)(_XDisplay*, unsigned long);

    ServerResource() = default;
    ServerResource(_XDisplay* display, unsigned long id, Free free) : display_(display), id_(id), free_(free) {}
    ServerResource(ServerResource&& other) noexcept
        : display_(other.display_), id_(std::exchange(other.id_, 0)), free_(other.free_) {}
    ServerResource& operator=(ServerResource&& other) noexcept {
        if (this != &other) {
            Reset();
            display_ = other.display_;
            id_ = std::exchange(other.id_, 0);
            free_ = other.free_;
        }
        return *this;
    }
    ~ServerResource() { Reset(); }

    unsigned long get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    void Reset() {
        if (id_ && display_ && free_) free_(display_, id_);
        id_ = 0;
    }

    _XDisplay* display_ = nullptr;
    unsigned long id_ = 0;
    Free free_ = nullptr;
};

}  // namespace vanishio::x11
