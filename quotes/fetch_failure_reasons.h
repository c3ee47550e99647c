// The failure texts tied to the reasons the transfer gives: one check for
// every source that shows them, and the number of outcomes a dispatcher on
// those reasons needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/win/http_get.h"
#include "quotes/fetch_failure_texts.h"

namespace citrelle {

namespace fetch_failure_detail {

constexpr bool textsFollowTheTransfer() {
    using Failure = THIHTTP_Get::Failure;
    constexpr Failure reasons[] = {Failure::Unreachable, Failure::SiteError, Failure::TooLarge, Failure::TimedOut,
                                   Failure::Dropped,     Failure::NotSaved,  Failure::Untrusted};
    if (std::size(reasons) != std::size(kFetchFailureTexts)) return false;
    for (std::size_t i = 0; i < std::size(reasons); ++i)
        if (kFetchFailureTexts[i].reason != static_cast<std::int32_t>(reasons[i])) return false;
    return true;
}

}  // namespace fetch_failure_detail

// Every reason but a stop the user asked for has its text, in the transfer's order.
static_assert(fetch_failure_detail::textsFollowTheTransfer());

// The reasons that say the site could not be reached at all (as opposed to a
// site that answered badly): the quote sources then serve from their cache.
constexpr bool siteUnreachable(std::int32_t reason) {
    using Failure = THIHTTP_Get::Failure;
    return reason == static_cast<std::int32_t>(Failure::Unreachable) ||
           reason == static_cast<std::int32_t>(Failure::TimedOut) ||
           reason == static_cast<std::int32_t>(Failure::Dropped);
}

// Outputs of a dispatcher on a transfer's outcome: 0 for an answer, then one
// per reason, the stop (the last reason, which shows nothing) included.
inline constexpr int kFetchOutcomes = static_cast<int>(THIHTTP_Get::Failure::Stopped) + 1;

}  // namespace citrelle
