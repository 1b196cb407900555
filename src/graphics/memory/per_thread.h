#pragma once
// One object of a type for each thread, made at the thread's first call and destroyed when the
// thread ends: what a function-local thread_local object is, also where thread-local storage is
// emulated. There (mingw-w64 on Windows) the storage of a thread_local object may be freed
// before its destructor runs at thread exit, which then works on freed memory; the object is
// kept under a thread key instead, whose destructor is handed the object itself.
//
// Each use names a type of its own: one object per type and thread.

#ifdef _WIN32
#include <pthread.h>
#endif

namespace per_thread {

template <class T>
T& OfThisThread() {
#ifdef _WIN32
  static const pthread_key_t key = [] {
    pthread_key_t made;
    pthread_key_create(&made, [](void* object) { delete static_cast<T*>(object); });
    return made;
  }();
  auto* object = static_cast<T*>(pthread_getspecific(key));
  if (object == nullptr) {
    object = new T();
    pthread_setspecific(key, object);
  }
  return *object;
#else
  thread_local T object;
  return object;
#endif
}

}  // namespace per_thread
