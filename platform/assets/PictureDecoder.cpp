/*
 * Decodes PNG bytes on one background thread, in the order they were submitted. The queue holds
 * its jobs weakly, so letting go of a job that is still queued cancels it. A job's result comes
 * from the worker or, once a reset has dropped the job, from the thread that waits for it. The
 * decoder's mutex guards the queue, each job's own mutex its result and flags.
 */
#include "platform/assets/PictureDecoder.h"

#include "platform/core/RunContext.h"

namespace orv::platform {

bool DecodeJob::ready() const {
  std::lock_guard lock(mutex_);
  // True for a dropped job too: the worker will not reach it, and take() then decodes on the
  // calling thread.
  return ready_ || dropped_;
}

void DecodeJob::wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return ready_ || dropped_; });
  if (ready_) return;
  // Dropped by a reset before the worker reached it: the caller still needs the picture.
  lock.unlock();
  PngRows::Decoded d = PngRows::decode(*bytes_);
  lock.lock();
  result_ = std::move(d);
  ready_ = true;
}

PngRows::Decoded DecodeJob::take() {
  wait();
  std::lock_guard lock(mutex_);
  // Moves the result out, so only the first call gets it.
  return std::move(result_);
}

PictureDecoder& PictureDecoder::instance() {
  return RunContext::current().part<PictureDecoder>(RunPart::PictureDecoder);
}

PictureDecoder::~PictureDecoder() { reset(); }

DecodeJobPtr PictureDecoder::submit(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
  auto job = std::make_shared<DecodeJob>(std::move(bytes));
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({job, generation_});
    // Also true after reset() has joined the thread, so the next submit starts a new one.
    if (!worker_.joinable()) {
      stop_ = false;
      worker_ = std::thread([this] { work(); });
    }
  }
  wake_.notify_one();
  return job;
}

void PictureDecoder::reset() {
  std::deque<Queued> dropped;
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    stop_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  // Joined with the mutex released, because the worker needs it to see stop_; a decode under way
  // finishes first.
  if (worker_.joinable()) worker_.join();
  // Whoever still holds one of these decodes it when it asks for it.
  for (auto& q : dropped)
    if (auto job = q.job.lock()) {
      std::lock_guard lock(job->mutex_);
      job->dropped_ = true;
      job->done_.notify_all();
    }
}

void PictureDecoder::work() {
  for (;;) {
    DecodeJobPtr job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Queued q = std::move(queue_.front());
      queue_.pop_front();
      if (q.generation != generation_) continue;
      job = q.job.lock();
    }
    if (!job) continue;  // its owner let go of it before it came up
    PngRows::Decoded d = PngRows::decode(*job->bytes_);
    std::lock_guard lock(job->mutex_);
    job->result_ = std::move(d);
    job->ready_ = true;
    job->done_.notify_all();
  }
}

}  // namespace orv::platform
