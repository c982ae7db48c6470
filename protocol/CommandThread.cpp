#include "protocol/CommandThread.h"

namespace vexa {

CommandThread::CommandThread(CommandMailbox& mailbox, Procedures procedures, FollowUp followUp,
                             Waiting waiting)
    : mailbox_(mailbox), procedures_(std::move(procedures)), followUp_(std::move(followUp)),
      waitingListener_(std::move(waiting)),
      thread_(NamedThread("CommandThread", [this](std::stop_token stop) { Run(std::move(stop)); })) {
}

CommandThread::~CommandThread() { Stop(); }

void CommandThread::Request(Command command) {
  mailbox_.Store(std::move(command));
  Resume();
}

void CommandThread::Resume() {
  {
    std::scoped_lock hold(mutex_);
    requested_ = true;
  }
  resumed_.notify_all();
}

bool CommandThread::Idle() const {
  std::scoped_lock hold(mutex_);
  return waiting_ && !requested_;
}

void CommandThread::Stop() {
  thread_.request_stop();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// A request that comes while a command runs wakes the thread again once it has ended, so that a
// command stored after the mailbox was cleared is run, never left waiting.
void CommandThread::Run(std::stop_token stop) {
  stop_ = stop;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    waiting_ = true;
    if (waitingListener_) {
      lock.unlock();
      waitingListener_();
      lock.lock();
    }
    if (!resumed_.wait(lock, stop, [this] { return requested_; })) return;
    requested_ = false;
    waiting_ = false;
    lock.unlock();
    do {
      if (const std::optional<Command> command = mailbox_.Stored()) procedures_(*command);
      mailbox_.Clear();
    } while (!stop.stop_requested() && followUp_ && followUp_());
    lock.lock();
  }
}

} // namespace vexa
