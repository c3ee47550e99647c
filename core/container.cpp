#include "core/container.h"

namespace citrelle {

// A port past the numbers the parent gave the host is a wiring fault; a
// container without a host (the root) has no ports outside.
void EditMulti::work(std::uint16_t port, TData& d) {
    if (!host_) return;
    if (port < host_->outputs.size()) forward(host_->outputs[port], d);
    else Element::work(port, d);
}

void EditMulti::get(std::uint16_t port, TData& out) {
    if (!host_) out = TData::breakItem();
    else if (port < host_->dataInputs.size()) read(host_->dataInputs[port], out);
    else Element::get(port, out);
}

Container::~Container() {
    while (!elements_.empty()) elements_.pop_back();
}

void MultiElement::adopt(std::unique_ptr<Container> child) {
    child_ = std::move(child);
    if (child_) child_->ports().host_ = this;
}

void MultiElement::work(std::uint16_t port, TData& d) {
    if (!child_) return;
    auto& outs = child_->ports().outputs;
    if (port < outs.size()) forward(outs[port], d);
    else Element::work(port, d);
}

void MultiElement::get(std::uint16_t port, TData& out) {
    if (!child_) {
        out = TData::breakItem();
        return;
    }
    auto& ins = child_->ports().dataInputs;
    if (port < ins.size()) read(ins[port], out);
    else Element::get(port, out);
}

}  // namespace citrelle
