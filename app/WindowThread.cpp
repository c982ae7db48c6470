#include "app/WindowThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace vexa {

WindowThread::WindowThread()
    : owner_(std::this_thread::get_id()), receiver_(std::make_unique<QObject>()) {}

WindowThread::~WindowThread() { BeginClose(); }

void WindowThread::Post(std::function<void()> work) {
  if (Closing()) return;
  QMetaObject::invokeMethod(
      receiver_.get(),
      [this, work = std::move(work)] {
        if (!Closing()) work();
      },
      Qt::QueuedConnection);
}

bool WindowThread::InvokeAndWait(const std::function<void()>& work) {
  if (IsWindowThread()) {
    if (Closing()) return false;
    work();
    return true;
  }
  // The call's state is shared with the queued lambda, which may run after a closing
  // waiter has given up and returned.
  struct CallState {
    bool started = false;
    bool finished = false;
    bool abandoned = false;
  };
  auto call = std::make_shared<CallState>();
  {
    std::scoped_lock lock(mutex_);
    if (closing_) return false;
  }
  QMetaObject::invokeMethod(
      receiver_.get(),
      [this, call, &work] {
        {
          std::scoped_lock lock(mutex_);
          if (closing_ || call->abandoned) {
            call->finished = true;
            done_.notify_all();
            return;
          }
          call->started = true;
        }
        work();
        std::scoped_lock lock(mutex_);
        call->finished = true;
        done_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(mutex_);
  // Once the work has started it refers to this frame, so it is always awaited to its end.
  done_.wait(lock, [&] { return call->finished || (closing_ && !call->started); });
  if (!call->finished) call->abandoned = true;
  return call->finished && call->started;
}

void WindowThread::BeginClose() {
  std::scoped_lock lock(mutex_);
  closing_ = true;
  done_.notify_all();
}

bool WindowThread::Closing() const {
  std::scoped_lock lock(mutex_);
  return closing_;
}

} // namespace vexa
