// A run's report through the lines a child process writes and its parent reads.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_records.h"

namespace {

// Writes down every call as text.
class Transcript : public RunReport {
 public:
  void FileStarted(size_t file, uint64_t total) override { Add("started", file, std::to_string(total)); }
  void Progress(size_t file, uint64_t sent) override { Add("progress", file, std::to_string(sent)); }
  void Error(size_t file, const std::string& text, FT_STATUS status) override {
    Add("error", file, std::to_string(status) + " " + text);
  }
  void Warning(size_t file, const std::string& text) override { Add("warning", file, text); }
  // Diagnostics take no file index, so the transcript records 0 in that place and keeps every line
  // the same shape.
  void Diagnostic(const std::string& line) override { Add("diagnostic", 0, line); }
  // All five outcome fields are joined into the text, so two transcripts match only when every
  // field, seconds included, came through equal.
  void FileEnded(size_t file, const FileOutcome& o) override {
    Add("ended", file,
        std::to_string(o.attempted) + " " + std::to_string(o.status) + " " + std::to_string(o.sent) + " " +
            std::to_string(o.total) + " " + std::to_string(o.seconds));
  }

  std::vector<std::string> calls;

 private:
  void Add(const char* what, size_t file, const std::string& rest) {
    calls.push_back(std::string(what) + " " + std::to_string(file) + " " + rest);
  }
};

// The texts hold a line break, a tab, a backslash and an escape byte, and the last call has total
// 0, so the encoding must carry each of them intact.
void Script(RunReport& report) {
  report.FileStarted(0, 4012345);
  report.Progress(0, 32768);
  report.Error(1, "FT_Write - General IO Error...\nThe file was not sent completely\t(tab) \\n", FT_IO_ERROR);
  report.Warning(2, "closing it afterwards failed: \x1b[2J");
  report.Diagnostic("FT_OpenEx: libftdi: unable to claim usb device (-6)");
  report.FileEnded(1, FileOutcome{true, 3, 33768, 98304, 1.25});
  report.FileStarted(7, 0);
}

TEST(RunRecords, EveryCallArrivesAsItWasMade) {
  Transcript direct;
  Script(direct);
  std::string lines;
  // The writer's lines are concatenated into one string, which the reader then receives as a raw
  // byte stream.
  RecordWriter writer([&](const std::string& line) { lines += line; });
  Script(writer);
  // In pieces of every size, as a pipe may hand them over.
  for (size_t piece : {size_t{1}, size_t{7}, lines.size()}) {
    SCOPED_TRACE(piece);
    Transcript read;
    RecordReader reader(read);
    for (size_t at = 0; at < lines.size(); at += piece) {
      // The last piece may be shorter: with piece 7 the final feed gets lines.size() modulo 7
      // bytes, or 7 when it divides evenly.
      reader.Feed(lines.data() + at, std::min(piece, lines.size() - at));
    }
    EXPECT_EQ(read.calls, direct.calls);
  }
  // One record a line, whatever the texts hold.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 7);
}

TEST(RunRecords, ALineThatCannotBeReadIsDropped) {
  Transcript read;
  RecordReader reader(read);
  // The first line lacks its value, the second names no known kind and the third is empty, so only
  // the fourth yields a call.
  const std::string lines = "progress\t0\nnonsense\t1\t2\n\nprogress\t0\t5\n";
  reader.Feed(lines.data(), lines.size());
  EXPECT_EQ(read.calls, std::vector<std::string>{"progress 0 5"});
}

}  // namespace
