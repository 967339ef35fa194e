/*
 * Runs UploadRun against test converters whose targets store every byte written per file and whose
 * observer logs each event as a line, so each test compares logs and byte streams with what is
 * expected. Plan writes numbered pattern files to a temporary directory, converters are added to a
 * run, and the run is started and waited for. Clearing the shared atomic flag handed to UploadRun
 * during a run stops it. A last test checks RefusedFiles on a present, a missing and a directory
 * path.
 */
#include "upload_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "expected_stream.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One converter's side of a run: what its targets received and what its observer was told.
struct Converter : ConverterObserver {
  // Each file's target: opened unless the file's index is in unopenable; on_write sees the
  // index of each of its writes (from 0: three header sections, then the data blocks).
  struct Target : UploadTarget {
    Target(Converter& converter, size_t file) : converter(converter), file(file) {}
    // Fails only for files in unopenable, reporting the driver call and status that the "device
    // setup failed" log line shows.
    bool Open(std::vector<DeviceError>& reported) override {
      if (!converter.unopenable.count(file)) return true;
      reported.push_back({"Open_USB_Device_By_Serial_Number", FT_DEVICE_NOT_OPENED, {}});
      return false;
    }
    // on_write runs before the bytes are stored, with this target's own write count, so a hook can
    // stop or end the run at a chosen write.
    WriteResult Write(const uint8_t* bytes, uint32_t count) override {
      if (converter.on_write) converter.on_write(writes++);
      converter.streams[file].insert(converter.streams[file].end(), bytes, bytes + count);
      return {count, FT_OK};
    }
    void PrepareTrailer() override {}
    void Close() override {}
    Converter& converter;
    size_t file;
    size_t writes = 0;
  };

  // The maker is called once for each file the run starts; the index equal to throwing makes it
  // throw, which the run reports through FileThrew.
  TargetMaker Targets() {
    return [this](size_t file) -> std::unique_ptr<UploadTarget> {
      if (file == throwing) throw std::runtime_error("out of handles");
      return std::make_unique<Target>(*this, file);
    };
  }

  void FileStarting(size_t file) override { log.push_back("file " + std::to_string(file)); }
  void FileRefused(size_t file) override { log.push_back("refused " + std::to_string(file)); }
  void FileThrew(size_t file, const std::exception& error) override {
    log.push_back("threw " + std::to_string(file) + ": " + error.what());
  }
  void ConverterEnded() override { log.push_back("end"); }
  void Started(uint32_t) override {}
  void Progress(uint32_t) override {}
  void Warning(const TransferWarning& warning) override { log.push_back(std::string("warning ") + warning.close_error.what()); }
  void Ended(const TransferEnd& end) override {
    // Indexed by the result's integer value, so these texts must follow the order of the result
    // enumerators.
    static const char* const kResults[] = {"not started", "completed", "stopped", "device setup failed",
                                           "too large", "write failed", "stalled", "changed", "file failed"};
    std::string line = kResults[static_cast<int>(end.result)];
    for (const DeviceError& error : end.device_errors) line += " (" + error.Text() + ")";
    log.push_back(line);
  }

  std::set<size_t> unopenable;
  // SIZE_MAX matches no file index, so by default no maker throws.
  size_t throwing = SIZE_MAX;
  std::function<void(size_t)> on_write;
  // A file gets an entry only once a write reaches it, so a converter whose opens all failed has
  // none.
  std::map<size_t, Bytes> streams;
  std::vector<std::string> log;
};

class UploadRunTest : public ::testing::Test {
 protected:
  // Each file's data uses a pattern seeded by its 1-based number and is kept in data in plan
  // order; with i = 9 the name would be track010, so names stay at seven characters only up to
  // nine files.
  UploadPlan Plan(size_t files, size_t size = 1000) {
    UploadPlan plan;
    for (size_t i = 0; i < files; ++i) {
      const std::string name = "track0" + std::to_string(i + 1);
      data.push_back(expected::Pattern(size, static_cast<uint32_t>(i + 1)));
      plan.files.push_back(dir.Write(name + ".mp3", data.back()));
      plan.names.push_back(std::u16string(name.begin(), name.end()) + u".mp3");
    }
    return plan;
  }
  // The end callback must run exactly once, however many converters were added.
  void Run(const UploadPlan& plan, std::vector<Converter*> converters) {
    active = true;
    UploadRun run(plan, active);
    for (Converter* converter : converters) run.Add(converter->Targets(), *converter);
    int ended = 0;
    run.Start([&ended] { ++ended; });
    run.Wait();
    EXPECT_EQ(ended, 1);
  }

  TempDir dir;
  std::vector<Bytes> data;
  std::atomic<bool> active{false};
};

// The rules of one converter's run of three files.
TEST_F(UploadRunTest, WhichFilesAConverterSends) {
  struct Case {
    const char* what;
    bool keep_going;
    std::set<size_t> unopenable;
    std::vector<bool> refused;
    size_t throwing;
    bool close_in_first;
    std::vector<std::string> log;
  };
  const std::string failed = "device setup failed (Open_USB_Device_By_Serial_Number - Device Not Opened...)";
  const Case cases[] = {
      {"all sent", false, {}, {}, SIZE_MAX, false,
       {"file 0", "completed", "file 1", "completed", "file 2", "completed", "end"}},
      {"a failing file ends the run", false, {1}, {}, SIZE_MAX, false,
       {"file 0", "completed", "file 1", failed, "end"}},
      {"with keep_going the others are sent", true, {0, 1}, {}, SIZE_MAX, false,
       {"file 0", failed, "file 1", failed, "file 2", "completed", "end"}},
      {"a refused file is skipped with keep_going", true, {}, {false, true, false}, SIZE_MAX, false,
       {"file 0", "completed", "refused 1", "file 2", "completed", "end"}},
      {"what escapes a transfer ends the run", true, {}, {}, 1, false,
       {"file 0", "completed", "file 1", "threw 1: out of handles", "end"}},
      {"a close lets the file being sent end, and no other", false, {}, {}, SIZE_MAX, true,
       {"file 0", "completed", "end"}},
  };
  // data grows with each Plan call, but data[file] still matches because every call appends the
  // same patterns at the same size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UploadPlan plan = Plan(3);
    plan.keep_going = c.keep_going;
    plan.refused = c.refused;
    Converter converter;
    converter.unopenable = c.unopenable;
    converter.throwing = c.throwing;
    active = true;
    UploadRun run(plan, active);
    run.Add(converter.Targets(), converter);
    // Ending after the current file on every write, from file 0's first header write on, lets file
    // 0 complete and starts no later file.
    if (c.close_in_first) converter.on_write = [&run](size_t) { run.EndAfterCurrentFile(); };
    run.Start();
    run.Wait();
    EXPECT_EQ(converter.log, c.log);
    for (const auto& [file, stream] : converter.streams) {
      // The device's name field is the name padded to eight characters, here seven plus one space.
      const std::string name = "track0" + std::to_string(file + 1) + " ";
      EXPECT_EQ(stream, expected::Stream(name, data[file])) << file;
    }
  }
}

// Three converters at once; the second cannot be opened: the others get every file.
TEST_F(UploadRunTest, OneConvertersFaultLeavesTheOthersAlone) {
  const UploadPlan plan = Plan(2, 100000);
  Converter a, b, c;
  // Both of b's files fail to open, while a and c run alongside it.
  b.unopenable = {0, 1};
  Run(plan, {&a, &b, &c});
  for (Converter* sent : {&a, &c}) {
    EXPECT_EQ(sent->log, (std::vector<std::string>{"file 0", "completed", "file 1", "completed", "end"}));
    EXPECT_EQ(sent->streams[0], expected::Stream("track01 ", data[0]));
    EXPECT_EQ(sent->streams[1], expected::Stream("track02 ", data[1]));
  }
  EXPECT_EQ(b.log, (std::vector<std::string>{
                       "file 0", "device setup failed (Open_USB_Device_By_Serial_Number - Device Not Opened...)",
                       "end"}));
  EXPECT_TRUE(b.streams.empty());
}

// A stop while every converter is in its first file's data: each ends that file after the
// block being written with its closing zero bytes, and sends no further file.
TEST_F(UploadRunTest, StopEndsEveryConverterAfterItsBlock) {
  const UploadPlan plan = Plan(2, 100000);
  Converter converters[3];
  std::mutex mutex;
  std::condition_variable changed;
  int in_data = 0;
  for (Converter& converter : converters) {
    // Write 3 is the first data block, after the three header sections. The third converter to
    // reach it clears active, and each waits (at most 60 s) until all three are there, so every
    // converter sees the stop inside file 0's data.
    converter.on_write = [&](size_t write) {
      if (write != 3) return;  // the first data block
      std::unique_lock lock(mutex);
      if (++in_data == 3) active = false;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(60), [&] { return in_data == 3; });
    };
  }
  Run(plan, {&converters[0], &converters[1], &converters[2]});
  const Bytes stream = expected::Stream("track01 ", data[0]);
  // The header is what is left of the full stream after the data and the trailer; the stopped
  // stream is that header, one block and kTrailer zero bytes.
  const size_t header = stream.size() - data[0].size() - expected::kTrailer;
  Bytes cut(stream.begin(), stream.begin() + header + expected::kBlock);
  cut.insert(cut.end(), expected::kTrailer, 0);
  for (Converter& converter : converters) {
    EXPECT_EQ(converter.log, (std::vector<std::string>{"file 0", "stopped", "end"}));
    EXPECT_EQ(converter.streams[0], cut);
  }
}

TEST(RefusedFilesTest, SaysWhichCannotBeSentAndWhy) {
  TempDir dir;
  // An existing file, a missing path, and the temporary directory itself.
  const std::vector<std::filesystem::path> files{dir.Write("a.mp3", {1, 2}), dir.path() / "missing.mp3", dir.path()};
  const std::vector<RefusedFile> refused = RefusedFiles(files);
  ASSERT_EQ(refused.size(), 2u);
  // Only refused paths are listed, each with its index in the input, so the readable a.mp3 at
  // index 0 is absent.
  EXPECT_EQ(refused[0].index, 1u);
  EXPECT_EQ(refused[0].error->kind(), FileErrorKind::NotFound);
  EXPECT_EQ(refused[1].index, 2u);
  EXPECT_TRUE(refused[1].error.has_value());
}

}  // namespace
