/*
 * Carries a run's report across a pipe as text lines. RecordWriter turns each call into a kind
 * word followed by tab-separated fields, ending in a newline. RecordReader splits the incoming
 * bytes into lines, splits each line on tabs and makes the matching call. Text fields have
 * backslash, newline and tab escaped, so they cannot break a line or a field; numbers are written
 * in decimal.
 */
#include "run_records.h"

#include <cstdlib>
#include <vector>

namespace {

// Text fields keep their tabs and line breaks escaped.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end is kept as it is. After a backslash, any character other
    // than n or t stands for itself, so a doubled backslash gives one.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    // For example, "a\tb\t" gives "a", "b" and "": a trailing tab yields an empty last field.
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// A field with no leading digits reads as 0, with no error.
uint64_t Number(const std::string& field) { return std::strtoull(field.c_str(), nullptr, 10); }

std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
  return line + "\n";
}

}  // namespace

RecordWriter::RecordWriter(std::function<void(const std::string&)> send) : send_(std::move(send)) {}

void RecordWriter::FileStarted(size_t file, uint64_t total) {
  send_(Line({"started", std::to_string(file), std::to_string(total)}));
}

void RecordWriter::Progress(size_t file, uint64_t sent) {
  send_(Line({"progress", std::to_string(file), std::to_string(sent)}));
}

void RecordWriter::Error(size_t file, const std::string& text, FT_STATUS status) {
  send_(Line({"error", std::to_string(file), std::to_string(status), Escaped(text)}));
}

void RecordWriter::Warning(size_t file, const std::string& text) {
  send_(Line({"warning", std::to_string(file), Escaped(text)}));
}

void RecordWriter::Diagnostic(const std::string& line) { send_(Line({"diagnostic", Escaped(line)})); }

// The ended line has seven fields: kind, file, attempted as 1 or 0, status, sent, total, and the
// seconds as whole microseconds. For example, 1.25 seconds becomes 1250000; any fraction of a
// microsecond is dropped.
void RecordWriter::FileEnded(size_t file, const FileOutcome& outcome) {
  // Seconds in microseconds, so that no locale comes into it.
  send_(Line({"ended", std::to_string(file), outcome.attempted ? "1" : "0", std::to_string(outcome.status),
              std::to_string(outcome.sent), std::to_string(outcome.total),
              std::to_string(static_cast<uint64_t>(outcome.seconds * 1e6))}));
}

RecordReader::RecordReader(RunReport& report) : report_(report) {}

void RecordReader::Feed(const char* data, size_t size) {
  pending_.append(data, size);
  size_t start = 0;
  // Each complete line is dispatched, and the tail after the last newline waits in pending_ for
  // the next piece.
  for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
    Dispatch(pending_.substr(start, end - start));
  }
  pending_.erase(0, start);
}

void RecordReader::Dispatch(const std::string& line) {
  const std::vector<std::string> f = Fields(line);
  // Fields always returns at least one field, so f[0] exists even for an empty line.
  const std::string& kind = f[0];
  // Each kind is accepted only with its exact field count; any other line is dropped without
  // notice.
  if (kind == "started" && f.size() == 3) {
    report_.FileStarted(Number(f[1]), Number(f[2]));
  } else if (kind == "progress" && f.size() == 3) {
    report_.Progress(Number(f[1]), Number(f[2]));
  } else if (kind == "error" && f.size() == 4) {
    report_.Error(Number(f[1]), Unescaped(f[3]), static_cast<FT_STATUS>(Number(f[2])));
  } else if (kind == "warning" && f.size() == 3) {
    report_.Warning(Number(f[1]), Unescaped(f[2]));
  } else if (kind == "diagnostic" && f.size() == 2) {
    report_.Diagnostic(Unescaped(f[1]));
  } else if (kind == "ended" && f.size() == 7) {
    FileOutcome outcome;
    outcome.attempted = f[2] == "1";
    outcome.status = static_cast<int>(Number(f[3]));
    outcome.sent = Number(f[4]);
    outcome.total = Number(f[5]);
    // Whole microseconds back to seconds, the reverse of the writer's conversion.
    outcome.seconds = static_cast<double>(Number(f[6])) / 1e6;
    report_.FileEnded(Number(f[1]), outcome);
  }
}
