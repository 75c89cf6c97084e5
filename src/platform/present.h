// Hand-over of finished frames to the main thread, which owns the window.
// The graphics layer converts its back buffer to 32-bit XRGB and calls
// PresentFrame; the window module installs the presenter (a mailbox with a
// timeout, so a close during a present cannot deadlock). With no presenter
// installed (headless tests) a frame is accepted and dropped.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

struct tFrame {
    const uint32_t* pPixels; // 0x00RRGGBB
    int nWidth;
    int nHeight;
    int nPitch; // in pixels
    // A dialog or box drawn over the game's picture; a frame without it is the
    // game's own, which dialogs keep under them.
    bool bOverlay = false;
};

using tFramePresenter = std::function<bool(const tFrame& frame)>;
void SetFramePresenter(tFramePresenter presenter);
bool PresentFrame(const tFrame& frame);

} // namespace platform
