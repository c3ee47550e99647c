#include "panels/update_check.h"

#include "core/kinds/convertor.h"
#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/kinds/memory.h"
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
    auto& running = make<THIMemory>();
    running.Initial = TData::of(kRunningVersion);
    auto& differs = make<THIIf_else>();
    differs.Type = THIIf_else::Relation::NotEqual;
    // The box waits for the next turn of the message loop: by then the
    // transfer's report has returned and its worker is free to end.
    auto& later = make<THITimer>(TimerSettings{.Interval = 1, .Enabled = false, .AutoStop = 1});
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
    const VersionFields fields = wireVersionSplits(wire, toText.result, differs);
    link(differs.first, fields.version, THIMemory::Get::value);
    link(differs.second, running, THIMemory::Get::value);
    link(differs.yes, later, THITimer::In::start);

    auto& message = wireUpdateMessage(wire, fields, running);
    link(later.tick, message);
    link(message.result, webAddress);
    link(webAddress.address, fields.address, THIMemory::Get::value);
    link(webAddress.web, offer, THIMessage::In::show);
    link(webAddress.other, tell, THIMessage::In::show);
    link(offer.yes, open, THIWinExec::In::open);
    link(open.file, fields.address, THIMemory::Get::value);
}

}  // namespace citrelle
