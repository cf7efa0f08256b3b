#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A small typed signal/slot library. A signal owns its connections, a receiver
// (derived from Signals::Trackable) only observes them, and whichever of the two
// dies first removes the connection: a signal never calls into a destroyed
// receiver and a destroyed signal is never touched by its receivers.
//
// Everything runs on one thread. While a signal is emitting, a slot may connect
// further slots and disconnect other connections, but must not remove its own
// connection (disconnect it, destroy its receiver, or destroy the signal).

namespace Signals
{
class Trackable;

namespace Lib
{

// One node of a signal's circular, doubly linked ring. The first node is a
// sentinel head whose slot is always empty.
template <typename Signature> struct SlotLink;

template <typename Result, typename... Args> struct SlotLink<Result(Args...)>
{
    SlotLink* next = nullptr;
    SlotLink* prev = nullptr;
    std::function<Result(Args...)> slot;
    std::int32_t refCount = 1;

    SlotLink() = default;
    explicit SlotLink(std::function<Result(Args...)> callable) : slot(std::move(callable)) {}
    SlotLink(const SlotLink&) = delete;
    SlotLink& operator=(const SlotLink&) = delete;

    void incref() { ++refCount; }

    void decref()
    {
        if (--refCount == 0)
            delete this;
    }

    // Takes the node out of its ring and drops the ring's reference to it.
    void unlink()
    {
        slot = nullptr;
        if (next != nullptr)
            next->prev = prev;
        if (prev != nullptr)
            prev->next = next;
        decref();
    }
};

// The default collector: keeps the result of the last slot called (nothing for
// void), and never ends an emission early.
template <typename Result> struct CollectorDefault
{
    using CollectorResult = Result;

    CollectorResult result() { return last; }

    bool operator()(Result value)
    {
        last = std::move(value);
        return true;
    }

private:
    Result last{};
};

template <> struct CollectorDefault<void>
{
    using CollectorResult = void;

    void result() {}
    bool operator()() { return true; }
};

// Calls one slot on behalf of a collector; returns whether the emission goes on.
template <typename Collector, typename Signature> struct CollectorInvocation;

template <typename Collector, typename Result, typename... Args>
struct CollectorInvocation<Collector, Result(Args...)>
{
    bool invoke(Collector& collector, const std::function<Result(Args...)>& slot, Args... args) const
    {
        return collector(slot(args...));
    }
};

template <typename Collector, typename... Args> struct CollectorInvocation<Collector, void(Args...)>
{
    bool invoke(Collector& collector, const std::function<void(Args...)>& slot, Args... args) const
    {
        slot(args...);
        return collector();
    }
};

template <typename Signature, typename Collector> class Connection;

template <typename Signature, typename Collector> class ProtoSignal;

template <typename Collector, typename Result, typename... Args>
class ProtoSignal<Result(Args...), Collector> : private CollectorInvocation<Collector, Result(Args...)>
{
public:
    using Link = SlotLink<Result(Args...)>;
    using CollectorResult = typename Collector::CollectorResult;

    ProtoSignal() = default;
    ProtoSignal(const ProtoSignal&) = delete;
    ProtoSignal& operator=(const ProtoSignal&) = delete;

    ~ProtoSignal()
    {
        if (slotRing == nullptr)
            return;
        while (slotRing->next != slotRing)
            slotRing->next->unlink();
        // The head carries two references; dropping both frees it.
        slotRing->decref();
        slotRing->decref();
    }

    // Calls every connected slot in connection order. A slot connected during
    // the walk is reached in the same emission (it sits before the head); a node
    // unlinked by another slot is skipped because its neighbours no longer point
    // at it. Nothing is allocated and no reference is taken.
    CollectorResult emit(Args... args)
    {
        Collector collector;
        if (slotRing == nullptr)
            return collector.result();

        Link* link = slotRing;
        do
        {
            if (link->slot)
            {
                if (!this->invoke(collector, link->slot, args...))
                    break;
            }
            link = link->next;
        } while (link != slotRing);

        return collector.result();
    }

protected:
    // Creates the sentinel head on first use.
    void ensureRing()
    {
        if (slotRing != nullptr)
            return;
        auto* head = new Link();
        head->incref();
        head->next = head;
        head->prev = head;
        slotRing = head;
    }

    // Inserts a node just before the head, so it becomes the last slot.
    void insertLast(Link* link)
    {
        link->prev = slotRing->prev;
        link->next = slotRing;
        slotRing->prev->next = link;
        slotRing->prev = link;
    }

private:
    friend class Connection<Result(Args...), Collector>;

    Link* slotRing = nullptr;
};

class ConnectionBase
{
public:
    ConnectionBase() = default;
    ConnectionBase(const ConnectionBase&) = delete;
    ConnectionBase& operator=(const ConnectionBase&) = delete;
    virtual ~ConnectionBase() = default;

    virtual void disconnect() = 0;
};

template <typename Signature, typename Collector> class Connection : public ConnectionBase
{
public:
    using Proto = ProtoSignal<Signature, Collector>;
    using Link = SlotLink<Signature>;

    Connection(Proto* owner, Link* node) : signal(owner), link(node) {}

    ~Connection() override { Connection::disconnect(); }

    // Removes this connection's slot from its signal; later calls do nothing.
    void disconnect() override
    {
        if (signal == nullptr)
            return;

        Link* head = signal->slotRing;
        if (head != nullptr && head->next != nullptr && head->next != head)
        {
            for (Link* node = head->next; node != head; node = node->next)
            {
                if (node == link)
                {
                    node->unlink();
                    break;
                }
            }
        }
        signal = nullptr;
    }

    bool isConnected() const { return signal != nullptr; }

private:
    Proto* signal;
    Link* link;
};

} // namespace Lib

// Base of every receiver: remembers (weakly) the connections whose slots call
// into it and cuts the ones still alive when it is destroyed.
class Trackable
{
public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    virtual ~Trackable()
    {
        for (auto& weak : trackedConnections)
        {
            if (auto connection = weak.lock())
                connection->disconnect();
        }
    }

    void addConnection(std::weak_ptr<Lib::ConnectionBase> connection)
    {
        trackedConnections.push_back(connection);
    }

private:
    std::vector<std::weak_ptr<Lib::ConnectionBase>> trackedConnections;
};

template <typename Signature,
          typename Collector = Lib::CollectorDefault<typename std::function<Signature>::result_type>>
struct Signal;

template <typename Collector, typename Result, typename... Args>
struct Signal<Result(Args...), Collector> : public Lib::ProtoSignal<Result(Args...), Collector>
{
    using Proto = Lib::ProtoSignal<Result(Args...), Collector>;
    using ConnectionType = Lib::Connection<Result(Args...), Collector>;
    using Link = Lib::SlotLink<Result(Args...)>;

    Signal() = default;

    // The connections go first (each unlinks its node if still connected), then
    // the ring itself is torn down by the base.
    virtual ~Signal() { connections.clear(); }

    // Connects a member function of a receiver derived from Trackable. The slot
    // is called last among the current slots; the receiver's lifetime is tracked.
    template <class Receiver> void connect(Result (Receiver::*method)(Args...), Receiver* receiver)
    {
        static_assert(std::is_base_of<Trackable, Receiver>::value,
                      "a receiver must derive publicly from Signals::Trackable");

        this->ensureRing();

        // Allocate everything that can fail before the node joins the ring, so a
        // failed connect never leaves a slot behind that nobody tracks.
        auto node = std::make_unique<Link>([receiver, method](Args... args) -> Result
                                           { return (receiver->*method)(args...); });
        auto connection = std::make_shared<ConnectionType>(static_cast<Proto*>(this), node.get());
        this->insertLast(node.release());

        // From here a throw destroys the connection, which unlinks the node again.
        static_cast<Trackable*>(receiver)->addConnection(std::weak_ptr<Lib::ConnectionBase>(connection));
        connections.push_back(std::move(connection));
    }

private:
    std::vector<std::shared_ptr<ConnectionType>> connections;
};

} // namespace Signals
