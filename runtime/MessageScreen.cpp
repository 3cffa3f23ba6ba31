/*
 * Lays out a message box as an ordinary screen definition: a wrapped label with a button centred
 * below it. The renderer measures the text first, in pixels; the window size and the button's
 * place follow from that. The results are stored as twips, because a ScreenDef is turned into
 * pixels again when it is loaded.
 */
#include "runtime/MessageScreen.h"

#include <algorithm>

#include "runtime/Drawing.h"

namespace vanishio {

namespace {

// Pixels at the standard density, scaled with it.
constexpr int kMargin = 12;
constexpr int kTextWidth = 360;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMinWidth = 180;

// The fewest twips that come back as `pixels` at `dpi`.
int PixelsToTwips(int pixels, int dpi) { return (pixels * kTwipsPerInch + dpi - 1) / dpi; }

}  // namespace

MessageScreen::MessageScreen(std::string_view title, std::string text, Renderer& renderer, int dpi)
    : title_(title), text_(std::move(text)) {
    // Standard pixels pass through twips to reach the density: 12 becomes 180 twips, which is 18
    // pixels at 144 dpi.
    auto px = [dpi](int standard) { return TwipsToPixels(standard * kTwipsPerInch / kStandardDpi, dpi); };
    auto tw = [dpi](int pixels) { return PixelsToTwips(pixels, dpi); };

    ControlDef label{.kind = ControlKind::Label, .name = "Message", .Caption = text_, .BackStyle = Back::Transparent};
    const auto [textWidth, textHeight] = renderer.FitWrapped(label, px(kTextWidth), dpi);
    const int margin = px(kMargin), buttonWidth = px(kButtonWidth), buttonHeight = px(kButtonHeight);
    // Short text leaves the minimum in force: at 96 dpi a text 100 wide needs only 124, so the
    // window is 180 and the button starts at (180 - 75) / 2 = 52.
    const int width = std::max(px(kMinWidth), textWidth + 2 * margin);
    const int buttonTop = margin + textHeight + margin;

    label.Left = tw(margin);
    label.Top = tw(margin);
    label.Width = tw(textWidth);
    label.Height = tw(textHeight);
    controls_[0] = label;
    controls_[1] = {.kind = ControlKind::CommandButton,
                    .name = "OK",
                    .Caption = "OK",
                    .Left = tw((width - buttonWidth) / 2),
                    .Top = tw(buttonTop),
                    .Width = tw(buttonWidth),
                    .Height = tw(buttonHeight),
                    .TabIndex = 0};
    screen_ = {.name = "",
               .Caption = title_,
               .BorderStyle = Border::FixedSingle,
               .MaxButton = false,
               .MinButton = false,
               .Icon = nullptr,
               .ClientWidth = tw(width),
               .ClientHeight = tw(buttonTop + buttonHeight + margin),
               .controls = controls_};
}

}  // namespace vanishio
