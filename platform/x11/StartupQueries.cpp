#include "platform/x11/StartupQueries.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "platform/x11/RandrRequests.h"
#include "platform/x11/XcbCalls.h"
#include "platform/x11/XcbReply.h"

namespace vanishio::x11 {

StartupAnswers AskAtStart(const XcbCalls& xcb, Randr& randr, Display* display, unsigned long root,
                          std::span<const std::string> atomNames, std::optional<std::size_t> ownerOf) {
    xcb_connection_t* c = xcb.XGetXCBConnection(display);
    StartupAnswers answers;

    randr.Prefetch(c);
    std::vector<xcb_intern_atom_cookie_t> atomCookies;
    atomCookies.reserve(atomNames.size());
    for (const std::string& name : atomNames)
        atomCookies.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    answers.atoms.reserve(atomNames.size());
    for (const xcb_intern_atom_cookie_t cookie : atomCookies) {
        const auto reply = TakeReply<xcb_intern_atom_reply_t>(c, cookie, xcb_intern_atom_reply);
        answers.atoms.push_back(reply ? reply->atom : 0);
    }

    const bool hasRandr = randr.Present(c);
    const bool askOwner = ownerOf && *ownerOf < answers.atoms.size() && answers.atoms[*ownerOf] != 0;
    xcb_get_selection_owner_cookie_t ownerCookie{};
    if (askOwner) ownerCookie = xcb_get_selection_owner(c, static_cast<xcb_atom_t>(answers.atoms[*ownerOf]));
    unsigned versionAsked = 0, monitorsAsked = 0;
    if (hasRandr) {
        // Processed in order: the version is agreed before the monitors are
        // asked for. A server before 1.5 refuses the second.
        versionAsked = randr.AskVersion(c, kMonitorsListedFrom);
        monitorsAsked = randr.AskMonitors(c, static_cast<xcb_window_t>(root));
    }
    if (askOwner)
        if (const auto reply =
                TakeReply<xcb_get_selection_owner_reply_t>(c, ownerCookie, xcb_get_selection_owner_reply))
            answers.selectionOwner = reply->owner;
    if (hasRandr) {
        const auto version = TakeVersion(c, versionAsked);
        answers.monitorsListed = ListsMonitors(version.get());
        const auto monitors = TakeMonitors(c, monitorsAsked);
        if (answers.monitorsListed && monitors) answers.monitors = MonitorsOf(*monitors);
    }
    return answers;
}

}  // namespace vanishio::x11
