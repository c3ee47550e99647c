/*
 * Wires elements that cut the version file's text at its first three ">" into four memories, and a
 * formatter that reads those memories. Data is pushed through the splits as the text arrives,
 * while the message pulls its values, so the message has to be run after `complete`.
 */
#include "panels/version_file.h"

#include "core/kinds/format_str.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_part.h"

namespace citrelle {

VersionFields wireVersionSplits(Wiring& wire, Output& text, const Port& complete) {
    THIStrPart* splits[3];
    for (auto*& split : splits) {
        split = &wire.make<THIStrPart>();
        split->Separator = ">";
    }
    const VersionFields fields{wire.make<THIMemory>(), wire.make<THIMemory>(), wire.make<THIMemory>(),
                               wire.make<THIMemory>()};
    // "12>2.0>addr>a>b" leaves size "12", version "2.0", address "addr" and, uncut, "a>b".
    link(text, *splits[0]);
    link(splits[0]->before, fields.size, THIMemory::In::store);
    link(splits[0]->after, *splits[1]);
    link(splits[1]->before, fields.version, THIMemory::In::store);
    link(splits[1]->after, *splits[2]);
    link(splits[2]->before, fields.address, THIMemory::In::store);
    // Storing comes first, so whatever `complete` starts finds the fields filled.
    link(splits[2]->after, wire.fanOut({{fields.whatsNew, THIMemory::In::store}, complete}));
    return fields;
}

THIFormatStr& wireUpdateMessage(Wiring& wire, const VersionFields& fields, THIMemory& running) {
    auto& message = wire.make<THIFormatStr>(5);
    message.Mask = kUpdateMessageMask;
    message.OnePass = true;
    // Position decides the tag: size fills %1, the running version %3.
    THIMemory* values[] = {&fields.size, &fields.version, &running, &fields.address, &fields.whatsNew};
    for (std::size_t i = 0; i < 5; ++i) link(message.values[i], *values[i], THIMemory::Get::value);
    return message;
}

}  // namespace citrelle
