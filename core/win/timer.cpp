#include "core/win/timer.h"

namespace citrelle {

namespace {
constexpr UINT_PTR kTimerId = 1;
}

THITimer::THITimer(const TimerSettings& settings)
    : settings_(settings),
      count_(settings.AutoStop, settings.Enabled),
      window_([this](UINT msg, WPARAM w, LPARAM, LRESULT& result) {
          if (msg != WM_TIMER || w != kTimerId) return false;
          onTick();
          result = 0;
          return true;
      }) {
    if (count_.running()) SetTimer(window_.handle(), kTimerId, static_cast<UINT>(settings_.Interval), nullptr);
}

THITimer::~THITimer() {
    KillTimer(window_.handle(), kTimerId);
}

void THITimer::work(std::uint16_t port, TData&) {
    if (port != In::start) return;
    // A running timer keeps its current interval: SetTimer again would restart it.
    if (count_.start()) SetTimer(window_.handle(), kTimerId, static_cast<UINT>(settings_.Interval), nullptr);
}

void THITimer::onTick() {
    if (!count_.beginTick()) return;
    fireNull(tick);
    if (count_.endTick()) {
        KillTimer(window_.handle(), kTimerId);
        fireNull(stopped);
    }
}

}  // namespace citrelle
