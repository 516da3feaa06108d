// The recording event source: the live source, with every clock reading the
// game sees, every snapshot, every Escape query and every message the loop
// takes written into a demo (--record).
#include <cstdio>
#include <memory>

#include "platform/files/demo.h"
#include "platform/run/event_source.h"
#include "platform/run/run.h"
#include "platform/run/run_state.h"
#include "platform/settings/options.h"

namespace platform {
namespace {

class RecordingSource final : public LiveSource {
 public:
  bool create(const std::string& file) {
    file_ = file;
    std::string error;
    if (!writer_.create(file, error)) {
      std::fprintf(stderr, "tidemarrow: %s: cannot write the demo: %s\n", file.c_str(),
                   error.c_str());
      return false;
    }
    return true;
  }

  // The header goes out once the backend runs: the seed is the clock's first
  // reading unless --seed gave one, and the game is told to use it.
  bool start(const Options& options) override {
    seen_clock_ = live_clock();
    if (!run_state().seed) use_seed(seen_clock_);
    demo::Header header;
    header.game_version = demo::game_version();
    header.data_checksum = demo::data_checksum(".");
    header.seed = *run_state().seed;
    header.flags = options.headless ? demo::kRecordedHeadless : 0;
    if (!writer_.write_header(header)) {
      std::fprintf(stderr, "tidemarrow: %s: cannot write the demo\n", file_.c_str());
      return false;
    }
    return true;
  }

  // The game clock (trace, --max-ms, screenshots, script) is the last reading
  // the game saw, so that the replay agrees whatever the backend's clock
  // does meanwhile.
  uint32_t clock_now() override { return seen_clock_; }
  // Every read goes into the demo.
  bool reads_may_be_skipped() const override { return false; }

  void high_scores(int32_t* table, int count) override { writer_.high_scores(table, count); }
  void stopping_in_wait() override { writer_.stopped_in_wait(); }
  // From here the run goes on live, and no file is left behind.
  void abandon_recording() override { run::switch_events(std::make_unique<LiveSource>()); }
  bool finish(std::string& error) override { return writer_.finish(error); }

 protected:
  uint32_t take_reading() override {
    const uint32_t reading = live_clock();
    writer_.clock(reading);
    seen_clock_ = reading;
    return reading;
  }
  void took_keys(const uint8_t state[256]) override { writer_.keys(state); }
  void took_escape(bool down) override { writer_.escape(down); }
  void took_message(Message message) override { writer_.message(static_cast<uint8_t>(message)); }

 private:
  std::string file_;
  demo::Writer writer_;
  uint32_t seen_clock_ = 0;
};

}  // namespace

std::unique_ptr<EventSource> make_recording_source(const std::string& file) {
  auto source = std::make_unique<RecordingSource>();
  if (!source->create(file)) return nullptr;
  return source;
}

}  // namespace platform
