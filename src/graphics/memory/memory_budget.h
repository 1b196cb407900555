#pragma once
// One budget of picture memory for the whole process.
//
// Every block of picture memory (the pixels of a bitmap, the bytes of a file a picture keeps,
// the large buffers of the JPEG codec) is charged to the budget before it is allocated, from
// the size its headers declare. A charge that would take the process past the budget fails
// with EOutOfResources "Systemressourcen erschöpft.", so a small file that declares a huge
// picture fails before it takes the memory, and several scenarios worked on at once can
// never together take more than the budget.
//
// A worker that knows what its piece of work will need (from the headers of its files)
// reserves that much first with a MemoryReservation: the reservation waits while other
// reservations hold the budget, and the pictures made on its thread are then charged to it.
// All functions are safe to call from any thread.

#include <cstdint>
#include <memory>

// The process budget in bytes; by default a quarter of the physical memory.
uint64_t MemoryBudgetBytes();
// Sets the budget (the batch command's --max-memory, at start-up). Memory already charged
// stays charged; a lower budget only refuses what is charged from then on.
void SetMemoryBudgetBytes(uint64_t bytes);
// A quarter of the physical memory (1 GiB when the system does not tell).
uint64_t DefaultMemoryBudgetBytes();
// What is charged now, reservations included.
uint64_t MemoryChargedBytes();

struct MemoryAccount;

// A claim on the budget made before a piece of work starts, for the thread that makes it.
// While it lives, pictures allocated on this thread are charged to it first; what goes
// beyond it is charged to the budget as usual (and fails when the budget is spent).
// Reservations nest: the innermost one is charged. It must end on the thread that made it.
class MemoryReservation {
 public:
  // Waits while other reservations hold so much of the budget that this one does not fit
  // beside them. Fails at once with EOutOfResources when bytes alone exceed the whole
  // budget. Memory charged outside any reservation is not waited for (nothing says when it
  // is given back); a reservation that fits the budget but not beside it goes ahead once no
  // other reservation is open. A reservation nested in one of the same thread never waits
  // (it would wait for its own thread): it fails at once when it does not fit.
  explicit MemoryReservation(uint64_t bytes);
  // Gives back what its pictures do not still hold, and wakes waiting reservations.
  ~MemoryReservation();
  MemoryReservation(const MemoryReservation&) = delete;
  MemoryReservation& operator=(const MemoryReservation&) = delete;

  uint64_t Bytes() const;
  // The most that was charged to it at any one time.
  uint64_t PeakChargedBytes() const;

 private:
  std::shared_ptr<MemoryAccount> account_;
  std::shared_ptr<MemoryAccount> previous_;  // the thread's reservation before this one
};

// Picture memory held: charged when made, given back when destroyed. Charged to the
// thread's reservation while one is open, otherwise to the budget directly.
class MemoryCharge {
 public:
  MemoryCharge() = default;
  // Charges bytes before the caller allocates them; EOutOfResources when they do not fit.
  explicit MemoryCharge(uint64_t bytes);
  MemoryCharge(MemoryCharge&& other) noexcept;
  MemoryCharge& operator=(MemoryCharge&& other) noexcept;
  MemoryCharge(const MemoryCharge&) = delete;
  MemoryCharge& operator=(const MemoryCharge&) = delete;
  ~MemoryCharge();

  uint64_t Bytes() const { return bytes_; }

 private:
  void Release() noexcept;
  std::shared_ptr<MemoryAccount> account_;
  uint64_t bytes_ = 0;
};
