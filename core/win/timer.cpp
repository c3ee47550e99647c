#include "core/win/timer.h"

namespace citrelle {

THITimer::THITimer(const TimerSettings& settings)
    : settings_(settings), count_(settings.AutoStop, settings.Enabled), receiver_([this] { onTick(); }) {
    if (count_.running()) receiver_.startTimer(static_cast<unsigned>(settings_.Interval));
}

void THITimer::work(std::uint16_t port, TData& d) {
    if (port != In::start) return Element::work(port, d);
    // A running timer keeps its current interval: starting it again would restart it.
    if (count_.start()) receiver_.startTimer(static_cast<unsigned>(settings_.Interval));
}

void THITimer::onTick() {
    if (!count_.beginTick()) return;
    try {
        fireNull(tick);
    } catch (...) {
        // A tick is a boundary like a window message: the chain failed, the timer goes on.
        engine().log().recordException("THITimer, a tick's chain");
    }
    if (count_.endTick()) {
        receiver_.stopTimer();
        fireNull(stopped);
    }
}

}  // namespace citrelle
