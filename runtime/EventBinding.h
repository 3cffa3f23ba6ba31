#pragma once
// How a screen's events reach the program: each event names its screen, its
// source and its kind, and a table of EventBinding rows says which handler
// answers which triple. The checks over a table run at compile time.

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "runtime/ScreenModel.h"

namespace vanishio {

enum class ScreenEvent { Load, Click, Timer };

// The source of a screen's own events (Load).
constexpr std::string_view kTheScreen{};

// One row of a binding table: (screen, source, event) -> handler. Handlers
// take the program's context, through which they reach Show, Unload and
// EndProgram and whatever else the program offers them.
template <class Context>
struct EventBinding {
    std::string_view screen;
    std::string_view source;  // a control's name, or kTheScreen
    ScreenEvent event;
    void (*handler)(Context&);
};

// What the screen manager calls for every event it raises.
using EventDispatch = std::function<void(std::string_view screen, std::string_view source, ScreenEvent event)>;

// A dispatch that runs the row of `rows` matching the event, if any.
template <class Context>
EventDispatch DispatchFrom(std::span<const EventBinding<Context>> rows, Context& context) {
    return [rows, &context](std::string_view screen, std::string_view source, ScreenEvent event) {
        for (const EventBinding<Context>& row : rows)
            if (row.screen == screen && row.source == source && row.event == event) {
                row.handler(context);
                return;
            }
    };
}

// Compile-time checks over a binding table: every row names a real screen and
// a real source of the right kind, and no triple has two rows.
template <class Context, std::size_t N, std::size_t S>
constexpr bool BindingsAreSound(const EventBinding<Context> (&rows)[N],
                                const std::array<const ScreenDef*, S>& screens) {
    for (std::size_t i = 0; i < N; ++i) {
        const ScreenDef* def = nullptr;
        for (const ScreenDef* s : screens)
            if (s->name == rows[i].screen) def = s;
        if (!def || !rows[i].handler) return false;
        if (rows[i].event == ScreenEvent::Load) {
            if (rows[i].source != kTheScreen) return false;
        } else {
            const ControlDef* c = def->Find(rows[i].source);
            if (!c) return false;
            if (rows[i].event == ScreenEvent::Timer && c->kind != ControlKind::Timer) return false;
            if (rows[i].event == ScreenEvent::Click && c->kind != ControlKind::Label &&
                c->kind != ControlKind::CommandButton)
                return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (rows[j].screen == rows[i].screen && rows[j].source == rows[i].source && rows[j].event == rows[i].event)
                return false;
    }
    return true;
}

}  // namespace vanishio
