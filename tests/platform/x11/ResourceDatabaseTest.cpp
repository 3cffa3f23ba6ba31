// The resources read as Xlib's resource manager reads them: every database
// of the table is looked up by both, for every query, and the answers must
// be the same, so the precedence of names, classes, "?" and bindings, the
// comments, joined lines and escapes are Xlib's own.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/x11/ResourceDatabase.h"

namespace vanishio::x11 {
namespace {

// Parses each text twice, once into a ResourceDatabase kept for all its queries and once per query
// into a temporary Xrm database, and compares what the two return. Both answers are optionals, so
// a resource not found differs from one with an empty value. No expected value is written down, so
// a new case needs only its text.
std::optional<std::string> XlibLookup(const std::string& text, const char* name, const char* cls) {
    XrmInitialize();
    // XrmDatabase is a pointer to this record, so unique_ptr can own it; a null database never
    // reaches the deleter.
    const std::unique_ptr<_XrmHashBucketRec, decltype(&XrmDestroyDatabase)> db(XrmGetStringDatabase(text.c_str()),
                                                                               &XrmDestroyDatabase);
    char* type = nullptr;
    XrmValue value{};
    if (!db || !XrmGetResource(db.get(), name, cls, &type, &value) || !value.addr) return std::nullopt;
    // The value points into the database, so it is copied before db is destroyed on return.
    return std::string(value.addr);
}

TEST(ResourceDatabaseTest, AnswersAsXlibsResourceManagerDoes) {
    // Several pairs hold the same lines in both orders: taking simply the last match would answer
    // 110 for "Xft.dpi: 120" then "*dpi: 110", where the tighter first line wins.
    const char* databases[] = {
        "",
        "Xft.dpi: 120\n",
        "Xft.dpi:\t120\nXft.antialias: 1\n",
        "*dpi: 110\n",
        "*dpi: 110\nXft.dpi: 120\n",
        "Xft.dpi: 120\n*dpi: 110\n",
        "Xft.Dpi: 100\nXft.dpi: 120\n",
        "Xft.dpi: 120\nXft.Dpi: 100\n",
        "?.dpi: 90\nXft*dpi: 130\n",
        "Xft*dpi: 130\n?.dpi: 90\n",
        "*Dpi: 100\n?.dpi: 90\n",
        "*Xft.dpi: 100\nXft.dpi: 120\n",
        "*Xft.dpi: 100\n*dpi: 90\n",
        "Xft.dpi: 120\nXft.dpi: 144\n",
        "Xft.*dpi: 140\n",
        "*.dpi: 140\n",
        "Xft.dpi.extra: 1\nXft: 2\n",
        "Xft.?: 3\n",
        "  Xft.dpi  :   96   \n",
        "! Xft.dpi: 200\n# Xft.dpi: 201\nXft.dpi: 120\n",
        "Xft.dpi: 1\\\n20\n",
        "Xft.dp\\\ni: 120\n",
        "Vanishio.systemColour9: #FF\\10600\\nx\\\\y\\q\n",
        "Vanishio.systemColour9: \\1x\\12\\ a\\",
        "Vanishio.systemColour9: a\\\\\nVanishio.systemColour15: b\\\\\\\nc\n",
        "Vanishio.systemColour9: \\\n  #FF8000\n",
        "Vanishio.systemColour9 #FF8000\nVanishio.systemColour15: #00ff00\n",
        "Vanishio*systemColour9: #010203\nVanishio.SystemColour9: #040506\n",
        "*SystemColour9: #040506\nVanishio*systemColour9: #010203\n",
        "Xft.dpi: 120",
        "Xft.dpi:",
        "Xft.dpi.: 5\n.Xft.dpi: 6\n",
        "Xft . dpi: 1\nXft.dpi:120\n",
        "xft.dpi: 1\nXft.DPI: 2\n",
        "Xft..dpi: 7\n",
        "Xft.*.dpi: 8\n**dpi: 9\n",
        "Xft.dpi: 120\r\n",
        "\tXft.dpi: 121\n",
    };
    // Name and class run in parallel, component by component; here they differ only in the last
    // one's capital.
    const struct {
        const char* name;
        const char* cls;
    } queries[] = {{"Xft.dpi", "Xft.Dpi"},
                   {"Vanishio.systemColour9", "Vanishio.SystemColour9"},
                   {"Vanishio.systemColour15", "Vanishio.SystemColour15"}};
    for (const char* text : databases) {
        const ResourceDatabase db(text);
        for (const auto& q : queries)
            EXPECT_EQ(db.Lookup(q.name, q.cls), XlibLookup(text, q.name, q.cls)) << q.name << " in \"" << text << "\"";
    }
}

}  // namespace
}  // namespace vanishio::x11
