#pragma once
// Hand-over of work to the window thread: Post (do it soon, do not wait) and Invoke (do it and
// wait for the result, for boxes and dialogs). After BeginClose every hand-over is dropped and
// every waiting Invoke returns its fallback at once, so no worker can hang on a closing window.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
  // Runs work on the window thread and waits for it; on the window thread it runs at once.
  // Returns false when the hand-over was dropped (closing) and work did not run.
  bool InvokeAndWait(const std::function<void()>& work);
  template <typename T>
  T Invoke(const std::function<T()>& work, T fallback) {
    std::optional<T> result;
    InvokeAndWait([&] { result = work(); });
    return result ? *result : fallback;
  }

  void BeginClose();
  bool Closing() const;

private:
  struct Call;
  std::thread::id owner_;
  std::unique_ptr<QObject> receiver_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool closing_ = false;
};

} // namespace vexa
