/*
 * Hands work to the thread that built the object by queuing it on a receiver owned there. A
 * mutex-guarded closing flag stops new and already queued work alike.
 */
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
        // Checked again when it runs, so work queued before BeginClose is dropped too.
        if (!Closing()) work();
      },
      Qt::QueuedConnection);
}

void WindowThread::BeginClose() {
  std::scoped_lock lock(mutex_);
  closing_ = true;
}

bool WindowThread::Closing() const {
  std::scoped_lock lock(mutex_);
  return closing_;
}

} // namespace vexa
