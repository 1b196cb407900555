#include "graphics/memory/memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "errors/errors.h"
#include "support/error_of.h"
#include "support/limit_guards.h"

uint64_t PhysicalMemoryOfTheSystem();  // physical_memory.cpp

namespace {

using namespace std::chrono_literals;

// Each test runs with a budget of its own and gives the process budget back afterwards.
class MemoryBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = MemoryChargedBytes();
    SetMemoryBudgetBytes(base_ + 1000);
  }
  // Charged beyond what was charged when the test began.
  uint64_t Charged() const { return MemoryChargedBytes() - base_; }

  support::MemoryBudgetGuard budget_;
  uint64_t base_ = 0;
};

// A waiting budget must never hang the suite: a wait that does not end fails the run.
template <class F>
void WithinSeconds(std::future<F>& result, const char* what) {
  if (result.wait_for(20s) != std::future_status::ready) {
    std::fprintf(stderr, "timed out: %s\n", what);
    std::_Exit(1);
  }
}

void ExpectOutOfResources(uint64_t bytes) {
  EXPECT_EQ("Systemressourcen erschöpft.", test_support::ErrorOf<EOutOfResources>([&] { MemoryCharge charge(bytes); }))
      << bytes << " bytes";
}

TEST(MemoryBudgetDefault, IsAQuarterOfThePhysicalMemory) {
  const uint64_t physical = PhysicalMemoryOfTheSystem();
  ASSERT_GT(physical, 0u);
  const uint64_t quarter = DefaultMemoryBudgetBytes();
  EXPECT_LE(quarter, physical / 4);
  EXPECT_GT(quarter + 4096, physical / 4);
}

TEST_F(MemoryBudgetTest, ChargesAreRefusedPastTheBudgetAndGivenBackWhenReleased) {
  {
    MemoryCharge first(600);
    EXPECT_EQ(600u, Charged());
    ExpectOutOfResources(401);
    EXPECT_EQ(600u, Charged()) << "a refused charge takes nothing";
    MemoryCharge second(400);  // exactly the budget
    EXPECT_EQ(1000u, Charged());
    MemoryCharge moved(std::move(second));
    EXPECT_EQ(0u, second.Bytes());
    EXPECT_EQ(1000u, Charged()) << "moving a charge neither adds nor gives back";
  }
  EXPECT_EQ(0u, Charged());
  MemoryCharge whole(1000);
  EXPECT_EQ(1000u, Charged());
}

TEST_F(MemoryBudgetTest, PicturesChargedToAReservationTakeNoMoreUntilTheyPassIt) {
  std::vector<MemoryCharge> kept;
  {
    MemoryReservation reservation(700);
    EXPECT_EQ(700u, Charged());
    {
      MemoryCharge a(300), b(400);
      EXPECT_EQ(700u, Charged()) << "charged inside the reservation";
      MemoryCharge beyond(200);  // past the reservation, within the budget
      EXPECT_EQ(900u, Charged());
      ExpectOutOfResources(101);  // past the reservation and the budget
      EXPECT_EQ(900u, reservation.PeakChargedBytes());
    }
    EXPECT_EQ(700u, Charged()) << "the reservation still holds what it reserved";
    kept.emplace_back(250);
  }
  EXPECT_EQ(250u, Charged()) << "a picture that outlives its reservation stays charged";
  kept.clear();
  EXPECT_EQ(0u, Charged());
}

TEST_F(MemoryBudgetTest, ReservationsNestAndBelongToTheirThread) {
  MemoryReservation outer(300);
  {
    MemoryReservation inner(200);
    MemoryCharge c(200);
    EXPECT_EQ(200u, inner.PeakChargedBytes());
    EXPECT_EQ(0u, outer.PeakChargedBytes());
  }
  MemoryCharge c(100);
  EXPECT_EQ(100u, outer.PeakChargedBytes());
  // A nested reservation that does not fit beside its own thread's fails instead of waiting.
  auto nested = std::async(std::launch::async, [] {
    MemoryReservation mine(700);
    return test_support::ErrorOf<EOutOfResources>([] { MemoryReservation more(100); });
  });
  WithinSeconds(nested, "nested reservation");
  EXPECT_EQ("Systemressourcen erschöpft.", nested.get()) << "300 + 700 leave nothing for 100 more";
  // Another thread has no reservation: its charge goes to the budget beside this one's.
  auto other = std::async(std::launch::async, [] { MemoryCharge there(500); return MemoryChargedBytes(); });
  WithinSeconds(other, "charge on another thread");
  EXPECT_EQ(800u, other.get() - base_);
  EXPECT_EQ(100u, outer.PeakChargedBytes());
}

TEST_F(MemoryBudgetTest, AReservationLargerThanTheBudgetFailsAtOnce) {
  MemoryReservation holder(900);  // would make any waiting reservation wait
  auto attempt = std::async(std::launch::async,
                            [] { return test_support::ErrorOf<EOutOfResources>([] { MemoryReservation tooBig(1001); }); });
  WithinSeconds(attempt, "too large reservation");
  EXPECT_EQ("Systemressourcen erschöpft.", attempt.get());
}

TEST_F(MemoryBudgetTest, AReservationWaitsWhileOthersHoldTheBudgetAndWakesWhenTheyEnd) {
  std::atomic<bool> got{false};
  auto holder = std::make_unique<MemoryReservation>(600);
  auto waiter = std::async(std::launch::async, [&] {
    MemoryReservation second(600);
    got = true;
    return MemoryChargedBytes();
  });
  EXPECT_EQ(std::future_status::timeout, waiter.wait_for(200ms));
  EXPECT_FALSE(got) << "two reservations of 600 exceed the budget of 1000";
  holder.reset();
  WithinSeconds(waiter, "waiting reservation after the holder ended");
  EXPECT_EQ(600u, waiter.get() - base_);
  EXPECT_EQ(0u, Charged());
}

TEST_F(MemoryBudgetTest, ReleasingPicturesWakesAReservationThatNeededTheirMemory) {
  std::promise<void> released;
  auto holderDone = std::async(std::launch::async, [&] {
    MemoryReservation holder(300);
    auto pictures = std::make_unique<MemoryCharge>(600);  // 300 past the reservation
    released.get_future().wait();
    pictures.reset();  // the holder now holds 300: a reservation of 700 fits beside it
    std::this_thread::sleep_for(300ms);
    return MemoryChargedBytes();
  });
  while (Charged() < 600) std::this_thread::yield();
  auto waiter = std::async(std::launch::async, [] { MemoryReservation r(700); return MemoryChargedBytes(); });
  EXPECT_EQ(std::future_status::timeout, waiter.wait_for(200ms));
  released.set_value();
  WithinSeconds(waiter, "reservation after pictures were released");
  EXPECT_EQ(1000u, waiter.get() - base_);
  WithinSeconds(holderDone, "holder");
  holderDone.get();
}

TEST_F(MemoryBudgetTest, ManyThreadsNeverHoldMoreThanTheBudget) {
  constexpr int kThreads = 8;
  std::atomic<int> inside{0}, mostInside{0};
  std::atomic<uint64_t> mostCharged{0};
  std::vector<std::future<void>> workers;
  for (int i = 0; i < kThreads; ++i) {
    workers.push_back(std::async(std::launch::async, [&] {
      for (int round = 0; round < 20; ++round) {
        MemoryReservation r(400);
        MemoryCharge picture(350);
        const int now = ++inside;
        for (int seen = mostInside; now > seen && !mostInside.compare_exchange_weak(seen, now);) {
        }
        const uint64_t charged = MemoryChargedBytes();
        for (uint64_t seen = mostCharged; charged > seen && !mostCharged.compare_exchange_weak(seen, charged);) {
        }
        std::this_thread::sleep_for(1ms);
        --inside;
      }
    }));
  }
  for (auto& w : workers) WithinSeconds(w, "workers sharing the budget");
  for (auto& w : workers) w.get();
  EXPECT_EQ(2, mostInside.load()) << "400 + 400 fit a budget of 1000, a third does not";
  EXPECT_LE(mostCharged.load() - base_, 1000u);
  EXPECT_EQ(0u, Charged());
}

}  // namespace
