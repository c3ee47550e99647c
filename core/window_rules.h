// Arithmetic of the window elements, kept apart from the windows so it can be
// checked on any platform: font heights, scaling to the screen's DPI, docking,
// the progress fill and keeping a window on screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace citrelle {

// Docking of a child window to its parent's client area.
namespace align {
inline constexpr int None = 0, Left = 1, Top = 2, Right = 3, Bottom = 4, Client = 5;
}

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// The font height in pixels for a size in points: -(points * dpi + 36) / 72,
// truncated toward zero (negative: a character height, not a cell height).
int fontPixelHeight(int points, int dpiY);

// Sizes and positions are designed in pixels at 96 DPI; a window on a screen
// of another DPI shows them scaled, rounded half away from zero.
inline constexpr int kDesignDpi = 96;
int scaleToDpi(int design, int dpi);
// Pixels at `dpi` back in design pixels, rounded the same way.
int designFromDpi(int pixels, int dpi);
// A design rectangle scaled by its edges, so that rectangles that touch in
// design pixels still touch at every scale.
Rect scaleRect(const Rect& design, int dpi);

// One child as docking sees it: its alignment and its present bounds.
struct DockItem {
    int align = align::None;
    Rect bounds;
    bool visible = true;
};

// Lays out children in their creation order: top and bottom ones keep their
// height and take the whole free width, left and right ones keep their width
// and take the whole free height, each narrowing the free area; client ones
// then fill what is left. Hidden children take no room and keep their bounds,
// as do children that are not docked.
std::vector<Rect> dockLayout(const Rect& area, const std::vector<DockItem>& items);

// Width of the filled part of a progress bar `width` pixels wide with a frame
// of `frame` pixels on each side: (width - 2 * frame) * position / max,
// integer division, kept between empty and full. A range of 0 or less shows
// an empty bar.
int progressFill(int width, std::int32_t position, std::int32_t max, int frame = 1);

// Moves `window` into `work`, keeping its size where it fits; a window larger
// than the work area is put at its top-left corner.
Rect pullOnto(const Rect& window, const Rect& work);

// The tick count of a timer that stops itself after `autoStop` ticks (0: never).
// start() resets the count and tells whether the system timer must be armed
// (it already runs otherwise, and its current interval goes on). A tick that
// arrives while the previous one is still being handled is dropped.
class TimerCount {
public:
    explicit TimerCount(int autoStop, bool running = false)
        : autoStop_(autoStop), count_(autoStop), running_(running) {}

    bool start() {
        count_ = autoStop_;
        bool arm = !running_;
        running_ = true;
        return arm;
    }
    // Whether this tick is to be handled; if so the count goes down now, so a
    // start in the tick's own chain gives a full new count.
    bool beginTick() {
        if (!running_ || busy_) return false;
        busy_ = true;
        if (autoStop_ > 0 && count_ > 0) --count_;
        return true;
    }
    // Ends a handled tick; true when the count has run out and the timer stops now.
    bool endTick() {
        busy_ = false;
        if (running_ && autoStop_ > 0 && count_ <= 0) {
            running_ = false;
            return true;
        }
        return false;
    }
    bool running() const { return running_; }
    int count() const { return count_; }

private:
    int autoStop_;
    int count_;
    bool running_;
    bool busy_ = false;
};

// Definitions.
inline int fontPixelHeight(int points, int dpiY) {
    // Integer division truncates toward zero, as the rule asks.
    return -(points * dpiY + 36) / 72;
}

namespace detail {
inline int divideRounded(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t half = denominator / 2;
    return int(numerator >= 0 ? (numerator + half) / denominator : (numerator - half) / denominator);
}
}  // namespace detail

inline int scaleToDpi(int design, int dpi) {
    return detail::divideRounded(std::int64_t(design) * dpi, kDesignDpi);
}

inline int designFromDpi(int pixels, int dpi) {
    if (dpi <= 0) return pixels;
    return detail::divideRounded(std::int64_t(pixels) * kDesignDpi, dpi);
}

inline Rect scaleRect(const Rect& design, int dpi) {
    return {scaleToDpi(design.left, dpi), scaleToDpi(design.top, dpi), scaleToDpi(design.right, dpi),
            scaleToDpi(design.bottom, dpi)};
}

inline std::vector<Rect> dockLayout(const Rect& area, const std::vector<DockItem>& items) {
    std::vector<Rect> out;
    out.reserve(items.size());
    Rect free = area;
    for (const DockItem& item : items) {
        Rect r = item.bounds;
        if (item.visible) {
            int w = item.bounds.width(), h = item.bounds.height();
            switch (item.align) {
            case align::Top:
                r = {free.left, free.top, free.right, free.top + h};
                free.top = std::min(free.bottom, free.top + h);
                break;
            case align::Bottom:
                r = {free.left, free.bottom - h, free.right, free.bottom};
                free.bottom = std::max(free.top, free.bottom - h);
                break;
            case align::Left:
                r = {free.left, free.top, free.left + w, free.bottom};
                free.left = std::min(free.right, free.left + w);
                break;
            case align::Right:
                r = {free.right - w, free.top, free.right, free.bottom};
                free.right = std::max(free.left, free.right - w);
                break;
            default:
                break;
            }
        }
        out.push_back(r);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].visible && items[i].align == align::Client) out[i] = free;
    }
    return out;
}

inline int progressFill(int width, std::int32_t position, std::int32_t max, int frame) {
    int inner = std::max(0, width - 2 * std::max(frame, 0));
    if (max <= 0 || position <= 0) return 0;
    std::int64_t fill = std::int64_t(inner) * position / max;
    return int(std::min<std::int64_t>(fill, inner));
}

inline Rect pullOnto(const Rect& window, const Rect& work) {
    int w = window.width(), h = window.height();
    int left = std::max(work.left, std::min(window.left, work.right - w));
    int top = std::max(work.top, std::min(window.top, work.bottom - h));
    return {left, top, left + w, top + h};
}

}  // namespace citrelle
