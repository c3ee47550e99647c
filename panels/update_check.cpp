#include "panels/update_check.h"

#include "core/kinds/convertor.h"
#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_part.h"
#include "core/kinds/win_exec.h"
#include "core/win/http_get.h"
#include "core/win/message.h"
#include "core/win/timer.h"
#include "core/wiring.h"

namespace citrelle {

namespace {

// Passes the incoming item on to `web` when `address` reads an http:// or
// https:// address, else to `other`.
class WebAddressCheck : public Element {
public:
    DataInput address;
    Output web;
    Output other;

    void work(std::uint16_t, TData& d) override {
        TData none;
        forward(THIWinExec::isWebAddress(readText(none, address)) ? web : other, d);
    }
};

}  // namespace

TClassMultiElementEx_DE3708::TClassMultiElementEx_DE3708(Win& owner, const UpdateCheckSettings& settings)
    : Container(In::count, 0) {
    Wiring wire(*this);
    transfer_ = &make<THIHTTP_Get>(settings.line);
    transfer_->Background = true;
    transfer_->URL = settings.url;
    transfer_->IdleTimeout = settings.idleTimeoutMs;
    transfer_->MaxSize = settings.maxSize;
    auto& toText = make<THIConvertor>();
    THIStrPart* splits[3];
    for (auto*& split : splits) {
        split = &make<THIStrPart>();
        split->Separator = ">";
    }
    auto& size = make<THIMemory>();
    auto& version = make<THIMemory>();
    auto& address = make<THIMemory>();
    auto& whatsNew = make<THIMemory>();
    auto& running = make<THIMemory>();
    running.Initial = TData::of(kRunningVersion);
    auto& differs = make<THIIf_else>();
    differs.Type = THIIf_else::Relation::NotEqual;
    // The box waits for the next turn of the message loop: by then the
    // transfer's report has returned and its worker is free to end.
    auto& later = make<THITimer>(TimerSettings{.Interval = 1, .Enabled = false, .AutoStop = 1});
    auto& message = make<THIFormatStr>(5);
    message.Mask = kMask;
    message.OnePass = true;
    auto& webAddress = make<WebAddressCheck>();
    auto& offer = make<THIMessage>(owner);
    offer.Caption = kCaption;
    offer.Type = 2;  // Yes, No
    offer.Icon = 2;  // question
    auto& tell = make<THIMessage>(owner);
    tell.Caption = kCaption;
    tell.Icon = 2;
    auto& open = make<THIWinExec>();
    open.ShowCommand = 1;
    open.WebOnly = true;

    link(ports().outputs[In::start], *transfer_, THIHTTP_Get::In::download);
    link(transfer_->content, toText);
    link(toText.result, *splits[0]);
    link(splits[0]->before, size, THIMemory::In::store);
    link(splits[0]->after, *splits[1]);
    link(splits[1]->before, version, THIMemory::In::store);
    link(splits[1]->after, *splits[2]);
    link(splits[2]->before, address, THIMemory::In::store);
    link(splits[2]->after, wire.fanOut({{whatsNew, THIMemory::In::store}, differs}));
    link(differs.first, version, THIMemory::Get::value);
    link(differs.second, running, THIMemory::Get::value);
    link(differs.yes, later, THITimer::In::start);

    link(later.tick, message);
    THIMemory* fields[] = {&size, &version, &running, &address, &whatsNew};
    for (std::size_t i = 0; i < 5; ++i)
        link(message.values[i], *fields[i], THIMemory::Get::value);
    link(message.result, webAddress);
    link(webAddress.address, address, THIMemory::Get::value);
    link(webAddress.web, offer, THIMessage::In::show);
    link(webAddress.other, tell, THIMessage::In::show);
    link(offer.yes, open, THIWinExec::In::open);
    link(open.file, address, THIMemory::Get::value);
}

}  // namespace citrelle
