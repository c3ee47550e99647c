// Nested containers: a sub-scheme with numbered ports, represented in its
// parent by a host element and reached inside through a child port element.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/element.h"

namespace citrelle {

class MultiElement;

// The child's side of the ports (`THIEditMulti`):
//   output k     fires into the child element joined to container input k;
//   work input k is fired by a child element to leave by container output k;
//   data input k answers container data output k (joined to a child getter);
//   data output k reads the parent's getter joined to container data input k.
class EditMulti : public Element {
public:
    EditMulti(int inputs, int dataOutputs) : outputs(inputs), dataInputs(dataOutputs) {}

    std::vector<Output> outputs;
    std::vector<DataInput> dataInputs;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

private:
    friend class MultiElement;
    MultiElement* host_ = nullptr;
};
using EditMultiEx = EditMulti;

// A container: owns its elements and nested containers, in creation order,
// and frees them in the reverse order. A container kind names its ports once,
// in nested enums: `In` (inputs), `Out` (outputs), `Get` (data outputs) and
// `Read` (data inputs), each ending with `count`; its host is made with
// `make<MultiElement>(hostFor<Kind>)`.
class Container {
public:
    Container(int inputs, int dataOutputs) : ports_(inputs, dataOutputs) {}
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    virtual ~Container();

    EditMulti& ports() { return ports_; }

protected:
    // Creates an element owned by this container (also through Wiring).
    template <class Kind, class... Args>
    Kind& make(Args&&... args) {
        auto owned = std::make_unique<Kind>(std::forward<Args>(args)...);
        Kind& ref = *owned;
        elements_.push_back(std::move(owned));
        return ref;
    }

private:
    friend class Wiring;
    EditMulti ports_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// Shapes a host for the container kind (or ports declaration) `Ports`: as
// many outputs and data inputs as it declares (none without a `Read`).
template <class Ports>
struct HostOf {
    static constexpr int outputs = Ports::Out::count;
    static constexpr int dataInputs = [] {
        if constexpr (requires { Ports::Read::count; }) {
            return static_cast<int>(Ports::Read::count);
        } else {
            return 0;
        }
    }();
};
template <class Ports>
inline constexpr HostOf<Ports> hostFor{};

// The parent's side of the ports (`THIMultiElement`): work input k runs the
// child's chain behind its input k; output k and data input k are joined in
// the parent; data output k reads the child's getter for its data output k.
class MultiElement : public Element {
public:
    MultiElement(int outputs, int dataInputs) : outputs(outputs), dataInputs(dataInputs) {}
    template <class Ports>
    explicit MultiElement(HostOf<Ports> shape) : MultiElement(shape.outputs, shape.dataInputs) {}

    // Takes ownership of the container and ties its ports to this host.
    template <class Kind, class... Args>
    Kind& create(Args&&... args) {
        auto owned = std::make_unique<Kind>(std::forward<Args>(args)...);
        Kind& ref = *owned;
        adopt(std::move(owned));
        return ref;
    }
    void adopt(std::unique_ptr<Container> child);
    Container* child() const { return child_.get(); }

    std::vector<Output> outputs;
    std::vector<DataInput> dataInputs;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

private:
    std::unique_ptr<Container> child_;
};
using MultiElementEx = MultiElement;

}  // namespace citrelle
