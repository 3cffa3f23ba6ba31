#pragma once
// What the desktop asks the server before its first window, through XCB on
// Xlib's own connection, in two batches, each sent whole before any of its
// replies is read: the atoms the backend speaks, with whether RandR is
// there; then the settings manager's selection owner (where it is wanted),
// RandR's version and its monitors. Two round trips, where asking each in
// turn would wait for one answer after another.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/x11/Monitors.h"

struct _XDisplay;

namespace vanishio::x11 {

struct XcbCalls;

struct StartupAnswers {
    std::vector<unsigned long> atoms;  // in the order of their names; 0 for one not had
    unsigned long selectionOwner = 0;  // of the atom asked about, where one was
    bool monitorsListed = false;       // RandR 1.5 or later
    std::optional<std::vector<Monitor>> monitors;
};

// `ownerOf`: the index among `atomNames` of the selection whose owner is
// wanted, if one is.
// `display`'s XCB connection comes from `xcb`, which must have it; RandR is
// asked about through `randr`.
StartupAnswers AskAtStart(const XcbCalls& xcb, Randr& randr, _XDisplay* display, unsigned long root,
                          std::span<const std::string> atomNames, std::optional<std::size_t> ownerOf);

}  // namespace vanishio::x11
