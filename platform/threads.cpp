/*
 * Starts detached pthreads that run a plain function, and wraps the mutex calls of the critical
 * section. The function and its argument travel to the new thread in a heap block, since the
 * starter's stack frame may be gone before the thread runs.
 */
#include "platform/threads.h"

#include <pthread.h>

#include <new>

namespace {

struct WorkerStart {
  WorkerFunction function;
  void* argument;
};

void* RunWorker(void* raw) {
  WorkerStart start = *static_cast<WorkerStart*>(raw);
  // The new thread owns the block and frees it before the function runs.
  delete static_cast<WorkerStart*>(raw);
  start.function(start.argument);
  return nullptr;
}

}  // namespace

int StartWorkerThread(WorkerFunction function, void* argument) {
  if (!function) return 0;
  WorkerStart* start = new (std::nothrow) WorkerStart{function, argument};
  if (!start) return 0;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete start;
    return 0;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  int ok = pthread_attr_setstacksize(&attr, WORKER_STACK_BYTES) == 0;
  pthread_t thread;
  if (ok) ok = pthread_create(&thread, &attr, RunWorker, start) == 0;
  pthread_attr_destroy(&attr);
  if (!ok) {
    // No thread took the block over, so it is freed here.
    delete start;
    return 0;
  }
  return 1;
}

void EnterCriticalSection(CriticalSection* section) { section->mutex.lock(); }

void LeaveCriticalSection(CriticalSection* section) { section->mutex.unlock(); }
