#include "core/shared_text.h"

namespace citrelle {

void SharedText::share(std::string&& text) {
    shared_ = std::make_shared<std::string>(std::move(text));
    own_.clear();
}

std::string SharedText::takeShared() {
    // Only the GUI thread holds the items of the scheme, so no other holder
    // can appear between the count and the move.
    std::string s = shared_.use_count() == 1 ? std::move(*shared_) : *shared_;
    shared_.reset();
    return s;
}

}  // namespace citrelle
