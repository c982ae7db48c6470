#pragma once
// CommandMailbox: the command thread's one request. A command stored replaces the one stored
// before; it stays while its procedure runs (a running live view ends when another command is
// stored) and is cleared when the procedure ends, so a command stored meanwhile is dropped.
// Every call holds the mailbox's lock; what leaves it is a copy.
#include <mutex>
#include <optional>

#include "protocol/Commands.h"

namespace vexa {

class CommandMailbox {
public:
  void Store(Command command) {
    std::scoped_lock hold(lock_);
    stored_ = std::move(command);
  }
  // Stores command only when none is stored (the live-view keeper never replaces another).
  void StoreIfEmpty(Command command) {
    std::scoped_lock hold(lock_);
    if (!stored_) stored_ = std::move(command);
  }
  // Replaces a stored command of type From with command.
  template <typename From>
  void Replace(Command command) {
    std::scoped_lock hold(lock_);
    if (stored_ && std::holds_alternative<From>(*stored_)) stored_ = std::move(command);
  }
  std::optional<Command> Stored() const {
    std::scoped_lock hold(lock_);
    return stored_;
  }
  template <typename T>
  bool Holds() const {
    std::scoped_lock hold(lock_);
    return stored_ && std::holds_alternative<T>(*stored_);
  }
  bool Empty() const {
    std::scoped_lock hold(lock_);
    return !stored_;
  }
  void Clear() {
    std::scoped_lock hold(lock_);
    stored_.reset();
  }

private:
  mutable std::mutex lock_; // guards stored_
  std::optional<Command> stored_;
};

} // namespace vexa
