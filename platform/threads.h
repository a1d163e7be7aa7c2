// Worker threads and the one critical section.
//
// The program runs on its main thread; a few short-lived workers connect
// sockets. Each worker has a 1 MB stack, ends by returning from its
// function and is never joined. The workers and the main thread share one
// table under a critical section; every other hand-over is a flag that the
// main thread polls each frame.
#pragma once
#include <mutex>

// Stack size of every worker thread, bytes.
constexpr int WORKER_STACK_BYTES = 1 << 20;

// The function a worker runs; the thread ends when it returns.
using WorkerFunction = void (*)(void* argument);

// Starts a detached worker with a 1 MB stack running function(argument).
// Returns 1, or 0 when the thread could not be created (nothing runs then).
int StartWorkerThread(WorkerFunction function, void* argument);

// A lock that the thread holding it may enter again; each enter needs one
// leave.
struct CriticalSection {
  std::recursive_mutex mutex;
};

// Waits until no other thread holds the section, then holds it.
void EnterCriticalSection(CriticalSection* section);

// Gives up one hold of the section taken by this thread.
void LeaveCriticalSection(CriticalSection* section);
