/*
 * Tests the Signals library's Signal and Trackable classes through receivers that log their id
 * into a shared vector. The order of the log entries shows which slots ran and in what order.
 * ActingReceiver runs a callback during an emission to connect a slot or destroy a receiver. The
 * tests check how such changes affect the same emission and later ones. Other tests destroy a
 * signal or a receiver, in either order, and then emit again.
 */
#include "toolkit/Signals.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<int>;
using VoidSignal = Signals::Signal<void()>;

// The Trackable base is what lets a destroyed receiver drop out of the signals it was connected
// to, as the destruction tests check.
struct Receiver : Signals::Trackable
{
    Receiver(Log& logToUse, int idToUse) : log(logToUse), id(idToUse) {}
    void onSignal() { log.push_back(id); }

    // Held by reference, so the log must outlive the receiver.
    Log& log;
    int id;
};

// A receiver whose slot runs an arbitrary action after logging, to change the
// signal's connections in the middle of an emission.
struct ActingReceiver : Receiver
{
    using Receiver::Receiver;
    // This hides Receiver::onSignal rather than overriding it, so a connection must name
    // &ActingReceiver::onSignal for the action to run.
    void onSignal()
    {
        Receiver::onSignal();
        if (action)
            action();
    }
    std::function<void()> action;
};
} // namespace

// Passes as long as neither emit crashes; there is nothing to assert.
TEST(Signals, EmittingWithoutConnectionsDoesNothing)
{
    VoidSignal signal;
    signal.emit();
    signal.emit();
}

TEST(Signals, SlotsRunInConnectionOrderAndDuplicatesRunTwice)
{
    Log log;
    Receiver a(log, 1), b(log, 2), c(log, 3);
    VoidSignal signal;
    signal.connect(&Receiver::onSignal, &b);
    signal.connect(&Receiver::onSignal, &a);
    signal.connect(&Receiver::onSignal, &c);
    // b is connected a second time, so it appears at both the start and the end of each emission.
    signal.connect(&Receiver::onSignal, &b);

    signal.emit();
    EXPECT_EQ(log, (Log{2, 1, 3, 2}));
    signal.emit();
    EXPECT_EQ(log, (Log{2, 1, 3, 2, 2, 1, 3, 2}));
}

TEST(Signals, ArgumentsReachEverySlot)
{
    struct Sink : Signals::Trackable
    {
        void take(int number, const std::string& text) { seen.push_back(text + std::to_string(number)); }
        std::vector<std::string> seen;
    };
    Sink first, second;
    Signals::Signal<void(int, const std::string&)> signal;
    signal.connect(&Sink::take, &first);
    signal.connect(&Sink::take, &second);
    signal.emit(7, "x");
    EXPECT_EQ(first.seen, std::vector<std::string>{"x7"});
    EXPECT_EQ(second.seen, std::vector<std::string>{"x7"});
}

TEST(Signals, DefaultCollectorOfAResultKeepsTheLastSlotsValue)
{
    struct Source : Signals::Trackable
    {
        explicit Source(int v) : value(v) {}
        int get() { return value; }
        int value;
    };
    Signals::Signal<int()> signal;
    // With no slots, the default collector returns a value-initialised int, 0.
    EXPECT_EQ(signal.emit(), 0);
    Source one(1), two(2);
    signal.connect(&Source::get, &one);
    signal.connect(&Source::get, &two);
    EXPECT_EQ(signal.emit(), 2);
}

TEST(Signals, SlotConnectedDuringEmissionRunsLastInThatEmission)
{
    Log log;
    VoidSignal signal;
    ActingReceiver first(log, 1);
    Receiver second(log, 2), late(log, 9);
    bool connected = false;
    first.action = [&]
    {
        // The flag stops the second emission from connecting late again, so each emit logs 9
        // exactly once.
        if (!connected)
            signal.connect(&Receiver::onSignal, &late);
        connected = true;
    };
    signal.connect(&ActingReceiver::onSignal, &first);
    signal.connect(&Receiver::onSignal, &second);

    signal.emit();
    // late was connected by the first slot, yet it still runs in this emission, after second.
    EXPECT_EQ(log, (Log{1, 2, 9}));
    log.clear();
    signal.emit();
    EXPECT_EQ(log, (Log{1, 2, 9}));
}

TEST(Signals, ReceiverDestroyedByAnEarlierSlotIsNotCalled)
{
    Log log;
    VoidSignal signal;
    ActingReceiver killer(log, 1);
    auto victim = std::make_unique<Receiver>(log, 2);
    Receiver survivor(log, 3);
    // Destroys victim from inside the first slot, before the emission reaches it.
    killer.action = [&] { victim.reset(); };
    signal.connect(&ActingReceiver::onSignal, &killer);
    signal.connect(&Receiver::onSignal, victim.get());
    signal.connect(&Receiver::onSignal, &survivor);

    signal.emit();
    // 2 is missing: the dead receiver is skipped, while survivor still runs.
    EXPECT_EQ(log, (Log{1, 3}));
}

TEST(Signals, ReceiverDestroyedByALaterSlotWasAlreadyCalled)
{
    Log log;
    VoidSignal signal;
    auto early = std::make_unique<Receiver>(log, 1);
    ActingReceiver killer(log, 2);
    killer.action = [&] { early.reset(); };
    signal.connect(&Receiver::onSignal, early.get());
    signal.connect(&ActingReceiver::onSignal, &killer);

    signal.emit();
    EXPECT_EQ(log, (Log{1, 2}));
    log.clear();
    signal.emit();
    // The connection to the destroyed early receiver no longer runs.
    EXPECT_EQ(log, (Log{2}));
}

TEST(Signals, DestroyedReceiverIsNoLongerCalledAndSignalGoesCleanlyAfterwards)
{
    Log log;
    auto signal = std::make_unique<VoidSignal>();
    Receiver kept(log, 1);
    {
        Receiver gone(log, 2);
        signal->connect(&Receiver::onSignal, &gone);
        signal->connect(&Receiver::onSignal, &kept);
        // Both connections to gone expire when it leaves the scope, leaving only kept's connection
        // live.
        signal->connect(&Receiver::onSignal, &gone);
    }
    signal->emit();
    EXPECT_EQ(log, (Log{1}));
    signal.reset(); // the disconnected connections are destroyed without touching anything
}

TEST(Signals, DestroyedSignalLeavesItsReceiversUntouched)
{
    Log log;
    auto receiver = std::make_unique<Receiver>(log, 1);
    auto other = std::make_unique<VoidSignal>();
    {
        VoidSignal signal;
        signal.connect(&Receiver::onSignal, receiver.get());
        other->connect(&Receiver::onSignal, receiver.get());
    }
    other->emit();
    EXPECT_EQ(log, (Log{1}));
    receiver.reset(); // one expired and one live connection
    other->emit();
    // No new entry: the expired connection is skipped and the emission still completes.
    EXPECT_EQ(log, (Log{1}));
}

TEST(Signals, ConnectionDisconnectsOnceAndIgnoresNodesOutsideTheRing)
{
    Log log;
    VoidSignal signal;
    Receiver receiver(log, 1);
    signal.connect(&Receiver::onSignal, &receiver);

    // A slot link that was never added to signal's ring.
    auto stray = std::make_unique<Signals::Lib::SlotLink<void()>>();
    Signals::Lib::Connection<void(), Signals::Lib::CollectorDefault<void>> connection(&signal, stray.get());
    EXPECT_TRUE(connection.isConnected());
    connection.disconnect();
    EXPECT_FALSE(connection.isConnected());
    connection.disconnect();
    // The stray node's refCount is expected to stay 1 after both disconnect calls.
    EXPECT_EQ(stray->refCount, 1);

    signal.emit();
    // The signal's own slot keeps running.
    EXPECT_EQ(log, (Log{1}));
}

TEST(Signals, SignalThatLostAllItsSlotsStillEmitsAndAcceptsNewOnes)
{
    Log log;
    VoidSignal signal;
    {
        Receiver gone(log, 1);
        signal.connect(&Receiver::onSignal, &gone);
    }
    signal.emit();
    // An emission over only expired slots runs nothing.
    EXPECT_TRUE(log.empty());

    Receiver next(log, 2);
    signal.connect(&Receiver::onSignal, &next);
    signal.emit();
    EXPECT_EQ(log, (Log{2}));
}
