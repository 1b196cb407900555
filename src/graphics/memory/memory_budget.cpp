#include "graphics/memory/memory_budget.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "errors/errors.h"
#include "platform/physical_memory.h"

// What a reservation (or the budget itself, for charges outside any reservation) holds.
// While a reservation is open it holds the larger of what it reserved and what is charged
// to it; once closed, only what its pictures still hold.
struct MemoryAccount {
  uint64_t reserved = 0;
  uint64_t charged = 0;
  uint64_t peak = 0;
  bool open = false;

  uint64_t Holds() const { return open ? std::max(reserved, charged) : charged; }
};

namespace {

struct Budget {
  std::mutex mutex;
  std::condition_variable released;
  uint64_t limit = DefaultMemoryBudgetBytes();
  uint64_t used = 0;  // the sum of what every account holds
  int openReservations = 0;
  // Charges made outside any reservation.
  std::shared_ptr<MemoryAccount> direct = std::make_shared<MemoryAccount>();
};

// Never destroyed: pictures held in static objects give their memory back after the end of
// main, when a destroyed budget could no longer take it.
Budget& TheBudget() {
  static Budget* const budget = new Budget;
  return *budget;
}

thread_local std::shared_ptr<MemoryAccount> t_reservation;

}  // namespace

uint64_t DefaultMemoryBudgetBytes() {
  const uint64_t physical = platform::PhysicalMemoryBytes();
  return physical == 0 ? uint64_t(1) << 30 : physical / 4;
}

uint64_t MemoryBudgetBytes() {
  Budget& b = TheBudget();
  std::lock_guard lock(b.mutex);
  return b.limit;
}

void SetMemoryBudgetBytes(uint64_t bytes) {
  Budget& b = TheBudget();
  {
    std::lock_guard lock(b.mutex);
    b.limit = bytes;
  }
  b.released.notify_all();  // a larger budget may let waiting reservations go ahead
}

uint64_t MemoryChargedBytes() {
  Budget& b = TheBudget();
  std::lock_guard lock(b.mutex);
  return b.used;
}

MemoryReservation::MemoryReservation(uint64_t bytes) : account_(std::make_shared<MemoryAccount>()) {
  Budget& b = TheBudget();
  {
    std::unique_lock lock(b.mutex);
    if (bytes > b.limit) errors::ThrowOutOfResources();
    if (t_reservation) {
      // Nested: waiting could be for this thread's own reservation, which would never end.
      if (b.used > b.limit - bytes) errors::ThrowOutOfResources();
    } else {
      // Only open reservations are sure to give their memory back, so only they are waited for.
      b.released.wait(lock, [&] {
        return bytes > b.limit || b.openReservations == 0 || b.used <= b.limit - bytes;
      });
      if (bytes > b.limit) errors::ThrowOutOfResources();  // the budget was lowered meanwhile
    }
    account_->reserved = bytes;
    account_->open = true;
    b.used += bytes;
    ++b.openReservations;
  }
  previous_ = std::move(t_reservation);
  t_reservation = account_;
}

MemoryReservation::~MemoryReservation() {
  t_reservation = std::move(previous_);
  Budget& b = TheBudget();
  {
    std::lock_guard lock(b.mutex);
    const uint64_t before = account_->Holds();
    account_->open = false;
    b.used -= before - account_->Holds();
    --b.openReservations;
  }
  b.released.notify_all();
}

uint64_t MemoryReservation::Bytes() const {
  std::lock_guard lock(TheBudget().mutex);
  return account_->reserved;
}

uint64_t MemoryReservation::PeakChargedBytes() const {
  std::lock_guard lock(TheBudget().mutex);
  return account_->peak;
}

MemoryCharge::MemoryCharge(uint64_t bytes) {
  Budget& b = TheBudget();
  std::shared_ptr<MemoryAccount> account = t_reservation ? t_reservation : b.direct;
  {
    std::lock_guard lock(b.mutex);
    const uint64_t before = account->Holds();
    if (bytes > UINT64_MAX - account->charged) errors::ThrowOutOfResources();
    account->charged += bytes;
    const uint64_t more = account->Holds() - before;  // beyond what a reservation already holds
    if (more > 0 && (b.used > b.limit || more > b.limit - b.used)) {
      account->charged -= bytes;
      errors::ThrowOutOfResources();
    }
    b.used += more;
    account->peak = std::max(account->peak, account->charged);
  }
  account_ = std::move(account);
  bytes_ = bytes;
}

MemoryCharge::MemoryCharge(MemoryCharge&& other) noexcept
    : account_(std::move(other.account_)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryCharge& MemoryCharge::operator=(MemoryCharge&& other) noexcept {
  if (this != &other) {
    Release();
    account_ = std::move(other.account_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

MemoryCharge::~MemoryCharge() { Release(); }

void MemoryCharge::Release() noexcept {
  if (!account_) return;
  Budget& b = TheBudget();
  bool freed = false;
  {
    std::lock_guard lock(b.mutex);
    const uint64_t before = account_->Holds();
    account_->charged -= bytes_;
    const uint64_t less = before - account_->Holds();
    b.used -= less;
    freed = less > 0;
  }
  account_.reset();
  bytes_ = 0;
  if (freed) b.released.notify_all();
}
