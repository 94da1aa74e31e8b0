#pragma once
// One worker thread that decodes PNG files into memory while frames go on, so that a load does
// not stall the frame that shows its spinner. It only decodes: the game, the display tree and GL
// stay on the main thread, which takes each result from its job (under the job's lock). A job
// whose owner let go of it is skipped or its result dropped, and reset() drops every job of an
// earlier generation (a run's reset) and joins the worker; the worker starts again on demand.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/assets/PngRows.h"

namespace orv::platform {

class DecodeJob {
 public:
  explicit DecodeJob(std::shared_ptr<const std::vector<std::uint8_t>> bytes) : bytes_(std::move(bytes)) {}
  bool ready() const;
  // Blocks until the worker is done with it (or dropped it: then it is decoded here).
  void wait();
  // The result, taken once after ready() or wait().
  PngRows::Decoded take();
  const std::shared_ptr<const std::vector<std::uint8_t>>& bytes() const { return bytes_; }

 private:
  friend class PictureDecoder;
  const std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool ready_ = false, dropped_ = false;
  PngRows::Decoded result_;
};
using DecodeJobPtr = std::shared_ptr<DecodeJob>;

class PictureDecoder {
 public:
  static PictureDecoder& instance();
  ~PictureDecoder();
  // Queues the bytes of a PNG file; the caller holds the job, the queue only a weak reference.
  DecodeJobPtr submit(std::shared_ptr<const std::vector<std::uint8_t>> bytes);
  // Drops the jobs not started, lets the one in hand finish unseen and joins the worker.
  void reset();

 private:
  struct Queued {
    std::weak_ptr<DecodeJob> job;
    std::uint64_t generation;
  };
  void work();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Queued> queue_;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace orv::platform
