/*
 * Checks the start of detached worker threads and the critical section against real threads.
 * Workers cannot be joined, so they report through atomic values that the test polls with WaitFor.
 * Whatever a worker touches has static storage, because it may still be running when a test ends
 * early.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Polls the flag for up to five seconds, as the main thread polls the
// hand-over flags of the workers each frame.
bool WaitFor(const std::atomic<int>& flag, int value) {
  for (int i = 0; i < 5000; ++i) {
    if (flag.load() == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return flag.load() == value;
}

// The plain fields are written before done is stored and read after done is seen as 1; that order
// is what makes them visible to the test without a lock.
struct WorkerReport {
  std::atomic<int> done{0};
  size_t stackBytes = 0;
  int detachState = -1;
  int argument = 0;
};

void Inspect(void* raw) {
  WorkerReport* report = static_cast<WorkerReport*>(raw);
  pthread_attr_t attr;
  // Reads the attributes of the running thread itself, so the test sees what the worker really
  // got.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &report->stackBytes);
    pthread_attr_getdetachstate(&attr, &report->detachState);
    pthread_attr_destroy(&attr);
  }
  report->argument = 42;
  report->done.store(1);
}

CriticalSection Lock;

// Step 1 is set before the section is entered and step 2 inside it, so a value that stays at 1
// means the worker is waiting.
void TakeLock(void* raw) {
  std::atomic<int>* step = static_cast<std::atomic<int>*>(raw);
  step->store(1);
  EnterCriticalSection(&Lock);
  step->store(2);
  LeaveCriticalSection(&Lock);
}

}  // namespace

TEST(Threads, WorkerRunsDetachedWithAOneMegabyteStack) {
  static WorkerReport report;  // outlives the worker, which is never joined
  ASSERT_EQ(StartWorkerThread(Inspect, &report), 1);
  ASSERT_TRUE(WaitFor(report.done, 1));
  EXPECT_EQ(report.argument, 42);
  EXPECT_GE(report.stackBytes, static_cast<size_t>(WORKER_STACK_BYTES));
  // The upper bound catches a worker started with the system's default stack, which is often 8 MB
  // on Linux.
  EXPECT_LT(report.stackBytes, static_cast<size_t>(2 * WORKER_STACK_BYTES));
  EXPECT_EQ(report.detachState, PTHREAD_CREATE_DETACHED);
  EXPECT_EQ(StartWorkerThread(nullptr, nullptr), 0);
}

TEST(Threads, CriticalSectionIsReEnteredByItsHolderAndBlocksOthers) {
  static std::atomic<int> step{0};
  EnterCriticalSection(&Lock);
  EnterCriticalSection(&Lock);  // the holder enters again without waiting
  ASSERT_EQ(StartWorkerThread(TakeLock, &step), 1);
  ASSERT_TRUE(WaitFor(step, 1));
  // Gives the worker time to get through wrongly before the step is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(step.load(), 1) << "the worker waits while the section is held";
  LeaveCriticalSection(&Lock);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(step.load(), 1) << "one hold is still left";
  LeaveCriticalSection(&Lock);
  EXPECT_TRUE(WaitFor(step, 2));
}
