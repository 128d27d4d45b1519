#pragma once
// Mutexes that clang's thread-safety analysis knows (-Wthread-safety in the
// clang builds): fields name the mutex that guards them with ZT_GUARDED_BY,
// functions the one they need held with ZT_REQUIRES, and a read or write
// outside the lock fails the build. Other compilers see plain mutexes.

#include <mutex>

#if defined(__clang__)
#define ZT_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZT_THREAD_ANNOTATION(x)
#endif

#define ZT_CAPABILITY(name) ZT_THREAD_ANNOTATION(capability(name))
#define ZT_SCOPED_CAPABILITY ZT_THREAD_ANNOTATION(scoped_lockable)
#define ZT_GUARDED_BY(m) ZT_THREAD_ANNOTATION(guarded_by(m))
#define ZT_REQUIRES(...) ZT_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ZT_ACQUIRE(...) ZT_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ZT_RELEASE(...) ZT_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ZT_TRY_ACQUIRE(...) ZT_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define ZT_EXCLUDES(...) ZT_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ZT_NO_THREAD_SAFETY_ANALYSIS ZT_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace zt::engine {

class ZT_CAPABILITY("mutex") TMutex {
 public:
  void lock() ZT_ACQUIRE() { mutex_.lock(); }
  void unlock() ZT_RELEASE() { mutex_.unlock(); }
  // For a condition variable's wait, which unlocks and locks again inside.
  std::mutex& native() { return mutex_; }

 private:
  std::mutex mutex_;
};

// Re-entrant: the thread that holds it may take it again.
class ZT_CAPABILITY("mutex") TRecursiveMutex {
 public:
  void lock() ZT_ACQUIRE() { mutex_.lock(); }
  void unlock() ZT_RELEASE() { mutex_.unlock(); }
  // Takes it when it is free (or already this thread's); never waits.
  bool try_lock() ZT_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a mutex for a scope.
template <class Mutex>
class ZT_SCOPED_CAPABILITY TLockGuard {
 public:
  explicit TLockGuard(Mutex& mutex) ZT_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~TLockGuard() ZT_RELEASE() { mutex_.unlock(); }
  TLockGuard(const TLockGuard&) = delete;
  TLockGuard& operator=(const TLockGuard&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace zt::engine
