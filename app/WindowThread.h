#pragma once
// Hand-over of work to the window thread: Post does it soon and never waits. After BeginClose
// every hand-over is dropped.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace vexa {

class WindowThread {
public:
  // Binds to the calling thread, which must be the one that runs the Qt event loop.
  WindowThread();
  ~WindowThread();

  bool IsWindowThread() const { return std::this_thread::get_id() == owner_; }
  void Post(std::function<void()> work);

  void BeginClose();
  bool Closing() const;

private:
  std::thread::id owner_;
  std::unique_ptr<QObject> receiver_;
  mutable std::mutex mutex_; // guards closing_
  bool closing_ = false;
};

} // namespace vexa
