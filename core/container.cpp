#include "core/container.h"

namespace citrelle {

void EditMulti::work(std::uint16_t port, TData& d) {
    if (host_ && port < host_->outputs.size()) forward(host_->outputs[port], d);
}

void EditMulti::get(std::uint16_t port, TData& out) {
    if (host_ && port < host_->dataInputs.size()) {
        read(host_->dataInputs[port], out);
    } else {
        out = TData::breakItem();
    }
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
}

void MultiElement::get(std::uint16_t port, TData& out) {
    if (!child_) {
        out = TData::breakItem();
        return;
    }
    auto& ins = child_->ports().dataInputs;
    if (port < ins.size()) {
        read(ins[port], out);
    } else {
        out = TData::breakItem();
    }
}

}  // namespace citrelle
